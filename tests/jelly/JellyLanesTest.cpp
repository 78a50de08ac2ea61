#include <gtest/gtest.h>

#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "core/Random.h"
#include "jelly/JellySpringLanes.h"

namespace {
struct LaneCase {
    const char* name;
    JellySettings settings;
    Bounds box;
};

// Compares the block step with the scalar step record by record, bit for bit, over several frames.
void ExpectSameAsScalar(const LaneCase& c, int32_t count) {
    SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(count) + " records");
    Random::Seed(11 + count);
    std::vector<glm::vec3> rest(count + 3);
    for (auto& r : rest)
        r = Random::InsideUnitSphere() * 2.0f;
    const glm::mat4 toWorld = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, -0.5f, 2.0f)), 0.7f,
                                          glm::vec3(0.3f, 1, 0));
    const glm::mat4 toLocal = glm::inverse(toWorld);
    std::vector<JellyVertexNative> block(count), scalar;
    for (int32_t k = 0; k < count; ++k) {
        // Ids out of order and the last rest entry in use; every third record starts settled.
        const int32_t id = (k * 5 + 2) % (count + 3);
        const glm::vec3 target = JellyTransformPoint(toWorld, rest[id]);
        block[k] = k % 3 == 0 ? JellyVertexNative{id, target, glm::vec3(0.0f), glm::vec3(0.0f)}
                              : JellyVertexNative{id, target + Random::InsideUnitSphere(),
                                                  Random::InsideUnitSphere() * 0.2f, glm::vec3(0.0f)};
    }
    block[0].ID = count + 2;
    scalar = block;
    std::vector<glm::vec3> blockOut(count), scalarOut(count);
    const JellyFloatMode floatMode;
    for (int frame = 0; frame < 12; ++frame) {
        JellyStepBlock(block.data(), blockOut.data(), count, rest.data(), rest.size(), toWorld, toLocal,
                       c.box, c.settings);
        for (int32_t k = 0; k < count; ++k)
            scalarOut[k] = JellyStep(scalar[k], rest[scalar[k].ID], toWorld, toLocal, c.box, c.settings);
        ASSERT_EQ(std::memcmp(block.data(), scalar.data(), sizeof(JellyVertexNative) * count), 0)
            << "frame " << frame;
        ASSERT_EQ(std::memcmp(blockOut.data(), scalarOut.data(), sizeof(glm::vec3) * count), 0)
            << "frame " << frame;
    }
}
} // namespace

// Counts around the four- and eight-record groups, weights clamped at both ends, a flat box, masses
// taken by division and by exact reciprocal, zero mass.
TEST(JellyLanes, BlockStepMatchesTheScalarStepBitForBit) {
    const LaneCase cases[] = {
        {"defaults", JellySettings{}, Bounds::FromMinMax(glm::vec3(-1.0f), glm::vec3(1.0f))},
        {"strong and clamped", JellySettings{2.5f, 1.3f, 0.8f, 0.9f},
         Bounds::FromMinMax(glm::vec3(-0.5f), glm::vec3(0.4f))},
        {"flat box", JellySettings{0.6f, 0.7f, 1.2f, 0.6f},
         Bounds{glm::vec3(0.0f), glm::vec3(3.0f, 0.0f, 3.0f)}},
        {"power-of-two mass", JellySettings{1.1f, 0.25f, 0.3f, 0.8f},
         Bounds::FromMinMax(glm::vec3(-1.0f), glm::vec3(1.0f))},
        {"zero mass", JellySettings{1.0f, 0.0f, 1.0f, 0.75f},
         Bounds::FromMinMax(glm::vec3(-1.0f), glm::vec3(1.0f))},
    };
    for (const LaneCase& c : cases)
        for (int32_t count : {1, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 31})
            ExpectSameAsScalar(c, count);
}
