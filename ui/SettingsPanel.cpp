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
    if (_open) _open->ClickedEvent.Subscribe(this, &SettingsPanel::Open);
    if (_close) _close->ClickedEvent.Subscribe(this, &SettingsPanel::Close);
    if (_sound) _sound->ClickedEvent.Subscribe(this, &SettingsPanel::ToggleSound);
    if (_music) _music->ClickedEvent.Subscribe(this, &SettingsPanel::ToggleMusic);
    if (_vibration) _vibration->ClickedEvent.Subscribe(this, &SettingsPanel::ToggleVibration);
    if (_share) _shareClicked = _share->ClickedEvent.Listen(this, &SettingsPanel::ToggleShare);
    GameSettings::Apply(GetScene());
    ShowAll();
}

// The gear lives outside the panel: it must not call a panel that is gone.
void SettingsPanel::OnDestroyed() {
    if (auto* b = _open.Get()) b->ClickedEvent.Unsubscribe(this, &SettingsPanel::Open);
    if (auto* b = _close.Get()) b->ClickedEvent.Unsubscribe(this, &SettingsPanel::Close);
    if (auto* b = _sound.Get()) b->ClickedEvent.Unsubscribe(this, &SettingsPanel::ToggleSound);
    if (auto* b = _music.Get()) b->ClickedEvent.Unsubscribe(this, &SettingsPanel::ToggleMusic);
    if (auto* b = _vibration.Get()) b->ClickedEvent.Unsubscribe(this, &SettingsPanel::ToggleVibration);
}

void SettingsPanel::Open() {
    ShowAll();
    if (_panel) _panel->GetGameObject().SetActive(true);
}

void SettingsPanel::Close() {
    if (_panel) _panel->GetGameObject().SetActive(false);
}

void SettingsPanel::Toggle(const char* key) {
    GameSettings::Set(GetScene(), key, !GameSettings::IsOn(key));
    ShowAll();
}

void SettingsPanel::ToggleShare() {
    PlayDataConsent::Set(PlayDataConsent::Stored() != true);
    ShowAll();
}

void SettingsPanel::Show(Button* toggle, const char* key) {
    Show(toggle, GameSettings::IsOn(key));
}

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
    Show(_share.Get(), PlayDataConsent::Stored() == true);
}
