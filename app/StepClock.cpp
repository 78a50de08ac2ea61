#include "app/StepClock.h"

#include <algorithm>
#include <cmath>

void StepClock::Start(double now) {
    _origin = now;
    _done = 0;
}

int StepClock::Due(double now) {
    // A step begins at origin + k * step; the tiny allowance keeps a step that begins exactly now from
    // slipping to the next frame by a rounding.
    const int64_t begun = static_cast<int64_t>(std::floor((now - _origin) / _step + 1e-9)) + 1;
    int64_t due = std::max<int64_t>(begun - _done, 0);
    if (due > _max) {
        due = _max;
        _origin = now - static_cast<double>(_done + due - 1) * _step; // the last step run begins now
    }
    _done += due;
    return static_cast<int>(due);
}

double StepClock::UntilNext(double now) const {
    return std::max(_origin + static_cast<double>(_done) * _step - now, 0.0);
}
