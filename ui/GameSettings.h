#pragma once

class Scene;

// The player's switches, kept in the preference store as integers: 1 on, 0 off; an absent key reads as
// on, and so does any other value (with a warning). Changing one stores it at once and applies it at once.
namespace GameSettings {
inline constexpr const char* Sound = "Sound";
inline constexpr const char* Music = "Music";
inline constexpr const char* Vibration = "Vibration";

bool IsOn(Scene& scene, const char* key);
void Set(Scene& scene, const char* key, bool on);
// Gives the audio service the stored sound and music switches.
void Apply(Scene& scene);
} // namespace GameSettings
