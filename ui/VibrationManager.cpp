/*
 * Passes pulses to the platform's haptics; the named strengths differ only in the length they
 * pass, from 30 to 150.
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
    Haptics::Of(GetScene()).Vibrate(30);
}
void VibrationManager::VibrateMedium() {
    Haptics::Of(GetScene()).Vibrate(100);
}
void VibrationManager::VibrateHeavy() {
    Haptics::Of(GetScene()).Vibrate(150);
}
// Same length as VibrateHeavy, so the two feel alike, but each can be bound and changed
// separately.
void VibrationManager::VibrateOnPerfect() {
    Haptics::Of(GetScene()).Vibrate(150);
}
void VibrationManager::CustomVibrate(int64_t milis) {
    Haptics::Of(GetScene()).Vibrate(milis);
}
