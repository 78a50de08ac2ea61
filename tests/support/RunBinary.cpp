#include "support/RunBinary.h"

#include <array>
#include <sys/wait.h>
#include <unistd.h>

RunResult RunBinary(std::vector<std::string> args, bool withStandardError) {
    int out[2];
    if (::pipe(out) != 0) return {-1, "pipe failed"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        if (withStandardError) ::dup2(out[1], 2);
        ::close(out[0]);
        ::close(out[1]);
        static std::string binary = WR_BINARY;
        std::vector<char*> argv{binary.data()};
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    std::array<char, 4096> buffer;
    ssize_t n;
    while ((n = ::read(out[0], buffer.data(), buffer.size())) > 0)
        text.append(buffer.data(), size_t(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}
