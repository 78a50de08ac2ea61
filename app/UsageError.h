#pragma once
#include <CLI/CLI.hpp>
#include <string>

// The exit status of a command-line usage error (as of a data file that cannot be loaded); a failure while
// running exits 1.
constexpr int UsageErrorStatus = 2;

// Prints "wobble-road[ COMMAND]: OPTION: PROBLEM" as one line on standard error; returns UsageErrorStatus.
int UsageError(const std::string& option, const std::string& problem, const std::string& command = "");
// Ends a parse that threw: --help prints the help of the command it was given to and returns 0; an error
// is said as one line naming the option (see UsageError).
int ExitAfterParse(const CLI::App& app, const CLI::ParseError& error);
