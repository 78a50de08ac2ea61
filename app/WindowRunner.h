#pragma once
#include <string>

#include "app/RunOptions.h"

// Reads "WxH" (both 1..16384); false when malformed.
bool ParseWindowSize(const std::string& text, int& width, int& height);

// Opens the window and plays the scene until it is closed (or --frames / --seconds run out).
// Returns the exit status.
int RunWindowed(const RunOptions& options);
