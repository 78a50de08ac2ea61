#pragma once
#include "app/RunOptions.h"

// `wobble-road --check-levels`: plays every catalogue entry headless, once with autoplay and once with
// no taps, prints a table and fails when a level is not won by autoplay or is won without taps.
int RunLevelCheck(const RunOptions& options);
