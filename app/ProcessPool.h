#pragma once
#include <functional>
#include <string>
#include <vector>

// Runs jobs in child processes, at most `parallel` at a time: each job runs in a fresh fork of this
// process (so games that keep global state never share it) and returns a text. Call it before this
// process starts any threads. `done` is called in the parent as each job finishes, in finishing order.
// Returns the texts in job order; a job whose process failed gives "".
std::vector<std::string> RunInProcesses(int jobs, int parallel, const std::function<std::string(int)>& job,
                                        const std::function<void(int, const std::string&)>& done);
