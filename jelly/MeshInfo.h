#pragma once
#include <cstdint>
#include <vector>

#include "jelly/JellyVertexNative.h"
#include "platform/render/Mesh.h"

// What a batched jelly hands to the batch manager. `vertices` is the jelly's own record array, one per
// vertex in vertex order; it stays valid while the jelly lives.
struct MeshInfo {
    int32_t id = 0;
    Bounds bounds;
    const std::vector<JellyVertexNative>* vertices = nullptr;
};
