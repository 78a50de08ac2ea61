#pragma once
#include <CLI/CLI.hpp>
#include <cstdint>

// Command-line value checks with short messages: a whole number or a finite number within bounds.
CLI::Validator WholeNumberFrom(int64_t lowest, int64_t highest);
CLI::Validator NumberFrom(double lowest, double highest);
// A whole number from 0 to the largest 64-bit unsigned one (a seed): no sign, nothing that wraps.
CLI::Validator UnsignedWholeNumber();
