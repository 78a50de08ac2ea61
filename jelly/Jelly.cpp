#include "jelly/Jelly.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "jelly/JellyFrameSteps.h"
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
// Jelly ids identify the jelly's scene object for as long as it lives; positive and never reused within
// the scene, so the batch's empty slots (0) and stale requests cannot name a live jelly.
struct JellyIds {
    std::atomic<int32_t> next{1};
};

// Rest lanes of the last rest shape set up in the scene, kept while a jelly uses them. A crowd's bodies
// share one mesh, so they share one copy, which stays in cache while every body steps.
struct SharedRest {
    std::vector<glm::vec3> positions;
    JellyRestLanes lanes;
};
struct SharedRestCache {
    std::mutex mutex;
    std::weak_ptr<const SharedRest> last;
};

std::shared_ptr<const JellyRestLanes> RestLanesFor(SharedRestCache& cache,
                                                   const std::vector<glm::vec3>& positions) {
    const std::lock_guard lock(cache.mutex);
    std::shared_ptr<const SharedRest> rest = cache.last.lock();
    // Compared as bits: lanes made from 0 and -0 would not give the same outputs.
    const bool same =
        rest && rest->positions.size() == positions.size() &&
        std::memcmp(rest->positions.data(), positions.data(), positions.size() * sizeof(glm::vec3)) == 0;
    if (!same) {
        rest = std::make_shared<const SharedRest>(SharedRest{positions, JellyRestLanes(positions)});
        cache.last = rest;
    }
    return {rest, &rest->lanes};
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
    _jellyId = GetScene().Local<JellyIds>().next.fetch_add(1);
    _setUp = true;

    if (isParallel) {
        JellyJobManager& manager = JellyJobManager::Instance(GetScene());
        if (manager.AcceptsMesh(*OriginalMesh)) JoinBatch(manager);
    }
    if (_batched) return;
    _restLanes = RestLanesFor(GetScene().Local<SharedRestCache>(),
                              vertexArrayOrigin); // only single mode steps its own
    _frameSteps = &GetScene().Service<JellyFrameSteps>();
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

    RunQueuedStep(); // one queued by an update called outside the scene's frame
    if (MeshRenderer* r = renderer.Get()) _rendererBounds = r->WorldBounds();
    _queuedStep.toWorld = GetTransform().LocalToWorldMatrix();
    _queuedStep.toLocal = GetTransform().WorldToLocalMatrix();
    _queuedStep.settings = Settings();
    _queuedStep.slot = _frameSteps->Queue(*this);
    _queuedStep.queued = true;
}

void Jelly::RunQueuedStep() {
    if (!_queuedStep.queued) return;
    _queuedStep.queued = false;
    // Its slot is emptied too: a step run early and queued again must not leave this jelly in two slots,
    // which the workers could then step at once. (In RunAll each slot is read and written by one task.)
    _frameSteps->Cancel(_queuedStep.slot);
    Step(_queuedStep.toWorld, _queuedStep.toLocal, _queuedStep.settings);
}

void Jelly::Step(const glm::mat4& toWorld, const glm::mat4& toLocal, const JellySettings& settings) {
    const JellyFloatMode floatMode;
    // Output goes to vertexArray[ID]: the kernel writes runs of consecutive IDs (set-up builds them in
    // vertex order) as blocks and any other record on its own.
    const JellyRest rest(vertexArrayOrigin, _restLanes.get());
    const auto output =
        jelly_lanes::JellyOutput::ById(vertexArray.data(), static_cast<int32_t>(vertexArray.size()));
    JellyStepBlock(jv.data(), output, static_cast<int32_t>(jv.size()), rest, toWorld, toLocal,
                   _rendererBounds, settings);
    MeshClone->positions.assign(vertexArray.begin(), vertexArray.end());
    MeshClone->RecalculateNormals();
}

void Jelly::OnDestroyed() {
    if (_queuedStep.queued) _frameSteps->Cancel(_queuedStep.slot);
    _queuedStep.queued = false;
    if (!_batched) return;
    if (JellyJobManager* manager = LiveManager()) manager->RemoveMeshRequest(_jellyId);
}

void Jelly::Stress(const glm::vec3& stressDirection) {
    if (_batched) {
        if (JellyJobManager* manager = LiveManager()) manager->Stress(stressDirection, _jellyId);
        return;
    }
    RunQueuedStep();
    for (JellyVertex& v : jv)
        v.Position = v.Position + stressDirection;
}

void Jelly::StressMultiplied(const glm::vec3& positionMultiplier) {
    if (_batched) {
        if (JellyJobManager* manager = LiveManager()) manager->StressMultiplied(positionMultiplier, _jellyId);
        return;
    }
    RunQueuedStep();
    const glm::mat4& toWorld = GetTransform().LocalToWorldMatrix();
    const glm::mat4 toLocal = GetTransform().WorldToLocalMatrix();
    for (JellyVertex& v : jv) {
        const glm::vec3 p = JellyTransformPoint(toLocal, v.Position);
        v.Position = JellyTransformPoint(toWorld, p * positionMultiplier);
    }
}

void Jelly::StressRotational(const glm::vec3& axis, float amount) {
    if (_batched) return;
    RunQueuedStep();
    for (JellyVertex& v : jv) {
        const glm::vec3 centre = GetTransform().Position();
        const glm::vec3 t = glm::cross(axis, centre - v.Position);
        const float length = glm::length(t);
        if (length <= 0.00001f) continue;
        v.Position = v.Position + t / length * amount;
    }
}
