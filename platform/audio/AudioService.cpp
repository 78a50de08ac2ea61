/*
 * Mixes one block of samples at the end of each frame and passes it to the recording and the
 * device. Loading and playing do nothing until one of them is attached.
 */
#include "platform/audio/AudioService.h"

#include <spdlog/spdlog.h>

#include "platform/data/Prefab.h"
#include "platform/scene/Scene.h"

AudioService::AudioService(Scene& scene) : SceneService(scene) {
    _mixer.SetVoiceLimits(16, 4);
}

AudioService::~AudioService() {
    FinishRecording();
}

void AudioService::AttachDevice(std::unique_ptr<AudioDevice> device) {
    _device = std::move(device);
}

bool AudioService::RecordTo(const std::filesystem::path& file, std::string& error) {
    return _recording.Open(file, SampleRate, error);
}

bool AudioService::FinishRecording() {
    return _recording.Close();
}

AudioService::ClipId AudioService::Load(const std::string& assetPath) {
    // Not remembered, so the same clip can still load once a device or recording is there.
    if (!IsActive()) return -1;
    if (auto it = _loaded.find(assetPath); it != _loaded.end()) return it->second;
    auto clip = std::make_shared<SoundClip>();
    std::string error;
    ClipId id = -1;
    if (ReadWav(Assets::Root(GetScene()) / assetPath, SampleRate, *clip, error))
        id = _mixer.AddClip(std::move(clip));
    else
        spdlog::warn("sound {} not loaded: {}", assetPath, error);
    // A failed load is stored as -1 too, so the file isn't read or warned about again.
    _loaded.emplace(assetPath, id);
    return id;
}

void AudioService::Play(ClipId clip, float gain, float pitch) {
    if (IsActive()) _mixer.Play(clip, gain, pitch);
}

void AudioService::PlayMusic(ClipId clip, float gain) {
    if (IsActive()) _mixer.PlayLoop(clip, gain);
}

void AudioService::OnEndOfFrame() {
    if (!IsActive()) return;
    // At 144 frames a second about 333.33 samples fall due: 333 are mixed and the fraction is
    // carried, so roughly every third frame mixes 334 and the sound keeps pace with the clock.
    _due += static_cast<double>(GetScene().GetTime().unscaledDeltaTime) * SampleRate;
    const auto count = static_cast<size_t>(_due);
    _due -= static_cast<double>(count);
    if (!_heard) _mixer.SnapBusGains(); // a run that starts muted starts silent
    _heard = true;
    _block.resize(count);
    _mixer.Mix(_block.data(), count);
    if (_recording.IsOpen() && !_recording.Failed()) _recording.Append(_block.data(), count);
    if (_device && _device->IsStarted()) _device->Submit(_block.data(), count);
}
