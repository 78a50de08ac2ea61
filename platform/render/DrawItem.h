#pragma once
#include <glm/mat4x4.hpp>
#include <memory>

class Mesh;
class Material;

// One mesh to draw this frame with a material and a world matrix.
struct DrawItem {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Material> material;
    glm::mat4 model{1.0f};
    bool castShadows = true;
    int order = 0; // drawing order among transparent items (higher later)
};

// What the last frame cost, shown by the debug overlay.
struct RenderStats {
    int drawCalls = 0;        // every draw of the frame: shadow, meshes, particles, text, interface
    int meshDrawCalls = 0;    // colour-pass mesh draws
    int batchedDrawCalls = 0; // colour-pass draws of batched, rewritten meshes (the crowd)
    int batchedMeshes = 0;    // meshes inside those batches
    int triangles = 0;
    int vertexUploads = 0; // vertex buffers (or batch ranges) sent to the GPU this frame
    int particles = 0;
};
