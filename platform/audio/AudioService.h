#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/WavFile.h"
#include "platform/scene/SceneService.h"

// The scene's sound: a mixer pulled in game time, one frame's worth of samples at the end of every
// frame (unscaled time, so a slowed game keeps its sound), handed to the device and to a WAV recording.
// With neither attached it stays silent and does no work: clips are not even loaded.
class AudioService : public SceneService {
public:
    static constexpr int SampleRate = 48000;
    using ClipId = Mixer::ClipId;

    explicit AudioService(Scene& scene);
    ~AudioService() override;

    // Hears through `device`; it may start now or later (the web starts it on the first touch).
    void AttachDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice* Device() const { return _device.get(); }
    // Records what would be heard into a 16-bit mono WAV file.
    bool RecordTo(const std::filesystem::path& file, std::string& error);
    // Finishes the recording; false when it could not be written, RecordingError() says why.
    bool FinishRecording();
    // True from the first block the recording could not take (a full disk, or longer than a WAV file
    // can hold): what follows is not in the file, so a run should end there.
    bool RecordingFailed() const { return _recording.Failed(); }
    const std::string& RecordingError() const { return _recording.Error(); }
    bool IsActive() const { return _device || _recording.IsOpen(); }

    // A clip from a WAV file under the assets folder, loaded once; -1 while inactive or when it cannot be
    // read (logged once).
    ClipId Load(const std::string& assetPath);
    void Play(ClipId clip, float gain = 1.0f, float pitch = 1.0f);
    void PlayMusic(ClipId clip, float gain);
    void SetEffectsOn(bool on) { _mixer.SetBusGain(Mixer::Bus::Effects, on ? 1.0f : 0.0f); }
    void SetMusicOn(bool on) { _mixer.SetBusGain(Mixer::Bus::Music, on ? 1.0f : 0.0f); }

    Mixer& GetMixer() { return _mixer; }
    void OnEndOfFrame() override;

private:
    Mixer _mixer{SampleRate};
    std::unique_ptr<AudioDevice> _device;
    WavWriter _recording;
    std::map<std::string, ClipId> _loaded;
    std::vector<int16_t> _block;
    bool _heard = false; // a block has gone out: switches glide from now on
    double _due = 0.0;   // samples owed to the clock, with the fraction carried between frames
};
