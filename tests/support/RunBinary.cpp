/*
 * Runs the game binary as a child process and collects its output and exit status for the tests.
 * The public functions all go through Run, which forks, prepares the child, and reads a pipe until
 * it closes before waiting for the child. Status 126 means the child's setup failed, 127 that the
 * program could not be executed, and -1 that there was no pipe, no normal exit or no status line
 * from a windowed run.
 */
#include "support/RunBinary.h"

#include <array>
#include <csignal>
#include <cstdlib>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Picks from the cores the process is allowed, since core 0 may not be among them: with cores 2
// and 3 allowed it pins to 2. Call it only in the child, because a failed pin ends the process.
void PinToFirstCore() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &allowed))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    if (::sched_setaffinity(0, sizeof one, &one) != 0) ::_exit(126);
}

// Runs `program` (found on the PATH) with `args`, as RunBinary describes. `extraAsanOptions` are added to
// the child's ASAN_OPTIONS (later options win).
RunResult Run(const std::string& program, std::vector<std::string> args, bool withStandardError, bool oneCore,
              const rlimit* fileLimit, const std::string& extraAsanOptions = "",
              const std::vector<std::string>& environment = {}) {
    int out[2];
    if (::pipe(out) != 0) return {-1, "pipe failed"};
    const pid_t child = ::fork();
    // The child leaves this block only through exec or _exit, which skips the exit handlers and
    // stream buffers inherited from the test process.
    if (child == 0) {
        if (oneCore) PinToFirstCore();
        // By default SIGXFSZ would kill the child at the limit; ignored, the write fails with an
        // error the game can handle.
        if (fileLimit) {
            std::signal(SIGXFSZ, SIG_IGN); // stays ignored through exec
            if (::setrlimit(RLIMIT_FSIZE, fileLimit) != 0) ::_exit(126);
        }
        if (!extraAsanOptions.empty()) {
            const char* options = std::getenv("ASAN_OPTIONS");
            const std::string all =
                (options && *options ? std::string(options) + ":" : "") + extraAsanOptions;
            ::setenv("ASAN_OPTIONS", all.c_str(), 1);
        }
        // Comes after the ASAN_OPTIONS step, so an entry of that name replaces the combined value.
        for (const std::string& entry : environment)
            ::putenv(const_cast<char*>(entry.c_str())); // the copy lives until exec
        ::dup2(out[1], 1);
        if (withStandardError) ::dup2(out[1], 2);
        ::close(out[0]);
        ::close(out[1]);
        std::string name = program;
        std::vector<char*> argv{name.data()};
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execvp(name.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    std::array<char, 4096> buffer;
    ssize_t n;
    // Read to the end before waiting: a child blocked on a full pipe would never exit. The end
    // only arrives because the parent closed its own write end above.
    while ((n = ::read(out[0], buffer.data(), buffer.size())) > 0)
        text.append(buffer.data(), size_t(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

} // namespace

RunResult RunBinary(std::vector<std::string> args, bool withStandardError, bool oneCore) {
    return Run(WR_BINARY, std::move(args), withStandardError, oneCore, nullptr);
}

RunResult RunBinaryWithFileLimit(std::vector<std::string> args, unsigned long bytes) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit changes; the hard one keeps the value just read.
    limit.rlim_cur = bytes;
    return Run(WR_BINARY, std::move(args), true, false, &limit);
}

RunResult RunInWindow(std::vector<std::string> args, const std::vector<std::string>& environment) {
    // The game's status is written as the output's last line, then taken off it.
    static const std::string Mark = "game exit status ";
    // The binary becomes $0 and the caller's arguments "$@", so the shell does not split or expand
    // them.
    args.insert(args.begin(), {"-a", "-s", "-screen 0 1280x1024x24", "sh", "-c",
                               "\"$0\" \"$@\"; echo \"" + Mark + "$?\"", WR_BINARY});
    // Mesa leaks a little at unload: a sanitizer build must not count it.
    RunResult run = Run("xvfb-run", std::move(args), true, false, nullptr, "detect_leaks=0", environment);
    // Searches from the back, as the game could print the same words. A game killed by a signal
    // shows here as the shell's 128 plus the signal number.
    const size_t at = run.output.rfind(Mark);
    if (at == std::string::npos) return {-1, run.output};
    const int status = std::atoi(run.output.c_str() + at + Mark.size());
    run.output.erase(at);
    return {status, run.output};
}
