#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawItem.h"
#include "platform/render/gl/GlProgram.h"

class Material;
class Mesh;

// Draws meshes: static meshes from one cached GPU buffer each (uploaded again only when the mesh's
// version changes) and rewritten (dynamic) meshes merged per material into one world-space buffer, so
// a crowd of jelly runners is one draw call per material.
class MeshPass {
public:
    // Sorts this frame's items into static draws and per-material batches; uploads what changed.
    void Prepare(const std::vector<DrawItem>& items, RenderStats& stats);

    // The program's "uModel" and "uNormal" are set per draw; `bindMaterial` sets everything else.
    template <class BindMaterial>
    void Draw(GlProgram& program, bool opaque, bool shadowCasters, BindMaterial&& bind);
    void ReleaseUnused();
    // Draws made since Prepare: all, and those of batches.
    int DrawCalls() const { return _drawCalls; }
    int BatchDrawCalls() const { return _batchDrawCalls; }
    void ResetCounters() { _drawCalls = _batchDrawCalls = 0; }

    struct Gpu {
        std::unique_ptr<GlBuffers> buffers;
        std::weak_ptr<const Mesh> source;
        uint64_t version = 0;
        int indexCount = 0;
        bool used = false;
    };
    struct Member {
        const Mesh* mesh = nullptr;
        uint64_t version = 0;
        glm::mat4 model{0.0f};
        uint32_t firstVertex = 0, vertexCount = 0;
    };
    struct Batch {
        std::shared_ptr<const Material> material;
        std::unique_ptr<GlBuffers> buffers;
        std::vector<Member> members;
        std::vector<float> vertices;
        int indexCount = 0;
        bool used = false;
        bool castShadows = false;
    };
    struct StaticDraw {
        const DrawItem* item;
        Gpu* gpu;
    };

private:
    Gpu& Upload(const std::shared_ptr<const Mesh>& mesh, RenderStats& stats);
    void FillBatch(Batch& batch, const std::vector<const DrawItem*>& members, RenderStats& stats);
    void DrawBuffers(const GlBuffers& buffers, int indexCount, bool batched);

    std::unordered_map<const Mesh*, Gpu> _meshes;
    std::unordered_map<const Material*, Batch> _batches;
    std::vector<StaticDraw> _opaque, _transparent;
    std::vector<Batch*> _frameBatches;
    int _drawCalls = 0, _batchDrawCalls = 0;
};

template <class BindMaterial>
void MeshPass::Draw(GlProgram& program, bool opaque, bool shadowCasters, BindMaterial&& bind) {
    const glm::mat4 identity(1.0f);
    if (opaque || shadowCasters) {
        for (Batch* b : _frameBatches) {
            if (shadowCasters ? !b->castShadows : !bind(*b->material, true)) continue;
            program.Set("uModel", identity);
            program.Set("uNormal", identity);
            DrawBuffers(*b->buffers, b->indexCount, true);
        }
    }
    auto& list = opaque || shadowCasters ? _opaque : _transparent;
    for (const StaticDraw& d : list) {
        if (shadowCasters ? !d.item->castShadows : !bind(*d.item->material, false)) continue;
        program.Set("uModel", d.item->model);
        program.Set("uNormal", glm::transpose(glm::inverse(d.item->model)));
        DrawBuffers(*d.gpu->buffers, d.gpu->indexCount, false);
    }
}
