#pragma once
#include "platform/haptics/Haptics.h"

// The browser's vibration call (navigator.vibrate) through the page, which knows whether the browser
// has one; nothing where it does not. Only in the web build.
class WebHaptics : public Haptics {
public:
    void Vibrate(int64_t milliseconds) override;
};
