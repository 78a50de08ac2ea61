#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

class ReadContext;
class WriteContext;

// Axis-aligned box.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};
    glm::vec3 Min() const { return center - extents; }
    glm::vec3 Max() const { return center + extents; }
    glm::vec3 Size() const { return extents * 2.0f; }
    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
};

// CPU-side triangle mesh. The renderer uploads it again whenever Version() changes.
class Mesh {
public:
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<uint32_t> indices;

    const Bounds& GetBounds() const { return _bounds; }
    void RecalculateBounds();
    // Marks the normals stale: they are recomputed from the positions at the time they are next read,
    // so a mesh rewritten every frame costs nothing for its normals where nothing draws it.
    void RecalculateNormals();
    bool NormalsStale() const { return _normalsStale; }
    // Per-vertex normals (empty when the mesh has none), recomputed first if stale. Not safe to call
    // on one mesh from two threads at once while it is stale; RefreshNormals does distinct meshes.
    const std::vector<glm::vec3>& Normals() const;
    // Writable normals (fresh), for meshes that adjust them after a recomputation.
    std::vector<glm::vec3>& EditNormals();
    void SetNormals(std::vector<glm::vec3> normals);
    // Recomputes the stale normals of all these meshes, spread over worker threads when there are many.
    static void RefreshNormals(std::vector<const Mesh*>& meshes);
    // Replaces the positions (same count) and marks the mesh rewritten.
    void SetPositions(const std::vector<glm::vec3>& newPositions);
    // Hint that the positions are rewritten often (jelly meshes): kept in a streaming buffer.
    void MarkDynamic() { _dynamic = true; }
    bool IsDynamic() const { return _dynamic; }
    void MarkChanged() { ++_version; }
    uint64_t Version() const { return _version; }
    std::shared_ptr<Mesh> Copy() const;

private:
    void ComputeNormals() const;

    // Computed on demand from const readers (the renderer holds meshes as const).
    mutable std::vector<glm::vec3> _normals;
    mutable bool _normalsStale = false;
    Bounds _bounds;
    bool _dynamic = false;
    uint64_t _version = 1;
};

// Data files name a mesh by its asset name (see MeshLibrary); null means none.
void ReadValue(const nlohmann::json& v, std::shared_ptr<Mesh>& out, ReadContext& c);
void WriteValue(nlohmann::json& v, const std::shared_ptr<Mesh>& in, const WriteContext& c);
