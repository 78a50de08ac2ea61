#pragma once
#include "platform/haptics/Haptics.h"

struct _SDL_GameController;

// Rumble on the first game controller that offers it (SDL); nothing when there is none. Controllers
// plugged in later are picked up at the next request.
class SdlRumbleHaptics : public Haptics {
public:
    SdlRumbleHaptics();
    ~SdlRumbleHaptics() override;
    SdlRumbleHaptics(const SdlRumbleHaptics&) = delete;
    SdlRumbleHaptics& operator=(const SdlRumbleHaptics&) = delete;

    void Vibrate(int64_t milliseconds) override;
    bool HasDevice() const { return _controller != nullptr; }

private:
    void OpenDevice();

    bool _initialised = false;
    _SDL_GameController* _controller = nullptr;
};
