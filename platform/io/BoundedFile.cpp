/*
 * Checks a file through its open descriptor and reads it in a loop, up to the size seen at the
 * check. Failures after the open are gathered in one string, so the descriptor is closed before
 * they are thrown.
 */
#include "platform/io/BoundedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string SystemError(const std::string& what) {
    return what + " (" + std::strerror(errno) + ")";
}

// Whole multiples of 1 MiB print as MiB: 16777216 gives "16 MiB", 1000 gives "1000 bytes".
std::string SizeText(std::size_t bytes) {
    if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
    return std::to_string(bytes) + " bytes";
}
} // namespace

std::string ReadBoundedFile(const std::filesystem::path& file, std::size_t maxBytes) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw std::runtime_error(SystemError("cannot open the file"));
    struct stat st {};
    std::string problem;
    std::string text;
    // Querying the descriptor rather than the path means the file checked is the file read.
    if (::fstat(fd, &st) != 0)
        problem = SystemError("cannot read the file");
    else if (!S_ISREG(st.st_mode))
        problem = "not a regular file";
    else if (static_cast<std::size_t>(st.st_size) > maxBytes)
        problem = "larger than " + SizeText(maxBytes);
    else {
        text.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (problem.empty() && done < text.size()) {
            const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            // A signal interrupted the read before any data arrived, so it is retried.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) problem = SystemError("cannot read the file");
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        // Trims the unread tail if the file ended early.
        text.resize(done);
    }
    ::close(fd);
    if (!problem.empty()) throw std::runtime_error(problem);
    return text;
}
