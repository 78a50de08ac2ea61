#include "jelly/Jelly.h"

#include <algorithm>
#include <atomic>

#include "jelly/JellyJobManager.h"
#include "jelly/JellySpringLanes.h"
#include "platform/input/Input.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

WR_REGISTER_COMPONENT(Jelly) {
    type.Field("isParallel", &Jelly::isParallel);
    type.Field("Intensity", &Jelly::Intensity);
    type.Field("Mass", &Jelly::Mass);
    type.Field("stiffness", &Jelly::stiffness);
    type.Field("damping", &Jelly::damping);
}

namespace {
// Jelly ids identify the jelly's scene object for as long as it lives; positive and never reused, so
// the batch's empty slots (0) and stale requests cannot name a live jelly.
int32_t NextJellyId() {
    static std::atomic<int32_t> next{1};
    return next.fetch_add(1);
}
} // namespace

void Jelly::OnStart() {
    SetUp();
}

void Jelly::SetUp() {
    MeshFilter* filter = GetComponent<MeshFilter>();
    MeshRenderer* meshRenderer = GetComponent<MeshRenderer>();
    if (!filter || !filter->SharedMesh() || !meshRenderer) return;

    OriginalMesh = filter->SharedMesh();
    MeshClone = OriginalMesh->Copy();
    MeshClone->MarkDynamic();
    filter->SetMesh(MeshClone);
    renderer = meshRenderer;

    vertexArray = OriginalMesh->positions;
    vertexArrayOrigin = OriginalMesh->positions;
    const glm::mat4& toWorld = GetTransform().LocalToWorldMatrix();
    jv.clear();
    jv.reserve(vertexArrayOrigin.size());
    for (size_t i = 0; i < vertexArrayOrigin.size(); ++i)
        jv.emplace_back(static_cast<int32_t>(i), JellyTransformPoint(toWorld, vertexArrayOrigin[i]));
    _jellyId = NextJellyId();
    _setUp = true;

    if (isParallel) {
        JellyJobManager& manager = JellyJobManager::Instance();
        if (manager.AcceptsMesh(*OriginalMesh)) JoinBatch(manager);
    }
    if (!_batched) _restLanes = JellyRestLanes(vertexArrayOrigin); // only single mode steps its own
}

void Jelly::JoinBatch(JellyJobManager& manager) {
    jellyVertexStructs.clear();
    jellyVertexStructs.reserve(jv.size());
    for (const JellyVertex& v : jv)
        jellyVertexStructs.push_back({v.ID, v.Position, glm::vec3(0.0f), glm::vec3(0.0f)});
    _meshInfo = {_jellyId, Bounds{}, &jellyVertexStructs};
    _manager = &manager;
    _batched = true;
    manager.AddMeshRequest(_meshInfo, *renderer, MeshClone);
}

JellyJobManager* Jelly::LiveManager() const {
    JellyJobManager* manager = _manager.Get();
    return manager && !manager->GetGameObject().IsDestroying() ? manager : nullptr;
}

void Jelly::OnFrame() {
    if (GetScene().Service<Input>().GetKeyDown("A")) Stress({0.0f, 1.0f, 0.0f});
    if (!_setUp || _batched) return;

    const glm::mat4& toWorld = GetTransform().LocalToWorldMatrix();
    const glm::mat4 toLocal = GetTransform().WorldToLocalMatrix();
    if (MeshRenderer* r = renderer.Get()) _rendererBounds = r->WorldBounds();
    const JellySettings settings = Settings();
    const JellyFloatMode floatMode;
    // Set-up builds the vertices with ID = index, so while that holds, output k is vertex k's and the
    // block kernel (which writes by place) gives the same array; any vertex after it is written by ID.
    const size_t limit = std::min({jv.size(), vertexArray.size(), vertexArrayOrigin.size()});
    size_t inOrder = 0;
    while (inOrder < limit && jv[inOrder].ID == static_cast<int32_t>(inOrder))
        ++inOrder;
    const JellyRest rest(vertexArrayOrigin, &_restLanes);
    JellyStepBlock(jv.data(), vertexArray.data(), static_cast<int32_t>(inOrder), rest, toWorld, toLocal,
                   _rendererBounds, settings);
    for (size_t k = inOrder; k < jv.size(); ++k) {
        JellyVertex& v = jv[k];
        vertexArray[v.ID] =
            JellyStep(v, vertexArrayOrigin[v.ID], toWorld, toLocal, _rendererBounds, settings);
    }
    MeshClone->positions.assign(vertexArray.begin(), vertexArray.end());
    MeshClone->RecalculateNormals();
}

void Jelly::OnDestroyed() {
    if (!_batched) return;
    if (JellyJobManager* manager = LiveManager()) manager->RemoveMeshRequest(_jellyId);
}

void Jelly::Stress(const glm::vec3& stressDirection) {
    if (_batched) {
        if (JellyJobManager* manager = LiveManager()) manager->Stress(stressDirection, _jellyId);
        return;
    }
    for (JellyVertex& v : jv)
        v.Position = v.Position + stressDirection;
}

void Jelly::StressMultiplied(const glm::vec3& positionMultiplier) {
    if (_batched) {
        if (JellyJobManager* manager = LiveManager()) manager->StressMultiplied(positionMultiplier, _jellyId);
        return;
    }
    const glm::mat4& toWorld = GetTransform().LocalToWorldMatrix();
    const glm::mat4 toLocal = GetTransform().WorldToLocalMatrix();
    for (JellyVertex& v : jv) {
        const glm::vec3 p = JellyTransformPoint(toLocal, v.Position);
        v.Position = JellyTransformPoint(toWorld, p * positionMultiplier);
    }
}

void Jelly::StressRotational(const glm::vec3& axis, float amount) {
    if (_batched) return;
    for (JellyVertex& v : jv) {
        const glm::vec3 centre = GetTransform().Position();
        const glm::vec3 t = glm::cross(axis, centre - v.Position);
        const float length = glm::length(t);
        if (length <= 0.00001f) continue;
        v.Position = v.Position + t / length * amount;
    }
}
