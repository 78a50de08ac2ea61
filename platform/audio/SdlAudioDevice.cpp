/*
 * Opens the default output and feeds it by queueing blocks. Start() may be called again after a
 * failure or once running, and Submit() uses the queue's length to decide whether to drop a block
 * or put silence in front of it.
 */
#include "platform/audio/SdlAudioDevice.h"

#include <SDL.h>
#include <vector>

SdlAudioDevice::~SdlAudioDevice() {
    if (_device) SDL_CloseAudioDevice(_device);
    if (_initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::Start(int sampleRate, std::string& error) {
    if (_device) return true;
    // Remembered even if opening fails, so a retry does not start the subsystem twice and the
    // destructor's single quit balances it.
    if (!_initialised) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        _initialised = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = nullptr; // queue mode: the game pushes blocks
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!_device) {
        error = SDL_GetError();
        return false;
    }
    // At 48000 Hz these are 2400 and 9600 samples.
    _lead = static_cast<size_t>(sampleRate) / 20;     // 50 ms
    _maxQueued = static_cast<size_t>(sampleRate) / 5; // 200 ms
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void SdlAudioDevice::Submit(const int16_t* samples, size_t count) {
    if (!_device || count == 0) return;
    const size_t queued = SDL_GetQueuedAudioSize(_device) / sizeof(int16_t);
    if (queued > _maxQueued) return;
    if (queued == 0) {
        const std::vector<int16_t> silence(_lead, 0);
        SDL_QueueAudio(_device, silence.data(), static_cast<Uint32>(silence.size() * sizeof(int16_t)));
    }
    SDL_QueueAudio(_device, samples, static_cast<Uint32>(count * sizeof(int16_t)));
}
