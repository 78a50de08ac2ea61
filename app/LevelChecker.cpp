/*
 * Measures a range of levels in child processes, judges each one and the trend across them, and
 * reports the result. RunLevelCheck first has a child count the catalogue, then hands one level to
 * each job; a job returns its LevelFairness as JSON text, which the parent parses into a slot for
 * that level. Once all are in, it prints the table in level order, correlates win rates with that
 * order and optionally writes a JSON report. The flag good gathers every failure and decides the
 * exit status.
 */
#include "app/LevelChecker.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <numeric>

#include "app/CheckPlay.h"
#include "app/LevelFairness.h"
#include "app/ProcessPool.h"
#include "app/UsageError.h"

namespace {
// Gives each value its 1-based rank in ascending order, with equal values sharing the mean of the
// ranks they span. For 0.5, 0.2, 0.5 the sorted positions 1 and 2 tie, so both get (1 + 2) / 2 + 1
// = 2.5 and the result is 2.5, 1, 2.5.
std::vector<double> Ranks(const std::vector<double>& v) {
    std::vector<size_t> order(v.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return v[a] < v[b]; });
    std::vector<double> ranks(v.size());
    for (size_t i = 0; i < order.size();) {
        size_t j = i;
        while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]])
            ++j;
        for (size_t k = i; k <= j; ++k)
            ranks[order[k]] = (static_cast<double>(i + j) / 2.0) + 1.0;
        i = j + 1;
    }
    return ranks;
}

// Lists the window widths in frames, with a plus where the scan hit its limit and the true width
// may be larger, as in "23 61+".
std::string Windows(const LevelFairness& f) {
    std::string text;
    for (const TapWindow& w : f.windows) {
        if (!text.empty()) text += " ";
        text += std::to_string(w.Width()) + (w.capped ? "+" : "");
    }
    return text.empty() ? "-" : text;
}

// Where each arrow lies in its window: frames after the window's start over its width, in percent.
std::string ArrowPlaces(const LevelFairness& f) {
    std::string text;
    for (const TapWindow& w : f.windows) {
        if (!text.empty()) text += " ";
        // A window from 100 to 120 is 21 frames wide, so an arrow at 105 gives 100 * 5 / 20 = 25.
        // An arrow outside its window shows as below 0 or above 100. The max keeps a window one
        // frame wide from dividing by zero.
        if (w.arrow < 0)
            text += "-";
        else
            text += std::to_string(static_cast<int>(
                std::lround(100.0 * static_cast<double>(w.arrow - w.earliest) / std::max(w.Width() - 1, 1))));
    }
    return text.empty() ? "-" : text;
}
} // namespace

