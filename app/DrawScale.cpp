/*
 * Picks a render scale from measured frame times: FrameTook fills a window, takes its median and
 * moves the scale at most one step within the constructor's limits.
 */
#include "app/DrawScale.h"

#include <algorithm>

DrawScale::DrawScale(float devicePixelRatio) {
    const float ratio = devicePixelRatio > 0.0f ? devicePixelRatio : 1.0f;
    _max = std::min(ratio, Cap);
    _min = std::min(ratio, 1.0f);
    _scale = _max;
}

bool DrawScale::FrameTook(float seconds) {
    // Written as a negation so that NaN is rejected too.
    if (!(seconds > 0.0f) || seconds > StallSeconds) return false;
    _window[_count++] = seconds;
    _windowTime += seconds;
    // Slow frames are judged after a second, not after thirty of them.
    if (_count < WindowFrames && (_count < MinWindowFrames || _windowTime < WindowSeconds)) return false;
    const int count = _count;
    _count = 0;
    _windowTime = 0.0f;
    std::nth_element(_window, _window + count / 2, _window + count);
    const float median = _window[count / 2];
    const float before = _scale;
    if (median > Budget * LateFactor) {
        _roomWindows = 0;
        // From 2.0, one late window gives 1.6 and the next 1.28.
        _scale = std::max(_min, _scale * Step);
    } else if (median < Budget * RoomFactor && ++_roomWindows >= RoomWindowsToRaise) {
        _roomWindows = 0;
        _scale = std::min(_max, _scale / Step);
    } else if (median >= Budget * RoomFactor) {
        // Between the two thresholds the scale holds, but the row of windows with room starts
        // over.
        _roomWindows = 0;
    }
    return _scale != before;
}

int DrawScale::ShadowMapSize() const {
    return _scale >= 0.75f * _max ? 2048 : 1024;
}
