/*
 * Encodes pixels into a temporary file through a callback and renames it over the target only once
 * encoding, writing and closing have all succeeded.
 */
#include "platform/render/PngFile.h"

#include <fcntl.h>
#include <stb_image_write.h>
#include <system_error>
#include <unistd.h>

bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<unsigned char>& rgba) {
    // The cast comes first so that the product is computed in size_t, not int. A 2 x 2 image needs
    // 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4) return false;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Write beside the target and rename, so a reader never sees half a file.
    const std::filesystem::path temp = file.string() + ".part";
    // The part file is created fresh, never through a link left in its place.
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct Sink {
        int fd;
        bool ok = true;
    } sink{fd};
    // The encoder's callback returns nothing, so a failed write is remembered in the sink and
    // later chunks are skipped. One write may take fewer bytes than asked, hence the loop.
    auto write = [](void* context, void* data, int size) {
        auto& s = *static_cast<Sink*>(context);
        const char* bytes = static_cast<const char*>(data);
        for (int done = 0; s.ok && done < size;) {
            const ssize_t n = ::write(s.fd, bytes + done, static_cast<size_t>(size - done));
            if (n <= 0)
                s.ok = false;
            else
                done += static_cast<int>(n);
        }
    };
    const bool encoded = stbi_write_png_to_func(write, &sink, width, height, 4, rgba.data(), width * 4) != 0;
    const bool closed = ::close(fd) == 0;
    // Closing can still report a write error, so it counts too.
    if (!encoded || !sink.ok || !closed) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, file, ec);
    if (!ec) return true;
    std::filesystem::remove(temp, ec);
    return false;
}
