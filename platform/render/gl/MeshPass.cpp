/*
 * Turns a frame's draw items into GPU buffers and sorted draw lists. `Prepare` refreshes stale
 * normals, then sends opaque dynamic meshes to `FillBatch`, which merges them per material in
 * world space, and the others to `Upload`, which caches each mesh in its own space. `Draw` walks
 * the resulting lists, and `ReleaseUnused` later drops what no `Prepare` has touched since its
 * last call. The lists point into the caller's items and into the two caches, so the items must
 * stay alive and unmoved until drawing is done.
 */
#include "platform/render/gl/MeshPass.h"

#include <algorithm>
#include <glm/mat3x3.hpp>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace {
constexpr int FloatsPerVertex = 8; // position, normal, uv

// The vertex array must be bound first, since it records the index buffer and the attribute
// layout; `DrawBuffers` then needs to bind nothing else.
void SetLayout(const GlBuffers& b) {
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ebo);
    DescribeFloatAttributes({3, 3, 2}); // FloatsPerVertex floats
}

// Writes the mesh's vertices into out (FloatsPerVertex each), placed by the matrix.
void WriteVertices(const Mesh& mesh, const glm::mat4& model, float* out) {
    // The inverse transpose keeps normals perpendicular to their surfaces when the matrix scales
    // the axes unequally.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    const std::vector<glm::vec3>& normals = mesh.Normals();
    const bool hasNormals = normals.size() == mesh.positions.size();
    const bool hasUvs = mesh.uvs.size() == mesh.positions.size();
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const glm::vec3 p = glm::vec3(model * glm::vec4(mesh.positions[i], 1.0f));
        glm::vec3 n = hasNormals ? normalMatrix * normals[i] : glm::vec3(0, 1, 0);
        const float len = glm::length(n);
        // A normal too short to normalise becomes straight up, which avoids dividing by zero.
        n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
        const glm::vec2 uv = hasUvs ? mesh.uvs[i] : glm::vec2(0.0f);
        float* v = out + i * FloatsPerVertex;
        v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = n.x, v[4] = n.y, v[5] = n.z, v[6] = uv.x, v[7] = uv.y;
    }
}
} // namespace

// Returns the mesh's cached buffers, filling them when the entry is new, its address now belongs
// to another mesh, or the version has moved on. Vertices are written with the identity matrix, so
// moving an item costs no upload; its model matrix is set at draw time.
MeshPass::Gpu& MeshPass::Upload(const std::shared_ptr<const Mesh>& mesh, RenderStats& stats) {
    Gpu& gpu = _meshes[mesh.get()];
    // A different mesh at the address of a freed one is a new mesh: weak_ptr tells them apart.
    const bool sameMesh = gpu.buffers && gpu.source.lock() == mesh;
    if (!gpu.buffers) gpu.buffers = std::make_unique<GlBuffers>();
    if (!sameMesh || gpu.version != mesh->Version()) {
        std::vector<float> vertices(mesh->positions.size() * FloatsPerVertex);
        WriteVertices(*mesh, glm::mat4(1.0f), vertices.data());
        SetLayout(*gpu.buffers);
        const GLenum usage = mesh->IsDynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW;
        glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(float), vertices.data(), usage);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh->indices.size() * sizeof(uint32_t), mesh->indices.data(),
                     GL_STATIC_DRAW);
        gpu.indexCount = static_cast<int>(mesh->indices.size());
        gpu.version = mesh->Version();
        // The weak reference lets the cache recognise the mesh without keeping it alive.
        gpu.source = mesh;
        ++stats.vertexUploads;
    }
    gpu.used = true;
    return gpu;
}

