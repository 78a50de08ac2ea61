#pragma once
#include <vector>

#include "app/RunOptions.h"

// `wobble-road --check-levels`: measures every catalogue entry headless, one process per level spread
// over the cores: autoplay must win, no taps must lose, the recorded taps must replay to a win, also
// with every tap 8 frames earlier or later, and tapping at the arrows must win; tapping all the time must
// lose. After the first level each tap's window must be at least MinWindowFrames wide. Across the levels, the
// win rate under 167 ms of tap jitter must fall: Spearman's rank correlation of level number and win rate at
// most MaxRankCorrelation. Prints a table, writes JSON to `--report FILE`, and returns the exit status.
int RunLevelCheck(const RunOptions& options);

constexpr double MaxRankCorrelation = -0.6;
// Spearman's rank correlation of the values against their order (ties share their mean rank).
double RankCorrelationWithOrder(const std::vector<double>& values);
