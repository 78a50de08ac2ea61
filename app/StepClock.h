#pragma once
#include <cstdint>

// Paces a windowed run's simulation in fixed steps of real time, as a headless run steps them one per
// frame: each shown frame runs the steps that have come due since the last one (a step is due when its
// span of real time begins) and draws only the last. Steps are counted from the start, so rounding never
// drifts. After a hitch of more than maxSteps steps the rest of the missed time is dropped: the game
// slows down for that moment instead of racing to catch up.
class StepClock {
public:
    StepClock(double stepSeconds, int maxSteps) : _step(stepSeconds), _max(maxSteps) {}
    // Starts counting at `now`, in seconds of any steady clock: the first step is due at once.
    void Start(double now);
    // The steps due at `now` (0 to maxSteps); they count as run.
    int Due(double now);
    // Seconds from `now` until the next step comes due (0 when one is due already).
    double UntilNext(double now) const;

private:
    double _step;
    int _max;
    double _origin = 0.0;
    int64_t _done = 0;
};