void MeshPass::FillBatch(Batch& batch, const std::vector<const DrawItem*>& items, RenderStats& stats) {
    // The layout can be reused when the same meshes come in the same order with the same vertex
    // counts; a mere change of order forces a rebuild.
    bool sameLayout = batch.buffers && batch.members.size() == items.size();
    for (size_t i = 0; sameLayout && i < items.size(); ++i)
        sameLayout = batch.members[i].mesh == items[i]->mesh.get() &&
                     batch.members[i].vertexCount == items[i]->mesh->positions.size();
    // The batch is one draw, so a single shadow-casting member makes all of it cast.
    batch.castShadows = false;
    for (const DrawItem* item : items)
        batch.castShadows |= item->castShadows;

    if (!sameLayout) {
        // Membership changed (a runner was born or died): rebuild the whole buffer.
        if (!batch.buffers) batch.buffers = std::make_unique<GlBuffers>();
        batch.members.clear();
        std::vector<uint32_t> indices;
        uint32_t vertexCount = 0;
        for (const DrawItem* item : items) {
            const Mesh& m = *item->mesh;
            batch.members.push_back(
                {&m, m.Version(), item->model, vertexCount, uint32_t(m.positions.size())});
            // Indices are shifted to the member's place in the shared buffer: after a mesh of 100
            // vertices, index 3 of the next one becomes 103.
            for (uint32_t index : m.indices)
                indices.push_back(index + vertexCount);
            vertexCount += static_cast<uint32_t>(m.positions.size());
        }
        batch.vertices.assign(size_t(vertexCount) * FloatsPerVertex, 0.0f);
        for (size_t i = 0; i < items.size(); ++i)
            WriteVertices(*items[i]->mesh, items[i]->model,
                          batch.vertices.data() + size_t(batch.members[i].firstVertex) * FloatsPerVertex);
        SetLayout(*batch.buffers);
        glBufferData(GL_ARRAY_BUFFER, batch.vertices.size() * sizeof(float), batch.vertices.data(),
                     GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint32_t), indices.data(),
                     GL_STATIC_DRAW);
        batch.indexCount = static_cast<int>(indices.size());
        ++stats.vertexUploads;
        return;
    }
    // Same members: rewrite and upload only the ranges of meshes that were rewritten or moved.
    size_t dirtyBegin = SIZE_MAX, dirtyEnd = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        Member& m = batch.members[i];
        const DrawItem& item = *items[i];
        if (m.version == item.mesh->Version() && m.model == item.model) continue;
        m.version = item.mesh->Version();
        m.model = item.model;
        WriteVertices(*item.mesh, item.model,
                      batch.vertices.data() + size_t(m.firstVertex) * FloatsPerVertex);
        dirtyBegin = std::min<size_t>(dirtyBegin, m.firstVertex);
        dirtyEnd = std::max<size_t>(dirtyEnd, m.firstVertex + m.vertexCount);
    }
    if (dirtyBegin < dirtyEnd) {
        glBindBuffer(GL_ARRAY_BUFFER, batch.buffers->vbo);
        const size_t offset = dirtyBegin * FloatsPerVertex;
        glBufferSubData(GL_ARRAY_BUFFER, offset * sizeof(float),
                        (dirtyEnd - dirtyBegin) * FloatsPerVertex * sizeof(float),
                        batch.vertices.data() + offset);
        ++stats.vertexUploads;
    }
}

void MeshPass::Prepare(const std::vector<DrawItem>& items, RenderStats& stats) {
    _opaque.clear();
    _transparent.clear();
    _frameBatches.clear();
    ResetCounters();
    std::unordered_map<const Material*, std::vector<const DrawItem*>> dynamicGroups;
    std::vector<const Material*> groupOrder;
    // Rewritten meshes recompute their normals here, where they are needed, all at once.
    std::vector<const Mesh*> staleNormals;
    for (const DrawItem& item : items)
        if (item.mesh && item.mesh->NormalsStale()) staleNormals.push_back(item.mesh.get());
    Mesh::RefreshNormals(staleNormals);
    for (const DrawItem& item : items) {
        if (!item.mesh || !item.material || item.mesh->indices.empty()) continue;
        stats.triangles += static_cast<int>(item.mesh->indices.size() / 3);
        // Transparent dynamic meshes stay out of the batches because they have to be sorted among
        // the other transparent draws.
        if (item.mesh->IsDynamic() && !item.material->transparent) {
            auto& group = dynamicGroups[item.material.get()];
            // An empty group means its material is new this frame; recording it here gives batches
            // a steady order that the hash map would not.
            if (group.empty()) groupOrder.push_back(item.material.get());
            group.push_back(&item);
            continue;
        }
        // References to unordered_map elements survive later insertions, so this one can be kept
        // in the draw lists.
        Gpu& gpu = Upload(item.mesh, stats);
        (item.material->transparent ? _transparent : _opaque).push_back({&item, &gpu});
    }
    for (const Material* key : groupOrder) {
        Batch& batch = _batches[key];
        const auto& group = dynamicGroups[key];
        // Sharing ownership keeps the material's address, the key of this entry, from being reused
        // by another material while the batch exists.
        batch.material = group.front()->material;
        batch.used = true;
        FillBatch(batch, group, stats);
        stats.batchedMeshes += static_cast<int>(group.size());
        _frameBatches.push_back(&batch);
    }
    // Opaque draws grouped by material; transparent ones by order, then back to front by the caller's order.
    std::stable_sort(_opaque.begin(), _opaque.end(), [](const StaticDraw& a, const StaticDraw& b) {
        return a.item->material < b.item->material;
    });
    std::stable_sort(_transparent.begin(), _transparent.end(),
                     [](const StaticDraw& a, const StaticDraw& b) { return a.item->order < b.item->order; });
}

void MeshPass::DrawBuffers(const GlBuffers& buffers, int indexCount, bool batched) {
    glBindVertexArray(buffers.vao);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
    ++_drawCalls;
    if (batched) ++_batchDrawCalls;
}

// Entries marked since the last call are kept and unmarked, the rest are freed with their GL
// buffers. A second call with no `Prepare` between would empty both caches, so call it at most
// once per prepared frame, after drawing.
void MeshPass::ReleaseUnused() {
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (!it->second.used) {
            it = _meshes.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
    for (auto it = _batches.begin(); it != _batches.end();) {
        if (!it->second.used) {
            it = _batches.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}
