/*
 * Reads and writes the switches in the preference store and hands the sound and music ones to the
 * audio service.
 */
#include "ui/GameSettings.h"

#include "platform/audio/AudioService.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Scene.h"

namespace GameSettings {
bool IsOn(Scene& scene, const char* key) {
    return PreferenceStore::Of(scene).GetSwitch(key, true);
}

void Set(Scene& scene, const char* key, bool on) {
    PreferenceStore::Of(scene).SetInt(key, on ? 1 : 0);
    // Must follow the write, because Apply reads the switches back from the store.
    Apply(scene);
}

void Apply(Scene& scene) {
    AudioService& audio = scene.Service<AudioService>();
    audio.SetEffectsOn(IsOn(scene, Sound));
    audio.SetMusicOn(IsOn(scene, Music));
}
} // namespace GameSettings
