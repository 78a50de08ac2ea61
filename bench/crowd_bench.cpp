#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <tbb/global_control.h>

#include "bench/CrowdRun.h"

namespace {
// One simulated frame per iteration: input, every runner's components, jellies, physics and contacts,
// with at most `threads` scheduler threads (run it pinned to as many cores: taskset -c 8,9).
void BM_CrowdFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const tbb::global_control threads(tbb::global_control::max_allowed_parallelism,
                                      static_cast<size_t>(state.range(1)));
    CrowdRun run(n, std::string(WR_BENCH_DIR) + "/crowd_scene.json");
    int taps = 0;
    PlayerDirectionManager::Instance(*run.scene).TapEvent.Subscribe(Delegate<>::Lambda([&taps] { ++taps; }));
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
        static_cast<double>(PlayerGroupManager::Instance(*run.scene).CurrentPlayers().size());
}
// Four corners (two right, two left) at every size, so each run simulates the same sequence.
BENCHMARK(BM_CrowdFrame)
    ->ArgNames({"runners", "threads"})
    ->ArgsProduct({{50, 200, 500, 1000}, {1, 2}})
    ->Iterations(4 * CrowdRun::CornerEvery)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
