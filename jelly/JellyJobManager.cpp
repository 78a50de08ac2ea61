/*
 * Simulates all batched jellies in one pass per frame over two long arrays, one of spring records
 * and one of output positions, where the jelly with index i owns block i. _idToIndexPair maps ids
 * to indices and _idArray maps them back; both must change together with the arrays and the count.
 * A frame refreshes matrices and boxes, runs the job, copies the output into the meshes and only
 * then applies queued removals and joins. Jellies queue those requests instead of editing the
 * arrays, so the layout holds still while the job runs.
 */
#include "jelly/JellyJobManager.h"

#include <algorithm>
#include <spdlog/spdlog.h>

#include "jelly/JellyEffectJobFor.h"
#include "platform/render/MeshRenderer.h"

WR_REGISTER_COMPONENT(JellyJobManager) {
    type.Field("_refMesh", &JellyJobManager::_refMesh);
    type.Field("intensity", &JellyJobManager::intensity);
    type.Field("mass", &JellyJobManager::mass);
    type.Field("stiffness", &JellyJobManager::stiffness);
    type.Field("damping", &JellyJobManager::damping);
}

void JellyJobManager::OnCreated() {
    Initialize();
}

// Without a reference mesh the batch has no block layout: the manager stays uninitialised and every
// jelly that asks stays in single mode.
void JellyJobManager::Initialize() {
    // Release comes first because blocks sized for an earlier mesh cannot be kept, and because it
    // replaces the maps, which would lose the capacity reserved below.
    Release();
    _isInitialized = false;
    if (!_refMesh) return;
    // A private copy, so later changes to the mesh object do not move the rest shape the batch
    // springs back to.
    _originalMeshVertices = _refMesh->positions;
    _originalMeshVerticesLanes = JellyRestLanes(_originalMeshVertices);
    _vertexCount = static_cast<int32_t>(_originalMeshVertices.size());
    _boundsPair.reserve(MaxJellyCount);
    _idToIndexPair.reserve(MaxJellyCount);
    _localToWorldMatrixPair.reserve(MaxJellyCount);
    _worldToLocalMatrixPair.reserve(MaxJellyCount);
    _idArray.fill(0);
    _isInitialized = true;
}

// Replacing the mesh drops every batched jelly and pending request. Jellies ask to join only
// during their own set-up, so the mesh has to be in place before they start.
void JellyJobManager::SetReferenceMesh(std::shared_ptr<Mesh> mesh) {
    _refMesh = std::move(mesh);
    Initialize();
}

// One set of values drives the whole batch; they are copied into the job each frame, so a change
// shows at the next step.
void JellyJobManager::SetSettings(const JellySettings& settings) {
    intensity = settings.intensity;
    mass = settings.mass;
    stiffness = settings.stiffness;
    damping = settings.damping;
}

// All batched jellies share one rest shape, so the positions must be equal value for value and in
// the same order; an equal vertex count is not enough. The warning is given once per manager, and
// AddMesh shares the same flag.
bool JellyJobManager::AcceptsMesh(const Mesh& mesh) {
    const bool fits = _isInitialized && _vertexCount > 0 && mesh.positions == _originalMeshVertices;
    if (!fits && !_misfitLogged) {
        _misfitLogged = true;
        spdlog::warn(
            "jelly mesh \"{}\" ({} vertices) does not match the batch's reference mesh ({} vertices); "
            "such jellies run in single mode",
            mesh.name, mesh.positions.size(), _vertexCount);
    }
    return fits;
}

void JellyJobManager::OnFrame() {
    if (!_isInitialized) return;
    const int32_t n = _currentJellyCount;
    if (n >= 1) {
        // Writes the maps before any worker starts; during the job they are only read, which is
        // why they need no lock.
        Refresh();
        JellyEffectJobFor job;
        job.originalMeshVertices = &_originalMeshVertices;
        job.originalMeshVerticesLanes = &_originalMeshVerticesLanes;
        job.boundsPair = &_boundsPair;
        job.idArray = &_idArray;
        job.vertexStructArrayLong = &_vertexStructArrayLong;
        job.vertexArrayLong = &_vertexOutputLong;
        job.localToWorldMatrixPair = &_localToWorldMatrixPair;
        job.worldToLocalMatrixPair = &_worldToLocalMatrixPair;
        job.intensity = intensity;
        job.mass = mass;
        job.stiffness = stiffness;
        job.damping = damping;
        job.vertexCount = _vertexCount;
        job.Run(n, InnerLoopBatchCount);
        UpdateMeshes();
    }
    // Both calls move or append blocks, so they wait until the output has been copied out.
    // Removals go first so that a slot freed this frame can be taken by a jelly joining in the
    // same frame.
    ProcessRemoveMeshRequest();
    ProcessAddMeshRequests();
}

