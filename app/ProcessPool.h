#pragma once
#include <functional>
#include <string>
#include <vector>

// The cores this process may run on (its CPU affinity, which taskset and container limits narrow), at
// least 1. The machine's core count would overcommit a pinned run.
int UsableCores();

// Runs jobs in child processes, at most `parallel` at a time (0 or less: one per usable core): each job runs
// in a fresh fork of this process (so games that keep global state never share it) and returns a text. Call
// it before this process starts any threads. `done` is called in the parent as each job finishes, in
// finishing order. Returns the texts in job order; a job whose process failed gives "".
std::vector<std::string> RunInProcesses(int jobs, int parallel, const std::function<std::string(int)>& job,
                                        const std::function<void(int, const std::string&)>& done);
