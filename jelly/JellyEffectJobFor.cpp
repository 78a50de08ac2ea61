/*
 * Steps the batched jellies in parallel. Run splits the indices into tasks, and each iteration
 * copies the record, looks up its jelly's id and advances that jelly's block of spring records and
 * output positions.
 */
#include "jelly/JellyEffectJobFor.h"

#include "jelly/JellySpringLanes.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

void JellyEffectJobFor::Execute(int32_t index) const {
    JellyEffectJobFor iteration = *this;
    iteration._jellyIndex = index;
    iteration._key = (*idArray)[index];
    iteration.Execute();
}

void JellyEffectJobFor::Execute() {
    // The lookups by id use at(), which throws on a missing key, so the box and both matrices must
    // be in the maps before Run starts.
    Update(_key, boundsPair->at(_key));
}

void JellyEffectJobFor::Update(int32_t key, const Bounds& bounds) {
    const JellyFloatMode floatMode;
    const glm::mat4 toWorld = localToWorldMatrixPair->at(key);
    const glm::mat4 toLocal = worldToLocalMatrixPair->at(key);
    const JellySettings settings{intensity, mass, stiffness, damping};
    // With 100 vertices per jelly, index 2 owns elements 200 to 299 of both arrays.
    const size_t start = static_cast<size_t>(vertexCount) * static_cast<size_t>(_jellyIndex);
    JellyVertexNative* states = vertexStructArrayLong->data() + start;
    glm::vec3* output = vertexArrayLong->data() + start;
    const JellyRest rest(*originalMeshVertices, originalMeshVerticesLanes);
    JellyStepBlock(states, output, vertexCount, rest, toWorld, toLocal, bounds, settings);
}

void JellyEffectJobFor::Run(int32_t count, int32_t batchSize) const {
    if (count <= 0) return;
    // The grain size must be positive, hence the floor of 1. The simple partitioner halves ranges
    // until none exceeds it: 15 iterations at batch size 4 become tasks of 3, 4, 4 and 4.
    tbb::parallel_for(
        tbb::blocked_range<int32_t>(0, count, static_cast<size_t>(batchSize < 1 ? 1 : batchSize)),
        [this](const tbb::blocked_range<int32_t>& range) {
            for (int32_t i = range.begin(); i != range.end(); ++i)
                Execute(i);
        },
        tbb::simple_partitioner());
}
