#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Recordings.h"
#include "crowd/Player.h"
#include "platform/physics/RigidBody.h"
#include "support/AutoplaySession.h"

// Golden figures: a hash of every runner's pose and velocity over a fixed run, and the figures of a
// three-level session with its coins. Any change to the physics' results or the game's rules shows here;
// scripts/record-replays records them again (WR_RECORD_GOLDEN=1) when such a change is meant.

namespace {

namespace fs = std::filesystem;

using Recordings::ReadFile;
const fs::path Golden = Recordings::Folder / "golden";

// Records the figure when asked to; otherwise it must equal the stored one.
void CheckGolden(const std::string& file, const std::string& figure) {
    if (const char* record = std::getenv("WR_RECORD_GOLDEN"); record && std::string(record) == "1") {
        fs::create_directories(Golden);
        std::ofstream(Golden / file) << figure;
        return;
    }
    const std::string stored = ReadFile(Golden / file);
    ASSERT_FALSE(stored.empty()) << "no stored " << file;
    EXPECT_EQ(figure, stored) << file;
}

// FNV-1a over the bits of every live runner's position and velocity, frame after frame.
struct PhysicsHash {
    uint64_t value = 1469598103934665603ull;
    void Add(float f) {
        const uint32_t bits = std::bit_cast<uint32_t>(f);
        for (int i = 0; i < 4; ++i) {
            value ^= (bits >> (8 * i)) & 0xffu;
            value *= 1099511628211ull;
        }
    }
    void Add(const glm::vec3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void AddRunners(Scene& scene) {
        for (Player* runner : scene.FindAll<Player>()) {
            Add(runner->GetTransform().Position());
            if (const auto* body = runner->GetComponent<RigidBody>()) Add(body->Velocity());
        }
    }
};

} // namespace

// Level 10 (obstacles, figures and gates) autoplayed for 1200 frames from a fresh start.
TEST(Golden, PhysicsHashOfAFixedRun) {
    AutoplaySession run(9);
    ASSERT_TRUE(run.Started());
    PhysicsHash hash;
    int runnerFrames = 0;
    run.eachFrame = [&](Scene& scene) {
        hash.AddRunners(scene);
        runnerFrames += scene.FindAll<Player>().empty() ? 0 : 1;
    };
    for (int frame = 0; frame < 1200; ++frame)
        run.Step();
    ASSERT_EQ(runnerFrames, 1200); // the hash saw runners in every frame
    char text[64];
    std::snprintf(text, sizeof text, "%016llx\n", static_cast<unsigned long long>(hash.value));
    CheckGolden("physics.hash", text);
}

// Autoplay from the first level through three in one process; coins included.
TEST(Golden, ThreeLevelSessionReport) {
    AutoplaySession session(0, true);
    const std::vector<LevelPlay> plays = session.Play(3);
    ASSERT_EQ(plays.size(), 3u);
    std::ostringstream report;
    for (const LevelPlay& play : plays)
        report << play << "\n";
    report << "coins " << session.GetScene().Service<Rewards>().Coins() << "\n";
    CheckGolden("session.report", report.str());
}
