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
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<uint32_t> indices;

    const Bounds& GetBounds() const { return _bounds; }
    void RecalculateBounds();
    void RecalculateNormals();
    // Replaces the positions (same count) and marks the mesh rewritten.
    void SetPositions(const std::vector<glm::vec3>& newPositions);
    // Hint that the positions are rewritten often (jelly meshes): kept in a streaming buffer.
    void MarkDynamic() { _dynamic = true; }
    bool IsDynamic() const { return _dynamic; }
    void MarkChanged() { ++_version; }
    uint64_t Version() const { return _version; }
    std::shared_ptr<Mesh> Copy() const;

private:
    struct Adjacency;
    const Adjacency& FaceAdjacency();

    // Which triangles meet at each vertex, built on first use and shared by copies of the mesh.
    std::shared_ptr<const Adjacency> _adjacency;
    Bounds _bounds;
    bool _dynamic = false;
    uint64_t _version = 1;
};

// Data files name a mesh by its asset name (see MeshLibrary); null means none.
void ReadValue(const nlohmann::json& v, std::shared_ptr<Mesh>& out, ReadContext& c);
void WriteValue(nlohmann::json& v, const std::shared_ptr<Mesh>& in, const WriteContext& c);
