/*
 * Turns a duration into full-strength rumble on one SDL controller that stays open between
 * requests. Each positive request first drops a controller that was unplugged, then searches again
 * if none is held.
 */
#include "platform/haptics/SdlRumbleHaptics.h"

#include <SDL.h>
#include <algorithm>

SdlRumbleHaptics::SdlRumbleHaptics() {
    _initialised = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    OpenDevice();
}

SdlRumbleHaptics::~SdlRumbleHaptics() {
    // The controller is closed before the subsystem it belongs to shuts down.
    if (_controller) SDL_GameControllerClose(_controller);
    if (_initialised) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlRumbleHaptics::OpenDevice() {
    if (!_initialised || _controller) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* controller = SDL_GameControllerOpen(i);
        if (!controller) continue;
        if (SDL_GameControllerHasRumble(controller)) {
            _controller = controller;
            return;
        }
        SDL_GameControllerClose(controller);
    }
}

void SdlRumbleHaptics::Vibrate(int64_t milliseconds) {
    if (milliseconds <= 0) return;
    if (_controller && !SDL_GameControllerGetAttached(_controller)) {
        SDL_GameControllerClose(_controller);
        _controller = nullptr;
    }
    OpenDevice();
    if (!_controller) return;
    // Clamped before the narrowing cast: 4294967297 would otherwise wrap to 1 ms.
    const auto ms = static_cast<Uint32>(std::min<int64_t>(milliseconds, 60000));
    SDL_GameControllerRumble(_controller, 0xFFFF, 0xFFFF, ms);
}
