/*
 * Forwards each call to the object from Haptics::Get with a duration: 30, 100 or 150 for the fixed
 * pulses, the caller's own for the custom one.
 */
#include "ui/VibrationManager.h"

#include "platform/haptics/Haptics.h"

WR_REGISTER_COMPONENT(VibrationManager) {
    type.Button("VibrateLight", &VibrationManager::VibrateLight);
    type.Button("VibrateMedium", &VibrationManager::VibrateMedium);
    type.Button("VibrateHeavy", &VibrationManager::VibrateHeavy);
    type.Button("VibrateOnPerfect", &VibrationManager::VibrateOnPerfect);
}

void VibrationManager::VibrateLight() {
    Haptics::Get().Vibrate(30);
}
void VibrationManager::VibrateMedium() {
    Haptics::Get().Vibrate(100);
}
void VibrationManager::VibrateHeavy() {
    Haptics::Get().Vibrate(150);
}
void VibrationManager::VibrateOnPerfect() {
    // Written out separately, so a change to the heavy pulse does not reach this one.
    Haptics::Get().Vibrate(150);
}
// The value is passed on without a range check.
void VibrationManager::CustomVibrate(int64_t milis) {
    Haptics::Get().Vibrate(milis);
}
