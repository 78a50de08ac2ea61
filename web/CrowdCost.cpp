// The simulation cost of a crowd in the browser: the crowd benchmark's run (N runners from the runner
// template, all started, four 90-degree drifts in 360 measured frames) as a page that prints its
// figure to the console. Argument: the runner count (default 200).
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/CrowdRun.h"

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    CrowdRun run(count, "/bench/crowd_scene.json");
    const int measured = 4 * CrowdRun::CornerEvery;
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < measured; ++i)
        run.Frame();
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
    std::printf("crowd: %d runners, %.1f us per frame, %zu left\n", count, us / measured,
                PlayerGroupManager::Instance(*run.scene).CurrentPlayers().size());
    return 0;
}
