#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "app/RunOptions.h"

// How fair one level's taps are, measured by replaying the autoplayer's recorded taps headless.
struct TapWindow {
    int64_t tap = 0;      // the autoplayer's frame
    int64_t earliest = 0; // the range of frames in which this tap alone can move and the level is still won
    int64_t latest = 0;
    bool capped = false;     // the scan stopped at its limit before finding a loss on a side
    int64_t arrow = -1;      // the frame at which the crowd's centre reached this marker's arrow (-1: never)
    float arrowSpeed = 0.0f; // road units per frame as the crowd reached the arrow
    // Past the frame that first loses on a side, the longest run of frames that win again: where it starts
    // and how long it is (frames relative to the tap; 0 = none within HoleScanFrames of the window's ends).
    int64_t holeLoses = 0;
    int64_t holeWins = 0;
    int holeRun = 0;
    // A run of HoleMinRun or more winning frames past a loss is a hole a player could hit: a tap there wins
    // where a tap nearer the middle loses. Shown, not yet a failure: near a window's edge only a few runners
    // come through the turn and which ones is chaos, so almost every level's edges are ragged this way.
    bool HasHole() const;
    std::string HoleText() const; // "loses 7, wins 8 to 12"

    int Width() const { return static_cast<int>(latest - earliest + 1); }
    bool ArrowInside() const { return arrow >= earliest && arrow <= latest; }
};

struct LevelFairness {
    int level = 0;
    bool loaded = false;
    std::string levelTemplate; // the level's asset path
    std::string autoplay;      // outcome of the autoplayer's play
    std::string withoutTaps;
    bool replayWins = false; // the recorded taps replayed unchanged
    std::string atArrows;    // outcome of a play that taps when the crowd reaches each arrow
    double seconds = 0.0;
    int runnersFinal = 0;
    int runnersMax = 0;
    std::vector<TapWindow> windows;
    bool earlier8Wins = false; // every tap 8 frames earlier
    bool later8Wins = false;   // every tap 8 frames later
    bool spamLoses = false;    // a tap every 5, 10 and 20 frames loses: one tap counts per marker
    int jitterPlays = 0;
    double winRate100 = 0.0; // share of jittered replays won, Gaussian jitter of 100 ms per tap
    double winRate167 = 0.0;

    int NarrowestWindow() const;
    // Why the level fails the fairness rules ("" when it passes). `first` relaxes the window rule.
    std::string Failure(bool first) const;
    // The runs of winning frames found past the windows' edges ("" when none).
    std::string Holes() const;
    int HoleCount() const; // windows with a hole of HoleMinRun frames or more
};

// Frame-exact scan limit for a window side, jittered replays per jitter size, and the window rule.
constexpr int WindowScanLimit = 60;
constexpr int JitterPlays = 40;
constexpr int MinWindowFrames = 18;
// How far past each end of a window the scan looks for frames that win again (a window with holes).
constexpr int HoleScanFrames = 12;
// The shortest run of winning frames past a loss that counts as a hole (3 frames: 50 ms).
constexpr int HoleMinRun = 3;

// Plays one level as many times as the measurements need (in this process).
LevelFairness MeasureLevel(const RunOptions& options, int level);

void to_json(nlohmann::json& j, const TapWindow& w);
void from_json(const nlohmann::json& j, TapWindow& w);
void to_json(nlohmann::json& j, const LevelFairness& f);
void from_json(const nlohmann::json& j, LevelFairness& f);
