/*
 * Checks a requested path, writes the frame through the writer when there is one, and logs the
 * attempt in a list. Path checks come before anything touches the disk, and a refused path leaves
 * no entry in that list. A failed write does leave one, with its written flag false.
 */
#include "platform/capture/FrameCapture.h"

#include <spdlog/spdlog.h>
#include <system_error>

#include "platform/app/DataDir.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"

glm::ivec2 FrameCapture::ScreenSize() const {
    return GetScene().Service<Input>().ScreenSize();
}

bool FrameCapture::Capture(const std::string& relativePath) {
    // Normalising first folds inner climbs, so testing only the first part is enough:
    // "a/../../b.png" becomes "../b.png" and is refused, while "a/../b.png" becomes "b.png" and
    // passes.
    const std::filesystem::path relative = std::filesystem::path(relativePath).lexically_normal();
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") {
        spdlog::warn("screen capture: refused the path \"{}\" outside the data folder", relativePath);
        return false;
    }
    const std::filesystem::path file = DataDir::Get(GetScene()) / relative;
    // Nothing is written through a link in the data folder: a linked folder or file is refused.
    std::filesystem::path step = DataDir::Get(GetScene());
    for (const auto& part : relative) {
        step /= part;
        // A part that does not exist yet is no link, so folders still to be made get through.
        std::error_code error;
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(step, error))) {
            spdlog::warn("screen capture: refused {}, a link", step.string());
            return false;
        }
    }
    Request request{file, ScreenSize(), GetScene().GetTime().frameCount, false};
    if (_writer) {
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
        if (error)
            spdlog::warn("screen capture: cannot make {}: {}", file.parent_path().string(), error.message());
        request.written = !error && _writer->WritePng(file);
        if (!request.written) spdlog::warn("screen capture: cannot write {}", file.string());
    }
    const bool ok = request.written || !_writer;
    _requests.push_back(std::move(request));
    return ok;
}
