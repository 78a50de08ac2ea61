#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/ProcessPool.h"

namespace {

// Runs `check` in a child pinned to the first `cores` CPUs this process may use; the child's exit
// status is the number of failed expectations.
int InChildOnCores(int cores, int (*check)(int)) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        cpu_set_t pinned;
        CPU_ZERO(&pinned);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &pinned);
                ++taken;
            }
        if (::sched_setaffinity(0, sizeof pinned, &pinned) != 0) ::_exit(100);
        ::_exit(check(cores));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProcessPoolTest, UsableCoresFollowTheAffinityNotTheMachine) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_EQ(UsableCores(), CPU_COUNT(&allowed));
    EXPECT_EQ(InChildOnCores(1, [](int cores) { return UsableCores() == cores ? 0 : 1; }), 0);
    if (CPU_COUNT(&allowed) >= 2) {
        EXPECT_EQ(InChildOnCores(2, [](int cores) { return UsableCores() == cores ? 0 : 1; }), 0);
    }
}

TEST(ProcessPoolTest, JobsRunInChildrenAndTheirTextsComeBackInJobOrder) {
    // Parallel 0 means one process per usable core: on one core the jobs still all run.
    const int failures = InChildOnCores(1, [](int) {
        std::vector<int> finished;
        const auto texts = RunInProcesses(
            5, 0,
            [](int i) {
                if (i == 3) ::_exit(1); // a failed process gives ""
                return "job " + std::to_string(i) + " in " + std::to_string(::getpid());
            },
            [&](int i, const std::string&) { finished.push_back(i); });
        int bad = texts.size() == 5 && finished.size() == 5 ? 0 : 1;
        for (int i = 0; i < 5 && !bad; ++i) {
            const std::string prefix = "job " + std::to_string(i) + " in ";
            if (i == 3 ? !texts[3].empty() : texts[size_t(i)].rfind(prefix, 0) != 0) ++bad;
            if (i != 3 && texts[size_t(i)] == prefix + std::to_string(::getpid())) ++bad; // ran here
        }
        return bad;
    });
    EXPECT_EQ(failures, 0);
}

} // namespace
