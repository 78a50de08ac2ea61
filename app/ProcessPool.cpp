/*
 * Forks a child for each job and carries its text back through a file in a fresh temporary
 * directory, because a child's memory is gone once it exits. The parent fills the free slots,
 * waits for whichever child ends first, maps its pid back to the job index and reads that job's
 * file. Texts are stored by job index, so the result order does not depend on the finishing order.
 */
#include "app/ProcessPool.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sched.h>
#include <sstream>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

int UsableCores() {
#ifdef __EMSCRIPTEN__
    return 1; // the page runs on one thread and has no CPU affinity to ask
#else
    // A fixed cpu_set_t holds 1024 CPUs: grow the set until the kernel's mask fits.
    for (int cpus = 1024; cpus <= (1 << 20); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (!set) break;
        const size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set);
        const int got = ::sched_getaffinity(0, size, set);
        const int count = got == 0 ? CPU_COUNT_S(size, set) : 0;
        // errno is read before CPU_FREE, which could change it. Only EINVAL, a set smaller than
        // the kernel's mask, leads to another try at twice the size; other failures end at 1.
        const bool tooSmall = got != 0 && errno == EINVAL;
        CPU_FREE(set);
        if (count > 0) return count;
        if (!tooSmall) break;
    }
    return 1;
#endif
}

std::vector<std::string> RunInProcesses(int jobs, int parallel, const std::function<std::string(int)>& job,
                                        const std::function<void(int, const std::string&)>& done) {
    std::vector<std::string> texts(static_cast<size_t>(std::max(jobs, 0)));
    char dirName[] = "/tmp/wobble-road-jobs-XXXXXX";
    if (!mkdtemp(dirName)) return texts;
    const std::filesystem::path dir = dirName;
    auto file = [&](int i) { return dir / ("job-" + std::to_string(i) + ".txt"); };

    std::map<pid_t, int> running;
    int next = 0;
    if (parallel <= 0) parallel = UsableCores();
    std::fflush(nullptr); // buffered output must not be written again by the children
    while (next < jobs || !running.empty()) {
        while (next < jobs && static_cast<int>(running.size()) < parallel) {
            const pid_t pid = fork();
            if (pid == 0) {
                int status = 1;
                try {
                    const std::string text = job(next);
                    std::ofstream out(file(next), std::ios::trunc);
                    out << text;
                    // Closing flushes the text, so a failed open or a full disk shows in the
                    // stream state and the job counts as failed.
                    out.close();
                    status = out ? 0 : 1;
                } catch (...) {
                }
                std::fflush(nullptr);
                // _exit skips the exit handlers and static destructors inherited from the parent;
                // it does not flush stdio either, hence the fflush before it.
                _exit(status);
            }
            if (pid < 0) break; // no more processes now: wait for one to end
            // Only a successful fork advances next, so a refused job is tried again after a
            // running child ends.
            running[pid] = next++;
        }
        if (running.empty()) break; // cannot fork at all
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) break;
        const auto it = running.find(pid);
        if (it == running.end()) continue;
        const int i = it->second;
        running.erase(it);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            std::ifstream in(file(i));
            std::stringstream text;
            text << in.rdbuf();
            texts[static_cast<size_t>(i)] = text.str();
        }
        done(i, texts[static_cast<size_t>(i)]);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return texts;
}
