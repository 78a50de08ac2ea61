#pragma once

// How many drawn pixels the page gives each CSS pixel: it starts near two (phones report 2.6 and more,
// and pay for every pixel), goes down a step when frames keep running late and up a step when they
// have kept room for a while, never below one CSS pixel. The shadow map follows it.
class DrawScale {
public:
    static constexpr float Cap = 2.0f;
    static constexpr int WindowFrames = 30;   // frames judged together at most...
    static constexpr int MinWindowFrames = 5; // ... and at least, once they took WindowSeconds
    static constexpr float WindowSeconds = 1.0f;
    static constexpr float StallSeconds = 2.0f;  // a longer gap is a pause, not a frame
    static constexpr float Budget = 1.0f / 60;   // a frame's time at 60 frames a second
    static constexpr float LateFactor = 1.25f;   // a window whose median is above this is late
    static constexpr float RoomFactor = 1.1f;    // ... and below this has room
    static constexpr int RoomWindowsToRaise = 4; // windows with room in a row before a step up
    static constexpr float Step = 0.8f;          // a step down multiplies by this, a step up divides

    explicit DrawScale(float devicePixelRatio);

    // The time since the last frame; stalls (hidden tab, breakpoint) are ignored. True when the scale
    // changed.
    bool FrameTook(float seconds);

    float Scale() const { return _scale; }
    float Max() const { return _max; }
    float Min() const { return _min; }
    int ShadowMapSize() const;

private:
    float _max, _min, _scale;
    float _window[WindowFrames] = {};
    int _count = 0;
    float _windowTime = 0.0f;
    int _roomWindows = 0;
};
