/*
 * Registers the filter's mesh as a reflected field named _mesh.
 */
#include "platform/render/MeshFilter.h"

WR_REGISTER_COMPONENT(MeshFilter) {
    type.Field("_mesh", &MeshFilter::_mesh);
}
