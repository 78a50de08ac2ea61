/*
 * Measures how much timing error a level forgives by playing it many times with altered taps.
 * MeasureLevel records an autoplay run, then replays its button presses with the taps moved
 * singly, moved together, jittered at random or replaced by steady tapping. Each step relies on
 * the earlier ones, so it returns early when autoplay or its exact replay does not win, leaving
 * the remaining fields at their defaults. Failure reads the record in the same order to name the
 * first problem, and the JSON functions carry it between processes and into reports.
 */
#include "app/LevelFairness.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>

#include "app/CheckPlay.h"

namespace {
constexpr double FramesPerSecond = 60.0;

// Replays the recorded presses with the given taps; true when the level is won.
struct Replayer {
    const RunOptions& options;
    int level;
    std::vector<std::string> presses;

    // A play that cannot be started counts as a loss. Only the taps differ between calls; the
    // button presses keep their recorded frames.
    bool Wins(const std::vector<int64_t>& taps) const {
        CheckInput input;
        input.taps = taps;
        input.presses = presses;
        CheckResult result;
        return PlayCheck(options, level, input, result) && result.Won();
    }
};

// A standard normal deviate by Box-Muller from a fixed generator, so the figures reproduce anywhere.
double Gaussian(std::mt19937_64& rng) {
    constexpr double Two64 = 18446744073709551616.0;
    // The added 1 keeps u1 above zero, where the logarithm would be infinite. u2 may be zero
    // because it only sets the angle.
    const double u1 = (static_cast<double>(rng()) + 1.0) / (Two64 + 2.0);
    const double u2 = static_cast<double>(rng()) / Two64;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

double JitterWinRate(const Replayer& replay, const std::vector<int64_t>& taps, double sigmaMs,
                     uint64_t seed) {
    std::mt19937_64 rng(seed);
    // At 60 frames a second, 100 ms is 6 frames and 167 ms about 10.
    const double sigmaFrames = sigmaMs / 1000.0 * FramesPerSecond;
    int won = 0;
    for (int i = 0; i < JitterPlays; ++i) {
        std::vector<int64_t> moved;
        for (int64_t t : taps)
            moved.push_back(t + static_cast<int64_t>(std::lround(Gaussian(rng) * sigmaFrames)));
        // Each tap moves by its own draw and can overtake its neighbour, so the list is put back
        // in frame order. Taps pushed before frame 0 are dropped by PlayCheck.
        std::sort(moved.begin(), moved.end());
        won += replay.Wins(moved) ? 1 : 0;
    }
    return static_cast<double>(won) / JitterPlays;
}

// Moves tap k alone, first earlier and then later, while the others stay at their recorded frames.
// With a tap at 300 that still wins at 296 and first loses at 295, d ends at 5 and earliest
// becomes 296.
TapWindow ScanWindow(const Replayer& replay, const std::vector<int64_t>& taps, size_t k) {
    TapWindow w;
    w.tap = w.earliest = w.latest = taps[k];
    for (int side : {-1, 1}) {
        int d = 1;
        for (; d <= WindowScanLimit; ++d) {
            std::vector<int64_t> moved = taps;
            moved[k] = taps[k] + side * d;
            if (!replay.Wins(moved)) break;
        }
        if (d > WindowScanLimit) w.capped = true;
        (side < 0 ? w.earliest : w.latest) = taps[k] + side * (d - 1);
        // Past the first loss, taps that win again would make the window's edge a matter of chance.
        const int scanEnd = std::min(d + HoleScanFrames, WindowScanLimit);
        int runStart = 0, run = 0;
        // Starts beyond the known loss at d. On a capped side d is already past the limit, so this
        // loop does not run.
        for (int e = d + 1; e <= scanEnd; ++e) {
            std::vector<int64_t> moved = taps;
            moved[k] = taps[k] + side * e;
            if (!replay.Wins(moved)) {
                run = 0;
                continue;
            }
            if (run++ == 0) runStart = e;
            // Equal runs do not replace the stored one, so the earlier side keeps a tie. After a
            // loss at +5 and wins at +8 and +9, the record reads loses 5, wins 8, run 2.
            if (run > w.holeRun) { // the longest run on either side is kept
                w.holeRun = run;
                w.holeLoses = side * d;
                w.holeWins = side * runStart;
            }
            // Each extra offset costs a whole play, so the scan ends once the run is long enough
            // to count. If the early side got there, the late side stops at its first win.
            if (w.holeRun >= HoleMinRun) break;
        }
    }
    return w;
}

std::vector<int64_t> Shifted(const std::vector<int64_t>& taps, int64_t by) {
    std::vector<int64_t> moved;
    for (int64_t t : taps)
        moved.push_back(t + by);
    return moved;
}
} // namespace

LevelFairness MeasureLevel(const RunOptions& options, int level) {
    LevelFairness f;
    f.level = level;
    CheckInput autoInput;
    autoInput.autoplay = true;
    CheckResult played, idle, arrows;
    CheckInput arrowInput;
    arrowInput.tapAtArrows = true;
    // The empty input still gets PlayCheck's default play press, so the idle run starts the level
    // and then leaves the road alone.
    if (!PlayCheck(options, level, autoInput, played) || !PlayCheck(options, level, CheckInput{}, idle) ||
        !PlayCheck(options, level, arrowInput, arrows))
        return f;
    f.loaded = true;
    f.autoplay = played.outcome;
    f.levelTemplate = played.levelTemplate;
    f.withoutTaps = idle.outcome;
    f.atArrows = arrows.outcome;
    f.seconds = played.seconds;
    f.runnersFinal = played.runnersFinal;
    f.runnersMax = played.runnersMax;
    if (!played.Won()) return f;

    const Replayer replay{options, level, played.presses};
    const std::vector<int64_t>& taps = played.taps;
    // Replaying the taps unmoved comes first: only if that wins can a later loss be put down to
    // the shift.
    f.replayWins = replay.Wins(taps);
    if (!f.replayWins) return f;
    for (size_t k = 0; k < taps.size(); ++k) {
        TapWindow w = ScanWindow(replay, taps, k);
        // Pairs the k-th tap with the k-th marker in road order; a tap beyond the last marker
        // keeps the default arrow values.
        if (k < played.arrowFrames.size()) {
            w.arrow = played.arrowFrames[k];
            w.arrowSpeed = played.arrowSpeeds[k];
        }
        f.windows.push_back(w);
    }
    f.earlier8Wins = replay.Wins(Shifted(taps, -8));
    f.later8Wins = replay.Wins(Shifted(taps, 8));
    f.spamLoses = true;
    // These are 12, 6 and 3 taps a second, and all three have to lose. Tapping runs 600 frames,
    // ten seconds, past the end of the autoplay run, since these plays may last longer.
    for (int every : {5, 10, 20}) {
        std::vector<int64_t> spam;
        for (int64_t t = 20; t <= played.frames + 600; t += every)
            spam.push_back(t);
        f.spamLoses &= !replay.Wins(spam);
    }
    f.jitterPlays = JitterPlays;
    // The seed depends only on the level and the jitter strength, so a repeated check draws the
    // same shifts. Index 2 uses the base plus 2100 and plus 2167.
    const uint64_t seed = 0x5eed0000u + static_cast<uint64_t>(level) * 1000u;
    f.winRate100 = JitterWinRate(replay, taps, 100.0, seed + 100);
    f.winRate167 = JitterWinRate(replay, taps, 167.0, seed + 167);
    return f;
}

int LevelFairness::NarrowestWindow() const {
    // Zero means no window seen yet, and is also the answer for a level without taps.
    int narrowest = 0;
    for (const TapWindow& w : windows)
        narrowest = narrowest == 0 ? w.Width() : std::min(narrowest, w.Width());
    return narrowest;
}

bool TapWindow::HasHole() const {
    return holeRun >= HoleMinRun;
}

std::string TapWindow::HoleText() const {
    std::string text = "loses " + std::to_string(holeLoses) + ", wins " + std::to_string(holeWins);
    // The far end lies further from the tap, so the sign decides the direction: wins from -8 with
    // a run of 2 reads "-8 to -9", from 8 with a run of 3 "8 to 10".
    if (holeRun > 1) text += " to " + std::to_string(holeWins + (holeWins < 0 ? 1 - holeRun : holeRun - 1));
    return text;
}

int LevelFairness::HoleCount() const {
    return static_cast<int>(
        std::count_if(windows.begin(), windows.end(), [](const TapWindow& w) { return w.HasHole(); }));
}

std::string LevelFairness::Holes() const {
    std::string text;
    for (size_t k = 0; k < windows.size(); ++k) {
        const TapWindow& w = windows[k];
        // Zero means no later wins were found. Runs shorter than HoleMinRun are listed too, so
        // this text can be non-empty while HoleCount is 0.
        if (w.holeWins == 0) continue;
        text += (text.empty() ? "" : ", ") + std::string("tap ") + std::to_string(k + 1) + " " + w.HoleText();
    }
    return text;
}

std::string LevelFairness::Failure(bool first) const {
    if (!loaded) return "cannot be played";
    if (autoplay != "won") return "autoplay does not win";
    if (withoutTaps == "won") return "won without taps";
    if (!replayWins) return "the recorded taps do not replay to a win";
    if (atArrows != "won") return "tapping at the arrows does not win";
    for (size_t k = 0; k < windows.size(); ++k) {
        const TapWindow& w = windows[k];
        const std::string tap = "tap " + std::to_string(k + 1);
        // The first level is excused from the width rule alone; its arrows still have to lie
        // inside their windows.
        if (!first && w.Width() < MinWindowFrames)
            return tap + ": window of " + std::to_string(w.Width()) + " frames";
        if (!w.ArrowInside()) return tap + ": the arrow is outside the window";
    }
    if (!earlier8Wins) return "every tap 8 frames earlier loses";
    if (!later8Wins) return "every tap 8 frames later loses";
    if (!spamLoses) return "tapping all the time wins";
    return "";
}

void to_json(nlohmann::json& j, const TapWindow& w) {
    j = {{"tap", w.tap},
         {"earliest", w.earliest},
         {"latest", w.latest},
         {"width", w.Width()},
         {"capped", w.capped},
         {"arrow", w.arrow},
         {"arrow_speed", w.arrowSpeed},
         {"hole_loses", w.holeLoses},
         {"hole_wins", w.holeWins},
         {"hole_run", w.holeRun}};
}

void from_json(const nlohmann::json& j, TapWindow& w) {
    w.tap = j.at("tap");
    w.earliest = j.at("earliest");
    w.latest = j.at("latest");
    w.capped = j.at("capped");
    w.arrow = j.at("arrow");
    w.arrowSpeed = j.value("arrow_speed", 0.0f);
    w.holeLoses = j.value("hole_loses", int64_t{0});
    w.holeWins = j.value("hole_wins", int64_t{0});
    // Data without a run length but with a winning offset counts as a run of one, so hole_wins has
    // to be read first.
    w.holeRun = j.value("hole_run", w.holeWins != 0 ? 1 : 0);
}

// The level is written counting from 1 and turned back into an index on reading. Seconds are
// rounded to tenths, so 41.27 arrives as 41.3.
void to_json(nlohmann::json& j, const LevelFairness& f) {
    j = {{"level", f.level + 1},
         {"template", f.levelTemplate},
         {"loaded", f.loaded},
         {"autoplay", f.autoplay},
         {"without_taps", f.withoutTaps},
         {"replay_wins", f.replayWins},
         {"at_arrows", f.atArrows},
         {"seconds", std::round(f.seconds * 10.0) / 10.0},
         {"runners_final", f.runnersFinal},
         {"runners_max", f.runnersMax},
         {"windows", f.windows},
         {"earlier_8_wins", f.earlier8Wins},
         {"later_8_wins", f.later8Wins},
         {"spam_loses", f.spamLoses},
         {"jitter_plays", f.jitterPlays},
         {"win_rate_100ms", f.winRate100},
         {"win_rate_167ms", f.winRate167}};
}

// A missing key read with at() throws, which RunLevelCheck catches and reports as a level that
// cannot be played. Keys read with value() may be absent.
void from_json(const nlohmann::json& j, LevelFairness& f) {
    f.level = j.at("level").get<int>() - 1;
    f.levelTemplate = j.value("template", "");
    f.loaded = j.at("loaded");
    f.autoplay = j.at("autoplay");
    f.withoutTaps = j.at("without_taps");
    f.replayWins = j.at("replay_wins");
    f.atArrows = j.at("at_arrows");
    f.seconds = j.at("seconds");
    f.runnersFinal = j.at("runners_final");
    f.runnersMax = j.at("runners_max");
    f.windows = j.at("windows").get<std::vector<TapWindow>>();
    f.earlier8Wins = j.at("earlier_8_wins");
    f.later8Wins = j.at("later_8_wins");
    f.spamLoses = j.value("spam_loses", false);
    f.jitterPlays = j.at("jitter_plays");
    f.winRate100 = j.at("win_rate_100ms");
    f.winRate167 = j.at("win_rate_167ms");
}
