#pragma once
#include <string>
#include <vector>

struct RunResult {
    int status;
    std::string output;
};

// Runs the game binary with the given arguments (no shell: the arguments go as they are) and returns its
// exit status and standard output, with standard error too when asked. With oneCore the child is pinned
// to the first core it may use, so the task scheduler sees a single thread.
RunResult RunBinary(std::vector<std::string> args, bool withStandardError = true, bool oneCore = false);
// The same, standard error included, with every file the child writes limited to `bytes`: writes past it
// fail with EFBIG ("File too large"), as on a full disk.
RunResult RunBinaryWithFileLimit(std::vector<std::string> args, unsigned long bytes);
// Runs the game binary in a window under a virtual X server (xvfb-run), standard error included, with
// `environment` (NAME=VALUE) added. The status is the game's own: xvfb-run's, which can fail on its own
// clean-up on a loaded machine, is not taken for it.
RunResult RunInWindow(std::vector<std::string> args, const std::vector<std::string>& environment = {});
