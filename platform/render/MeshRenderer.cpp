/*
 * Gives a renderer access to its object's layer, its MeshFilter's mesh and a world-space bounding
 * box.
 */
#include "platform/render/MeshRenderer.h"

#include <glm/common.hpp>

#include "platform/render/MeshFilter.h"

WR_REGISTER_COMPONENT(MeshRenderer) {
    type.Field("_materials", &MeshRenderer::_materials);
    type.Field("_sortingOrder", &MeshRenderer::_sortingOrder);
}

int MeshRenderer::Layer() const {
    return GetGameObject().Layer();
}
void MeshRenderer::SetLayer(int layer) {
    GetGameObject().SetLayer(layer);
}

MeshFilter* MeshRenderer::GetMeshFilter() const {
    return GetComponent<MeshFilter>();
}

// The filter keeps ownership; the result is null without a filter or a mesh.
Mesh* MeshRenderer::GetMesh() const {
    const MeshFilter* filter = GetMeshFilter();
    return filter ? filter->SharedMesh().get() : nullptr;
}

Bounds MeshRenderer::WorldBounds() const {
    const glm::mat4& m = GetTransform().LocalToWorldMatrix();
    const Mesh* mesh = GetMesh();
    // Without a mesh, the bounds shrink to a point at the object's position, the matrix's fourth
    // column.
    if (!mesh) return {glm::vec3(m[3]), glm::vec3(0.0f)};
    const Bounds& local = mesh->GetBounds();
    const glm::vec3 lo = local.Min(), hi = local.Max();
    glm::vec3 wlo(0.0f), whi(0.0f);
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose the corner: i = 5 gives hi.x, lo.y, hi.z. Rotation can make
        // any corner the outermost, so all eight are transformed.
        const glm::vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        const glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1.0f));
        wlo = i == 0 ? w : glm::min(wlo, w);
        whi = i == 0 ? w : glm::max(whi, w);
    }
    return Bounds::FromMinMax(wlo, whi);
}
