/*
 * Set writes to the store before calling Apply, which reads the switches back from it; in the
 * other order the audio would get the old value.
 */
#include "ui/GameSettings.h"

#include "platform/audio/AudioService.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Scene.h"

namespace GameSettings {
bool IsOn(const char* key) {
    return PreferenceStore::Get().GetSwitch(key, true);
}

void Set(Scene& scene, const char* key, bool on) {
    PreferenceStore::Get().SetInt(key, on ? 1 : 0);
    Apply(scene);
}

void Apply(Scene& scene) {
    // Vibration is not passed on here: HapticFeedback reads it at each event.
    AudioService& audio = scene.Service<AudioService>();
    audio.SetEffectsOn(IsOn(Sound));
    audio.SetMusicOn(IsOn(Music));
}
} // namespace GameSettings
