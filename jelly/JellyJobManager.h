#pragma once
#include <array>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "jelly/JellyRestLanes.h"
#include "jelly/JellySpring.h"
#include "jelly/MeshInfo.h"
#include "platform/data/Reflection.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Singleton.h"

class MeshRenderer;

struct AddMeshRequestInfo {
    std::shared_ptr<Mesh> mesh; // the jelly's own mesh, rewritten by the batch
    MeshInfo jellyMeshInfo;
    Ref<MeshRenderer> renderer;
};

struct RemoveMeshRequestInfo {
    int32_t id = 0;
};

// Simulates up to 15 batched jellies together: their spring states sit in one array, one block of
// `_vertexCount` records per jelly in index order, and one parallel job per frame advances them all with
// one set of spring constants. Every batched jelly must use a mesh equal to the reference mesh. Adds and
// removals are queued and carried out after the frame's job, so the arrays never change while it runs.
class JellyJobManager : public Singleton<JellyJobManager> {
    WR_COMPONENT(JellyJobManager)

    static constexpr int32_t MaxJellyCount = 15;
    // Iterations per scheduler task.
    static constexpr int32_t InnerLoopBatchCount = 2;

    void OnCreated() override;
    void OnFrame() override;
    // Releases the containers; replaces the singleton's own destroyed step.
    void OnDestroyed() override;

    void AddMeshRequest(const MeshInfo& jellyMeshInfo, MeshRenderer& renderer, std::shared_ptr<Mesh> mesh);
    // Queues the removal; an add of the same id that is still queued is cancelled at once, because the
    // jelly (and the records its request points at) is going away.
    void RemoveMeshRequest(int32_t id);
    void Stress(const glm::vec3& stressDirection, int32_t id);
    void StressMultiplied(const glm::vec3& positionMultiplier, int32_t id);
    // Drops every jelly and every queued request; the reference vertices stay.
    void Reset();

    // Whether a jelly showing this mesh fits the batch (same vertices, same order as the reference mesh).
    // The first misfit is logged; such jellies stay in single mode.
    bool AcceptsMesh(const Mesh& mesh);

    // Sets the reference mesh and (re)initialises the containers; any batched jellies are dropped.
    void SetReferenceMesh(std::shared_ptr<Mesh> mesh);
    JellySettings Settings() const { return {intensity, mass, stiffness, damping}; }
    void SetSettings(const JellySettings& settings);

    bool IsInitialized() const { return _isInitialized; }
    int32_t VertexCount() const { return _vertexCount; }
    int32_t CurrentJellyCount() const { return _currentJellyCount; }
    const std::array<int32_t, MaxJellyCount>& IdArray() const { return _idArray; }
    const std::unordered_map<int32_t, int32_t>& IdToIndex() const { return _idToIndexPair; }
    const std::vector<JellyVertexNative>& VertexStates() const { return _vertexStructArrayLong; }
    const std::vector<glm::vec3>& VertexOutput() const { return _vertexOutputLong; }
    size_t QueuedAdds() const { return _addMeshRequests.size(); }
    size_t QueuedRemovals() const { return _removeMeshRequests.size(); }

private:
    void Initialize();
    void Refresh();
    void UpdateMeshes();
    void ProcessAddMeshRequests();
    void ProcessRemoveMeshRequest();
    void AddMesh(const MeshInfo& info, MeshRenderer* renderer, const std::shared_ptr<Mesh>& mesh);
    void DecreasIndexTillRemovedOne(int32_t index);
    void RemoveIdFromIdArray(int32_t index);
    void RemoveJellyVertexRange(int32_t index);
    void RemoveMeshVertexRange(int32_t index);
    void Release();

    std::shared_ptr<Mesh> _refMesh;
    float intensity = 1.0f;
    float mass = 1.0f;
    float stiffness = 1.0f;
    float damping = 0.75f;

    std::vector<glm::vec3> _originalMeshVertices;
    JellyRestLanes _originalMeshVerticesLanes; // the same positions for the job's vector loop
    std::unordered_map<int32_t, Bounds> _boundsPair;
    std::unordered_map<int32_t, int32_t> _idToIndexPair;
    std::array<int32_t, MaxJellyCount> _idArray{};
    std::vector<JellyVertexNative> _vertexStructArrayLong;
    std::vector<glm::vec3> _vertexOutputLong;
    std::unordered_map<int32_t, glm::mat4> _localToWorldMatrixPair;
    std::unordered_map<int32_t, glm::mat4> _worldToLocalMatrixPair;
    std::unordered_map<int32_t, Ref<MeshRenderer>> _rendererPair;
    std::unordered_map<int32_t, std::shared_ptr<Mesh>> _meshPair;
    std::unordered_map<int32_t, Ref<GameObject>> _transformsPair; // the renderer's object
    std::vector<AddMeshRequestInfo> _addMeshRequests;
    std::vector<RemoveMeshRequestInfo> _removeMeshRequests;
    int32_t _vertexCount = 0;
    int32_t _currentJellyCount = 0;
    bool _isInitialized = false;
    bool _misfitLogged = false;
};
