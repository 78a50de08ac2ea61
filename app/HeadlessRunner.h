#pragma once
#include "app/RunOptions.h"

// Loads the scene and runs it without a window, one fixed step per frame. Returns the exit status.
int RunHeadless(const RunOptions& options);
