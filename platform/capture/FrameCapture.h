#pragma once
#include <filesystem>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "platform/scene/SceneService.h"

// What writes the finished frame to a PNG file: the renderer implements it.
class FrameWriter {
public:
    virtual ~FrameWriter() = default;
    // Writes the frame just drawn, at the screen's own resolution; false when it cannot.
    virtual bool WritePng(const std::filesystem::path& file) = 0;
};

// Saves the finished frame to PNG files under the data folder. Without a writer (headless runs) the
// requests are only recorded.
class FrameCapture : public SceneService {
public:
    struct Request {
        std::filesystem::path file; // absolute
        glm::ivec2 size;
        int64_t frame;
        bool written;
    };

    using SceneService::SceneService;

    void SetWriter(FrameWriter* writer) { _writer = writer; }
    // The screen's current size in pixels.
    glm::ivec2 ScreenSize() const;
    // Captures the finished frame to `relativePath` under the data folder (its folders are made as needed).
    // A path that is absolute or climbs out of the data folder is refused.
    bool Capture(const std::string& relativePath);
    const std::vector<Request>& Requests() const { return _requests; }

private:
    FrameWriter* _writer = nullptr;
    std::vector<Request> _requests;
};
