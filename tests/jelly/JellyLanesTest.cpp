#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <type_traits>
#include <vector>

#include "core/Random.h"
#include "jelly/JellySpringLanes.h"
#include "jelly/JellyVertex.h"

namespace {
struct LaneCase {
    const char* name;
    JellySettings settings;
    Bounds box;
};

// The ID of record k of `count`, and how many rest positions there are.
struct IdPattern {
    const char* name;
    std::function<int32_t(int32_t k, int32_t count)> id;
    std::function<size_t(int32_t count)> restCount;
};

template <class Record> Record MakeRecord(int32_t id, const glm::vec3& position, const glm::vec3& velocity) {
    if constexpr (std::is_same_v<Record, JellyVertex>) {
        JellyVertex record(id, position);
        record.velocity = velocity;
        return record;
    } else {
        return {id, position, velocity, glm::vec3(0.0f)};
    }
}

// How the records are stepped: the block kernel (AVX lanes here) without or with the rest positions as
// float arrays, or the SSE2 lanes that processors without AVX run, followed by the scalar step; each
// with its outputs by place or by ID (as a single-mode jelly writes its vertex array).
enum class Path { Block, BlockWithRestLanes, Sse2, BlockById, BlockWithRestLanesById, Sse2ById };
const char* const PathNames[] = {"block",       "block with rest lanes",       "SSE2 lanes",
                                 "block by ID", "block with rest lanes by ID", "SSE2 lanes by ID"};
bool ById(Path path) {
    return path >= Path::BlockById;
}
bool WithRestLanes(Path path) {
    return path == Path::BlockWithRestLanes || path == Path::BlockWithRestLanesById;
}

template <class Record>
void StepRecords(Path path, std::vector<Record>& block, std::vector<glm::vec3>& out, const JellyRest& rest,
                 const glm::mat4& toWorld, const glm::mat4& toLocal, const LaneCase& c) {
    const int32_t count = static_cast<int32_t>(block.size());
    const auto output = ById(path)
                            ? jelly_lanes::JellyOutput::ById(out.data(), static_cast<int32_t>(out.size()))
                            : jelly_lanes::JellyOutput::ByPlace(out.data());
    if (path != Path::Sse2 && path != Path::Sse2ById) {
        JellyStepBlock(block.data(), output, count, rest, toWorld, toLocal, c.box, c.settings);
        return;
    }
    int32_t i = 0;
    if (c.settings.mass != 0.0f)
        i = jelly_lanes::StepLanes(reinterpret_cast<float*>(block.data()), output, count, rest, toWorld,
                                   toLocal, c.box, c.settings);
    for (; i < count; ++i)
        output.Put(i, block[i].ID,
                   JellyStep(block[i], rest.positions[block[i].ID], toWorld, toLocal, c.box, c.settings));
}

// Compares a vector path with the scalar step record by record, bit for bit, over several frames.
template <class Record>
void ExpectSameAsScalar(const LaneCase& c, const IdPattern& ids, int32_t count, Path path) {
    SCOPED_TRACE(std::string(c.name) + ", " + ids.name + ", " + std::to_string(count) + " records, " +
                 PathNames[static_cast<int>(path)]);
    Random random(11 + count);
    std::vector<glm::vec3> rest(ids.restCount(count));
    for (auto& r : rest)
        r = random.InsideUnitSphere() * 2.0f;
    const glm::mat4 toWorld = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, -0.5f, 2.0f)), 0.7f,
                                          glm::vec3(0.3f, 1, 0));
    const glm::mat4 toLocal = glm::inverse(toWorld);
    std::vector<Record> block;
    for (int32_t k = 0; k < count; ++k) {
        // Every third record starts settled, so groups mix settled and moving lanes.
        const int32_t id = ids.id(k, count);
        const glm::vec3 target = JellyTransformPoint(toWorld, rest[id]);
        block.push_back(k % 3 == 0 ? MakeRecord<Record>(id, target, glm::vec3(0.0f))
                                   : MakeRecord<Record>(id, target + random.InsideUnitSphere(),
                                                        random.InsideUnitSphere() * 0.2f));
    }
    const JellyRestLanes restLanes(rest);
    const JellyRest restView(rest, WithRestLanes(path) ? &restLanes : nullptr);
    std::vector<Record> scalar = block;
    // By ID the outputs fill an array as long as the rest positions, the IDs' range; a vertex whose ID
    // two records share gets the later record's output, and one no record names keeps its value.
    const size_t outCount = ById(path) ? rest.size() : static_cast<size_t>(count);
    std::vector<glm::vec3> blockOut(outCount, glm::vec3(-7.0f)), scalarOut(outCount, glm::vec3(-7.0f));
    const JellyFloatMode floatMode;
    for (int frame = 0; frame < 12; ++frame) {
        StepRecords(path, block, blockOut, restView, toWorld, toLocal, c);
        for (int32_t k = 0; k < count; ++k)
            scalarOut[ById(path) ? scalar[k].ID : k] =
                JellyStep(scalar[k], rest[scalar[k].ID], toWorld, toLocal, c.box, c.settings);
        ASSERT_EQ(std::memcmp(block.data(), scalar.data(), sizeof(Record) * count), 0) << "frame " << frame;
        ASSERT_EQ(std::memcmp(blockOut.data(), scalarOut.data(), sizeof(glm::vec3) * outCount), 0)
            << "frame " << frame;
    }
}

