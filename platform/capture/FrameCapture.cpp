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
    const std::filesystem::path relative = std::filesystem::path(relativePath).lexically_normal();
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") {
        spdlog::warn("screen capture: refused the path \"{}\" outside the data folder", relativePath);
        return false;
    }
    const std::filesystem::path file = DataDir::Get() / relative;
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
