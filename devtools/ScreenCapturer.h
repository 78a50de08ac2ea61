#pragma once
#include <string>

#include "platform/data/Reflection.h"

// Saves the finished frame as "ScreenShots/<prefix>_<width>x<height>.png" under the data folder when
// `shoot` is ticked. Path separators and ".." in the prefix are replaced by "_", so a capture always
// stays inside that folder.
class ScreenCapturer : public Component {
    WR_COMPONENT(ScreenCapturer)

    bool shoot = false;
    std::string prefix;

    void OnFrame() override;

    void CaptureScreenshot();
    // The file name for a screen of the given size, relative to the data folder.
    std::string FileName(int width, int height) const;

private:
    Routine CaptureAtEndOfFrame();
};
