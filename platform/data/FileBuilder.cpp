#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/data/FileBuilder.h"

namespace DataDetail {
namespace {
// Data files are small; anything bigger is not one of ours (or is a device that never ends).
constexpr off_t MaxFileBytes = 16 * 1024 * 1024;
// Arrays and objects nested deeper than any data file needs.
constexpr int MaxNesting = 200;

std::string ReadWhole(const std::filesystem::path& file, const std::string& shownName) {
    // Non-blocking, so a FIFO in the file's place cannot hang the open; only regular files are read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw LoadError(shownName + ": cannot open the file (" + std::strerror(errno) + ")");
    struct stat st {};
    std::string text;
    std::string problem;
    if (::fstat(fd, &st) != 0)
        problem = std::string("cannot read the file (") + std::strerror(errno) + ")";
    else if (!S_ISREG(st.st_mode))
        problem = "not a regular file";
    else if (st.st_size > MaxFileBytes)
        problem = "larger than " + std::to_string(MaxFileBytes / (1024 * 1024)) + " MiB";
    else {
        text.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        text.resize(done); // a file that shrank while read: parse what was there
    }
    ::close(fd);
    if (!problem.empty()) throw LoadError(shownName + ": " + problem);
    return text;
}
} // namespace

Json ParseFile(const std::filesystem::path& file, const std::string& shownName) {
    const std::string text = ReadWhole(file, shownName);
    const Json::parser_callback_t limitDepth = [&shownName](int depth, Json::parse_event_t, Json&) {
        if (depth > MaxNesting)
            throw LoadError(shownName + ": nested deeper than " + std::to_string(MaxNesting) + " levels");
        return true;
    };
    try {
        return Json::parse(text, limitDepth);
    } catch (const Json::parse_error& e) {
        throw LoadError(shownName + ": syntax error at byte " + std::to_string(e.byte) + ": " + e.what());
    } catch (const Json::exception& e) {
        // Numbers beyond a double (1e400) and the like.
        throw LoadError(shownName + ": " + e.what());
    }
}
} // namespace DataDetail
