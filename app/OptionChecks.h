#pragma once
#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <vector>

// Command-line value checks with short messages: a whole number or a finite number within bounds.
CLI::Validator WholeNumberFrom(int64_t lowest, int64_t highest);
CLI::Validator NumberFrom(double lowest, double highest);
// A whole number from 0 to the largest 64-bit unsigned one (a seed): no sign, nothing that wraps.
CLI::Validator UnsignedWholeNumber();
// An existing file (not a folder).
CLI::Validator ExistingFile();
// One of the given words.
CLI::Validator OneOf(std::vector<std::string> words);
// A window size, WxH.
CLI::Validator WindowSize();
// Level numbers A-B (or A alone), from 1, A <= B.
CLI::Validator LevelRange();
// A button press, NAME@FRAME.
CLI::Validator Press();