// A jelly whose object is gone keeps its last matrices and box until its removal is processed.
void JellyJobManager::Refresh() {
    for (int32_t i = 0; i < _currentJellyCount; ++i) {
        const int32_t id = _idArray[i];
        auto it = _transformsPair.find(id);
        if (it == _transformsPair.end()) continue;
        GameObject* object = it->second.Get();
        if (!object || object->IsDestroying()) continue;
        const Transform& transform = object->GetTransform();
        _localToWorldMatrixPair[id] = transform.LocalToWorldMatrix();
        _worldToLocalMatrixPair[id] = transform.WorldToLocalMatrix();
        if (MeshRenderer* renderer = _rendererPair[id].Get()) _boundsPair[id] = renderer->WorldBounds();
    }
}

// The batch rewrites positions only: normals are recomputed so the wobbling body is lit as it looks.
void JellyJobManager::UpdateMeshes() {
    const size_t v = static_cast<size_t>(_vertexCount);
    for (int32_t i = 0; i < _currentJellyCount; ++i) {
        // The map shares ownership of the mesh, so this stays valid for a jelly whose object is
        // gone but whose removal is still queued.
        Mesh& mesh = *_meshPair.at(_idArray[i]);
        const auto first =
            _vertexOutputLong.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(i) * v);
        mesh.positions.assign(first, first + static_cast<std::ptrdiff_t>(v));
        mesh.RecalculateNormals();
    }
}

void JellyJobManager::AddMeshRequest(const MeshInfo& jellyMeshInfo, MeshRenderer& renderer,
                                     std::shared_ptr<Mesh> mesh) {
    _addMeshRequests.push_back({std::move(mesh), jellyMeshInfo, Ref<MeshRenderer>(&renderer)});
}

void JellyJobManager::RemoveMeshRequest(int32_t id) {
    // A pending request points at the jelly's own vertex records, so it must go before the jelly
    // does. The removal is queued regardless, and processing skips ids that never joined.
    std::erase_if(_addMeshRequests, [id](const AddMeshRequestInfo& r) { return r.jellyMeshInfo.id == id; });
    _removeMeshRequests.push_back({id});
}

void JellyJobManager::ProcessAddMeshRequests() {
    if (_addMeshRequests.empty()) return;
    for (const AddMeshRequestInfo& request : _addMeshRequests)
        AddMesh(request.jellyMeshInfo, request.renderer.Get(), request.mesh);
    _addMeshRequests.clear();
}

void JellyJobManager::AddMesh(const MeshInfo& info, MeshRenderer* renderer,
                              const std::shared_ptr<Mesh>& mesh) {
    // The new index is the current count, so this check keeps it inside the fixed-size id array.
    if (_currentJellyCount > MaxJellyCount - 1) return;
    // A request that would break the block layout or name a batched id twice is dropped.
    const size_t v = static_cast<size_t>(_vertexCount);
    if (!renderer || !mesh || !info.vertices || info.vertices->size() != v || mesh->positions.size() != v ||
        _idToIndexPair.count(info.id)) {
        if (!_misfitLogged) {
            _misfitLogged = true;
            spdlog::warn(
                "jelly {} cannot join the batch: its records do not fit the reference mesh or its id "
                "is taken",
                info.id);
        }
        return;
    }
    // The block is appended at the end of both arrays, so its position matches the old count; the
    // first jelly gets index 0.
    const int32_t index = _currentJellyCount++;
    _rendererPair.emplace(info.id, renderer);
    _meshPair.emplace(info.id, mesh);
    _transformsPair.emplace(info.id, &renderer->GetGameObject());
    _idArray[index] = info.id;
    _vertexStructArrayLong.insert(_vertexStructArrayLong.end(), info.vertices->begin(), info.vertices->end());
    // The zeros only hold the place: the job writes this block before UpdateMeshes first copies
    // it.
    _vertexOutputLong.resize(_vertexOutputLong.size() + v, glm::vec3(0.0f));
    _idToIndexPair.emplace(info.id, index);
    const Transform& transform = renderer->GetTransform();
    // Filled now rather than left to the next Refresh, because StressMultiplied may ask for them
    // earlier and Refresh skips an object that is already being destroyed.
    _localToWorldMatrixPair[info.id] = transform.LocalToWorldMatrix();
    _worldToLocalMatrixPair[info.id] = transform.WorldToLocalMatrix();
    _boundsPair[info.id] = renderer->WorldBounds();
}

