/*
 * Connects the settings dialog's buttons to the stored choices. A click on a switch inverts the
 * stored value, writes it back and repaints all the switches from the store, so the buttons hold
 * no state of their own.
 */
#include "ui/SettingsPanel.h"

#include <cstring>

#include "analytics/PlayDataConsent.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/GameSettings.h"

WR_REGISTER_COMPONENT(SettingsPanel) {
    type.Field("_open", &SettingsPanel::_open)
        .Field("_panel", &SettingsPanel::_panel)
        .Field("_close", &SettingsPanel::_close)
        .Field("_sound", &SettingsPanel::_sound)
        .Field("_music", &SettingsPanel::_music)
        .Field("_vibration", &SettingsPanel::_vibration)
        .Field("_share", &SettingsPanel::_share)
        .Field("_onColor", &SettingsPanel::_onColor)
        .Field("_offColor", &SettingsPanel::_offColor)
        .Button("Open", &SettingsPanel::Open)
        .Button("Close", &SettingsPanel::Close);
}

void SettingsPanel::OnStart() {
    // Skips a button that is not set, so the panel works without it.
    const auto listen = [this](const Ref<Button>& button, void (SettingsPanel::*handler)()) {
        if (button) _buttonSubscriptions.push_back(button->ClickedEvent.Listen(this, handler));
    };
    listen(_open, &SettingsPanel::Open);
    listen(_close, &SettingsPanel::Close);
    listen(_sound, &SettingsPanel::ToggleSound);
    listen(_music, &SettingsPanel::ToggleMusic);
    listen(_vibration, &SettingsPanel::ToggleVibration);
    listen(_share, &SettingsPanel::ToggleShare);
    // Hands the stored choices to the audio service at start; otherwise a stored "off" would wait
    // here for the next toggle.
    GameSettings::Apply(GetScene());
    ShowAll();
}

void SettingsPanel::Open() {
    ShowAll();
    if (_panel) _panel->GetGameObject().SetActive(true);
}

void SettingsPanel::Close() {
    if (_panel) _panel->GetGameObject().SetActive(false);
}

void SettingsPanel::Toggle(const char* key) {
    // An absent key reads as on, so the first click on it stores off.
    GameSettings::Set(GetScene(), key, !GameSettings::IsOn(GetScene(), key));
    ShowAll();
}

void SettingsPanel::ToggleShare() {
    // Anything but a stored yes counts as no: the first click on an unanswered choice stores yes,
    // the next one no.
    PlayDataConsent::Set(GetScene(), PlayDataConsent::Stored(GetScene()) != true);
    ShowAll();
}

// Without this overload a key would convert to bool as a non-null pointer, and its switch would
// read ON whatever was stored.
void SettingsPanel::Show(Button* toggle, const char* key) {
    Show(toggle, GameSettings::IsOn(GetScene(), key));
}

// The image and the "State" child are each optional; whichever is missing is left unpainted.
void SettingsPanel::Show(Button* toggle, bool on) {
    if (!toggle) return;
    if (auto* image = toggle->GetComponent<Image>()) image->SetColor(on ? _onColor : _offColor);
    if (Transform* state = toggle->GetTransform().Find("State"))
        if (auto* text = state->GetGameObject().GetComponent<Text>()) text->SetText(on ? "ON" : "OFF");
}

void SettingsPanel::ShowAll() {
    Show(_sound.Get(), GameSettings::Sound);
    Show(_music.Get(), GameSettings::Music);
    Show(_vibration.Get(), GameSettings::Vibration);
    Show(_share.Get(), PlayDataConsent::Stored(GetScene()) == true);
}
