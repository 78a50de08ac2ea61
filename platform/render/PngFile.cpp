#include "platform/render/PngFile.h"

#include <stb_image_write.h>
#include <system_error>

bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<unsigned char>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4) return false;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Write beside the target and rename, so a reader never sees half a file.
    const std::filesystem::path temp = file.string() + ".part";
    if (!stbi_write_png(temp.c_str(), width, height, 4, rgba.data(), width * 4)) return false;
    std::filesystem::rename(temp, file, ec);
    if (!ec) return true;
    std::filesystem::remove(temp, ec);
    return false;
}