double RankCorrelationWithOrder(const std::vector<double>& values) {
    const size_t n = values.size();
    if (n < 2) return 0.0;
    std::vector<double> order(n);
    std::iota(order.begin(), order.end(), 1.0);
    const std::vector<double> a = Ranks(order), b = Ranks(values);
    const double ma = std::accumulate(a.begin(), a.end(), 0.0) / static_cast<double>(n);
    const double mb = std::accumulate(b.begin(), b.end(), 0.0) / static_cast<double>(n);
    double sab = 0.0, saa = 0.0, sbb = 0.0;
    for (size_t i = 0; i < n; ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    // When all values are equal their ranks have no spread; the result is then 0 instead of a
    // division by zero.
    return saa > 0.0 && sbb > 0.0 ? sab / std::sqrt(saa * sbb) : 0.0;
}

int RunLevelCheck(const RunOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    // Nothing of the game runs in this process: every play happens in a child, so forking stays safe.
    const int parallel = UsableCores();
    const std::vector<std::string> counted = RunInProcesses(
        1, 1,
        [&](int) {
            bool generates = false;
            const int size = CheckCatalogueSize(options, &generates);
            return std::to_string(size) + (generates ? " generates" : "");
        },
        [](int, const std::string&) {});
    // The child answers with text such as "12 generates"; stoi reads the leading number and stops
    // at the space. An empty answer counts as no catalogue.
    const int catalogue = counted[0].empty() ? -1 : std::stoi(counted[0]);
    const bool generates = counted[0].find("generates") != std::string::npos;
    if (catalogue <= 0) {
        std::cerr << "wobble-road: no level catalogue to check\n";
        return 2;
    }
    // Level indices first .. first + count - 1: the whole catalogue, or the range asked for.
    int first = 0, count = catalogue;
    // The options count levels from 1 and the code from 0: levels 3 to 5 give first = 2 and count
    // = 3. A range may run past the catalogue only if the scene generates levels.
    if (options.checkFirst > 0) {
        if (options.checkGenerated && (!generates || options.checkFirst <= catalogue))
            return UsageError("--generated",
                              "generated levels are numbers " + std::to_string(catalogue + 1) + " on" +
                                  (generates ? "" : ", and this scene's catalogue makes none"));
        if (!generates && options.checkLast > catalogue)
            return UsageError("--levels", "the catalogue has " + std::to_string(catalogue) + " levels");
        first = options.checkFirst - 1;
        count = options.checkLast - options.checkFirst + 1;
    }
    std::vector<LevelFairness> levels(static_cast<size_t>(count));
    bool good = true;
    int finished = 0;
    RunInProcesses(
        count, parallel, [&](int k) { return nlohmann::json(MeasureLevel(options, first + k)).dump(); },
        [&](int k, const std::string& text) {
            // Results are stored by job number k, so the order in which the children finish
            // doesn't matter.
            const int i = first + k;
            LevelFairness& f = levels[static_cast<size_t>(k)];
            // The number is set before parsing so that a level whose child returned nothing, or
            // unreadable text, is still reported under its own number.
            f.level = i;
            try {
                if (!text.empty()) f = nlohmann::json::parse(text).get<LevelFairness>();
            } catch (const nlohmann::json::exception&) {
                f.loaded = false;
            }
            // The relaxed window rule belongs to the catalogue's first level, not to the first
            // level of the range asked for.
            const std::string failure = f.Failure(i == 0);
            good &= failure.empty();
            std::printf(
                "[%2d/%d] level %2d: autoplay %s in %.1f s, windows %s, win rate %.0f%% / %.0f%%%s%s%s%s\n",
                ++finished, count, i + 1, f.autoplay.c_str(), f.seconds, Windows(f).c_str(),
                100.0 * f.winRate100, 100.0 * f.winRate167, f.Holes().empty() ? "" : ", holes: ",
                f.Holes().c_str(), failure.empty() ? "" : "  <-- FAILS: ", failure.c_str());
            std::fflush(stdout);
        });

    std::printf("\n| level | seconds | runners | taps | tap windows (frames) | arrow in window (%%) | "
                "+-8 frames | at arrows | tapping all the time | win 100 ms | win 167 ms | holes | verdict |\n");
    std::printf("|---:|---:|---:|---:|---|---|---|---|---|---:|---:|---|---|\n");
    std::vector<double> rates;
    int taps = 0, holed = 0;
    for (const LevelFairness& f : levels) {
        taps += static_cast<int>(f.windows.size());
        holed += f.HoleCount();
        const std::string failure = f.Failure(f.level == 0);
        const std::string holes = f.Holes();
        std::printf("| %d | %.1f | %d | %zu | %s | %s | %s | %s | %s | %.0f%% | %.0f%% | %s | %s |\n", f.level + 1,
                    f.seconds, f.runnersFinal, f.windows.size(), Windows(f).c_str(), ArrowPlaces(f).c_str(),
                    f.earlier8Wins && f.later8Wins ? "won" : "lost", f.atArrows.c_str(),
                    f.spamLoses ? "lost" : "won", 100.0 * f.winRate100, 100.0 * f.winRate167,
                    holes.empty() ? "-" : holes.c_str(), failure.empty() ? "ok" : failure.c_str());
        // The rates must be added in level order, since the correlation takes the position in this
        // list as the level number.
        rates.push_back(f.winRate167);
    }
    const double rho = RankCorrelationWithOrder(rates);
    // With fewer than three levels the trend isn't judged: two values can only correlate as -1, 0
    // or 1.
    const bool falling = count < 3 || rho <= MaxRankCorrelation;
    good &= falling;
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("\nwin rate at 167 ms against level order: Spearman %.2f (must be at most %.2f)%s\n", rho,
                MaxRankCorrelation, falling ? "" : "  <-- FAILS");
    std::printf("taps whose window has a hole of %d frames or more past its edge: %d of %d "
                "(shown, not a failure)\n",
                HoleMinRun, holed, taps);
    std::printf("%d levels checked in %.0f s on %d processes: %s\n", count, took, parallel,
                good ? "every level passes" : "some levels fail the check");

    if (!options.reportFile.empty()) {
        const nlohmann::json report = {{"levels", levels},
                                       {"rank_correlation_167ms", rho},
                                       {"max_rank_correlation", MaxRankCorrelation},
                                       {"min_window_frames", MinWindowFrames},
                                       {"hole_scan_frames", HoleScanFrames},
                                       {"hole_min_run", HoleMinRun},
                                       {"taps_with_holes", holed},
                                       {"jitter_plays", JitterPlays},
                                       {"passed", good},
                                       {"seconds", took}};
        // A dash sends the report to standard output as a single line after the table, whereas a
        // file gets indented JSON.
        if (options.reportFile == "-") {
            std::cout << report.dump() << std::endl;
            return good ? 0 : 1;
        }
        std::ofstream out(options.reportFile, std::ios::trunc);
        out << report.dump(1) << "\n";
        // An unwritable report gives status 1 even when every level passed.
        if (!out) {
            std::cerr << "wobble-road: cannot write " << options.reportFile << "\n";
            return 1;
        }
    }
    return good ? 0 : 1;
}
