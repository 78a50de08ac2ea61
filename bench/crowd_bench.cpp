#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <tbb/global_control.h>

#include "crowd/ChangeDirectionInfoProvider.h"
#include "crowd/Player.h"
#include "crowd/PlayerCreationManager.h"
#include "crowd/PlayerDirectionManager.h"
#include "crowd/PlayerGroupManager.h"
#include "platform/data/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Scene.h"

namespace {
// Frames between two corners: a 90-degree drift settles within a second, then the crowd runs straight.
constexpr int CornerEvery = 90;
constexpr int TapDelay = 10;

// A crowd of runners from the runner template on a wide road, all started, in a grid as dense as a
// crowd that has been pushed apart by its area triggers. Corners alternate right and left, so the
// crowd zigzags forward and stays on the road.
struct CrowdRun {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    int frame = 0;
    int corners = 0;

    explicit CrowdRun(int count) {
        SceneFile::Load(*scene, std::string(WR_BENCH_DIR) + "/crowd_scene.json");
        scene->RunFixedFrame();
        PlayerGroupManager& group = PlayerGroupManager::Instance();
        group.Reset();
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        for (int i = 1; i < count; ++i)
            PlayerCreationManager::Instance().CreatePlayer(
                {1.3f * static_cast<float>(i % side - side / 2), 0.5f, -1.3f * static_cast<float>(i / side)});
        for (Player* p : group.CurrentPlayers())
            p->StartGame();
        GameObject& marker = scene->CreateObject("Marker");
        marker.SetTag("ChangeDirection");
        marker.GetTransform().SetPosition({0, -50, 0});
        _marker = &marker.AddComponent<BoxCollider>();
        _marker->SetTrigger(true);
        _provider = &marker.AddComponent<ChangeDirectionInfoProvider>();
        // Let the spawn scale-in and the first contacts settle before measuring.
        for (int i = 0; i < 60; ++i)
            Frame();
    }

    void Frame() {
        const int phase = frame % CornerEvery;
        if (phase == 0) {
            _marker->SetEnabled(true);
            _provider->Configure(*_marker, ChangeDirectionData{90.0f, corners % 2 == 1});
            PlayerDirectionManager::Instance().OnChangeDirectionDetected(*_marker);
            ++corners;
        } else if (phase == TapDelay) {
            scene->Service<Input>().Inject({Touch{0, {270, 480}, TouchPhase::Began}});
        }
        scene->RunFixedFrame();
        ++frame;
    }

private:
    BoxCollider* _marker = nullptr;
    ChangeDirectionInfoProvider* _provider = nullptr;
};

// One simulated frame per iteration: input, every runner's components, jellies, physics and contacts,
// with at most `threads` scheduler threads (run it pinned to as many cores: taskset -c 8,9).
void BM_CrowdFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const tbb::global_control threads(tbb::global_control::max_allowed_parallelism,
                                      static_cast<size_t>(state.range(1)));
    CrowdRun run(n);
    int taps = 0;
    PlayerDirectionManager::Instance().TapEvent.Subscribe(Delegate<>::Lambda([&taps] { ++taps; }));
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        run.Frame();
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
    const double perFrame = us / static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = perFrame;
    state.counters["us_per_runner"] = perFrame / n;
    state.counters["drifts"] = taps;
    state.counters["runners_left"] =
        static_cast<double>(PlayerGroupManager::Instance().CurrentPlayers().size());
}
// Four corners (two right, two left) at every size, so each run simulates the same sequence.
BENCHMARK(BM_CrowdFrame)
    ->ArgNames({"runners", "threads"})
    ->ArgsProduct({{50, 200, 500, 1000}, {1, 2}})
    ->Iterations(4 * CornerEvery)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