const LaneCase Cases[] = {
    {"defaults", JellySettings{}, Bounds::FromMinMax(glm::vec3(-1.0f), glm::vec3(1.0f))},
    {"defaults, flat box", JellySettings{}, Bounds{glm::vec3(0.0f), glm::vec3(2.0f, 0.0f, 2.0f)}},
    {"unit springs, half intensity", JellySettings{0.5f, 1.0f, 1.0f, 0.75f},
     Bounds::FromMinMax(glm::vec3(-1.0f), glm::vec3(1.0f))},
    {"strong and clamped", JellySettings{2.5f, 1.3f, 0.8f, 0.9f},
     Bounds::FromMinMax(glm::vec3(-0.5f), glm::vec3(0.4f))},
    {"flat box", JellySettings{0.6f, 0.7f, 1.2f, 0.6f}, Bounds{glm::vec3(0.0f), glm::vec3(3.0f, 0.0f, 3.0f)}},
    {"power-of-two mass", JellySettings{1.1f, 0.25f, 0.3f, 0.8f},
     Bounds::FromMinMax(glm::vec3(-1.0f), glm::vec3(1.0f))},
    {"zero mass", JellySettings{1.0f, 0.0f, 1.0f, 0.75f},
     Bounds::FromMinMax(glm::vec3(-1.0f), glm::vec3(1.0f))},
};

// Counts around the four-, eight- and sixteen-record groups.
const int32_t Counts[] = {1, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 23, 24, 31, 33, 40, 47};

const IdPattern Patterns[] = {
    // Scattered IDs (rest positions gathered one by one), the last rest entry in use.
    {"scattered", [](int32_t k, int32_t n) { return k == 0 ? n + 2 : (k * 5 + 2) % (n + 3); },
     [](int32_t n) { return static_cast<size_t>(n) + 3; }},
    // Vertex order ending exactly at the last rest position, as in a mesh's own records.
    {"in order", [](int32_t k, int32_t) { return k; }, [](int32_t n) { return static_cast<size_t>(n); }},
    // Consecutive from an offset, so runs start off the group boundary of the rest array.
    {"offset run", [](int32_t k, int32_t) { return k + 5; },
     [](int32_t n) { return static_cast<size_t>(n) + 5; }},
    // In order but for one record in the second group, which breaks that group's run.
    {"broken run", [](int32_t k, int32_t) { return k == 11 ? 2 : k; },
     [](int32_t n) { return static_cast<size_t>(n); }},
};
} // namespace

// Weights clamped at both ends, flat boxes, masses taken by division and by exact reciprocal, zero mass,
// and the default constants, whose multiplications by 1 the kernel leaves out.
TEST(JellyLanes, BlockStepMatchesTheScalarStepBitForBit) {
    for (const LaneCase& c : Cases)
        for (const IdPattern& ids : Patterns)
            for (int32_t count : Counts)
                for (Path path : {Path::Block, Path::BlockWithRestLanes, Path::Sse2, Path::BlockById,
                                  Path::BlockWithRestLanesById, Path::Sse2ById})
                    ExpectSameAsScalar<JellyVertexNative>(c, ids, count, path);
}

// Single-mode jellies run the same kernel over their JellyVertex array.
TEST(JellyLanes, BlockStepOnSingleModeVerticesMatchesTheScalarStep) {
    for (const IdPattern& ids : Patterns)
        for (int32_t count : {16, 23, 482})
            for (Path path : {Path::BlockWithRestLanes, Path::BlockWithRestLanesById})
                ExpectSameAsScalar<JellyVertex>(Cases[1], ids, count, path);
}
