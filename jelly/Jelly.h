#pragma once
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "jelly/JellyRestLanes.h"
#include "jelly/JellyVertex.h"
#include "jelly/JellyVertexNative.h"
#include "jelly/MeshInfo.h"
#include "platform/data/Reflection.h"
#include "platform/render/Mesh.h"

class MeshRenderer;
class JellyJobManager;
class JellyFrameSteps;

// Makes the object's mesh wobble: every vertex follows its rest place on a damped spring, and the
// displacement shows in proportion to the vertex's height in the renderer's box. In single mode the
// jelly simulates itself every frame; in batched mode (`isParallel`) the scene's JellyJobManager does.
class Jelly : public Component {
    WR_COMPONENT(Jelly)

    using JellyVertex = ::JellyVertex;
    using JellyVertexNative = ::JellyVertexNative;

    bool isParallel = false;
    float Intensity = 1.0f;
    float Mass = 1.0f;
    float stiffness = 1.0f;
    float damping = 0.75f;

    std::shared_ptr<Mesh> OriginalMesh; // the shared mesh shown at set-up; never modified
    std::shared_ptr<Mesh> MeshClone;    // this jelly's copy, shown and rewritten
    Ref<MeshRenderer> renderer;
    std::vector<JellyVertex> jv;
    std::vector<JellyVertexNative> jellyVertexStructs;
    std::vector<glm::vec3> vertexArrayOrigin;
    std::vector<glm::vec3> vertexArray;

    void OnStart() override;
    void OnFrame() override;
    void OnDestroyed() override;

    // Pushes every vertex by a world-space vector.
    void Stress(const glm::vec3& stressDirection);
    // Scales every vertex's position about the object's origin, in the object's own frame.
    void StressMultiplied(const glm::vec3& positionMultiplier);
    // Pushes every vertex sideways around an axis through the object's position (single mode only).
    void StressRotational(const glm::vec3& axis, float amount);

    bool IsSetUp() const { return _setUp; }
    // True once set up in batched mode; a jelly whose mesh does not fit the batch runs in single mode.
    bool IsBatched() const { return _batched; }
    // The id the batch manager knows this jelly by.
    int32_t JellyId() const { return _jellyId; }
    JellySettings Settings() const { return {Intensity, Mass, stiffness, damping}; }
    // Single mode: the step this frame's update queued (see JellyFrameSteps), if it has not run yet.
    void RunQueuedStep();

private:
    void SetUp();
    void JoinBatch(JellyJobManager& manager);
    JellyJobManager* LiveManager() const;
    void Step(const glm::mat4& toWorld, const glm::mat4& toLocal, const JellySettings& settings);

    Bounds _rendererBounds;
    // vertexArrayOrigin as lanes for the vector loop, shared by every jelly of the same rest shape.
    std::shared_ptr<const JellyRestLanes> _restLanes;
    MeshInfo _meshInfo;
    Ref<JellyJobManager> _manager;
    int32_t _jellyId = 0;
    bool _setUp = false;
    bool _batched = false;
    // The queued step's inputs, taken at the frame's update.
    struct QueuedStep {
        glm::mat4 toWorld{1.0f}, toLocal{1.0f};
        JellySettings settings;
        bool queued = false;
        size_t slot = 0;
    } _queuedStep;
    JellyFrameSteps* _frameSteps = nullptr; // the scene's, found at set-up in single mode
};
