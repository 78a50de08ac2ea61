/*
 * Turns a ticked flag or a button press into a routine that waits for the end of the frame, then
 * names the capture from the prefix and the screen size.
 */
#include "devtools/ScreenCapturer.h"

#include "platform/capture/FrameCapture.h"
#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(ScreenCapturer) {
    type.Field("shoot", &ScreenCapturer::shoot);
    type.Field("prefix", &ScreenCapturer::prefix);
    type.Button("CaptureScreenshot", &ScreenCapturer::CaptureScreenshot);
}

namespace {
// Works through the text once, so "../a" becomes "___a", while a single dot is kept.
std::string SafeFilePart(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '/' || c == '\\' || c == '\0') {
            out += '_';
        } else if (c == '.' && i + 1 < text.size() && text[i + 1] == '.') {
            out += "__";
            // Skips the second dot of the pair, which has already been replaced.
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}
} // namespace

void ScreenCapturer::OnFrame() {
    if (!shoot) return;
    // Cleared first, so one tick gives one capture and not one per frame.
    shoot = false;
    CaptureScreenshot();
}

void ScreenCapturer::CaptureScreenshot() {
    StartRoutine(CaptureAtEndOfFrame());
}

std::string ScreenCapturer::FileName(int width, int height) const {
    return "ScreenShots/" + SafeFilePart(prefix) + "_" + std::to_string(width) + "x" +
           std::to_string(height) + ".png";
}

Routine ScreenCapturer::CaptureAtEndOfFrame() {
    co_await EndOfFrame();
    FrameCapture& capture = GetScene().Service<FrameCapture>();
    const glm::ivec2 size = capture.ScreenSize();
    capture.Capture(FileName(size.x, size.y));
}