void JellyJobManager::ProcessRemoveMeshRequest() {
    if (!_removeMeshRequests.empty() && _currentJellyCount >= 1) {
        for (const RemoveMeshRequestInfo& request : _removeMeshRequests) {
            auto it = _idToIndexPair.find(request.id);
            if (it == _idToIndexPair.end()) continue;
            // Copied out because erasing the map entry below invalidates the iterator.
            const int32_t index = it->second;
            _rendererPair.erase(request.id);
            _meshPair.erase(request.id);
            _transformsPair.erase(request.id);
            _localToWorldMatrixPair.erase(request.id);
            _worldToLocalMatrixPair.erase(request.id);
            _boundsPair.erase(request.id);
            _idToIndexPair.erase(request.id);
            // The helpers close the gap in each structure. With ids 7, 8 and 9 at indices 0, 1 and
            // 2, removing 8 moves 9 to index 1, leaves 7, 9, 0 in the id array and shifts the last
            // block down by one. The count drops last because RemoveIdFromIdArray still needs the
            // old value.
            DecreasIndexTillRemovedOne(index);
            RemoveIdFromIdArray(index);
            RemoveJellyVertexRange(index);
            RemoveMeshVertexRange(index);
            --_currentJellyCount;
        }
    }
    // Cleared even when nothing is batched, so old requests do not pile up.
    _removeMeshRequests.clear();
}

void JellyJobManager::DecreasIndexTillRemovedOne(int32_t index) {
    for (auto& [id, i] : _idToIndexPair)
        if (i > index) --i;
}

void JellyJobManager::RemoveIdFromIdArray(int32_t index) {
    for (int32_t j = index; j < _currentJellyCount - 1; ++j)
        _idArray[j] = _idArray[j + 1];
    _idArray[_currentJellyCount - 1] = 0;
}

void JellyJobManager::RemoveJellyVertexRange(int32_t index) {
    const auto first = _vertexStructArrayLong.begin() + static_cast<std::ptrdiff_t>(index) * _vertexCount;
    _vertexStructArrayLong.erase(first, first + _vertexCount);
}

void JellyJobManager::RemoveMeshVertexRange(int32_t index) {
    const auto first = _vertexOutputLong.begin() + static_cast<std::ptrdiff_t>(index) * _vertexCount;
    _vertexOutputLong.erase(first, first + _vertexCount);
}

// Moves the spring records, not the mesh, so the push shows after the next job. An id that is not
// in the batch is ignored, including one whose join is still queued.
void JellyJobManager::Stress(const glm::vec3& stressDirection, int32_t id) {
    auto it = _idToIndexPair.find(id);
    if (it == _idToIndexPair.end()) return;
    const size_t start = static_cast<size_t>(it->second) * static_cast<size_t>(_vertexCount);
    for (size_t k = start; k < start + static_cast<size_t>(_vertexCount); ++k)
        _vertexStructArrayLong[k].Position = _vertexStructArrayLong[k].Position + stressDirection;
}

void JellyJobManager::StressMultiplied(const glm::vec3& positionMultiplier, int32_t id) {
    auto it = _idToIndexPair.find(id);
    if (it == _idToIndexPair.end()) return;
    // These are the matrices of the last refresh or join, so a move of the object since then is
    // not yet seen.
    const glm::mat4& toWorld = _localToWorldMatrixPair.at(id);
    const glm::mat4& toLocal = _worldToLocalMatrixPair.at(id);
    const size_t start = static_cast<size_t>(it->second) * static_cast<size_t>(_vertexCount);
    for (size_t k = start; k < start + static_cast<size_t>(_vertexCount); ++k) {
        JellyVertexNative& v = _vertexStructArrayLong[k];
        v.Position =
            JellyTransformPoint(toWorld, JellyTransformPoint(toLocal, v.Position) * positionMultiplier);
    }
}

// Empties the batch but keeps the rest shape and vertex count, so jellies can join again without a
// new Initialize.
void JellyJobManager::Reset() {
    if (!_isInitialized) return;
    _rendererPair.clear();
    _boundsPair.clear();
    _idToIndexPair.clear();
    _localToWorldMatrixPair.clear();
    _worldToLocalMatrixPair.clear();
    _meshPair.clear();
    _transformsPair.clear();
    _addMeshRequests.clear();
    _removeMeshRequests.clear();
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<JellyVertexNative>().swap(_vertexStructArrayLong);
    std::vector<glm::vec3>().swap(_vertexOutputLong);
    _idArray.fill(0);
    _currentJellyCount = 0;
}

void JellyJobManager::OnDestroyed() {
    if (_isInitialized) Release();
    // From here on the frame update does nothing and AcceptsMesh refuses every mesh.
    _isInitialized = false;
}

// Goes further than Reset by also dropping the rest shape and vertex count. It leaves
// _isInitialized alone, so each caller sets that flag itself.
void JellyJobManager::Release() {
    std::vector<glm::vec3>().swap(_originalMeshVertices);
    _originalMeshVerticesLanes = {};
    _boundsPair = {};
    _idToIndexPair = {};
    _localToWorldMatrixPair = {};
    _worldToLocalMatrixPair = {};
    _rendererPair = {};
    _meshPair = {};
    _transformsPair = {};
    _addMeshRequests = {};
    _removeMeshRequests = {};
    std::vector<JellyVertexNative>().swap(_vertexStructArrayLong);
    std::vector<glm::vec3>().swap(_vertexOutputLong);
    _idArray.fill(0);
    _currentJellyCount = 0;
    _vertexCount = 0;
}
