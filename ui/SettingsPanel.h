#pragma once
#include <vector>

#include "core/Event.h"
#include "platform/data/Reflection.h"

class Button;
class RectTransform;

// The settings: a gear opens a panel of switches (sound, music, vibration, sharing play data) and a close
// button. Each switch stores its choice at once (GameSettings, PlayDataConsent) and shows it: its "State"
// child reads ON or OFF and its image takes the on or off colour. Sharing reads OFF until the player says
// yes.
class SettingsPanel : public Component {
    WR_COMPONENT(SettingsPanel)

    void OnStart() override;
    void Open();
    void Close();

private:
    void ToggleSound() { Toggle("Sound"); }
    void ToggleMusic() { Toggle("Music"); }
    void ToggleVibration() { Toggle("Vibration"); }
    void ToggleShare();
    void Toggle(const char* key);
    void Show(Button* toggle, const char* key);
    void Show(Button* toggle, bool on);
    void ShowAll();

    Ref<Button> _open;
    Ref<RectTransform> _panel; // the dialog shown and hidden
    Ref<Button> _close;
    Ref<Button> _sound;
    Ref<Button> _music;
    Ref<Button> _vibration;
    Ref<Button> _share;
    // The gear lives outside the panel: it must not call a panel that is gone.
    std::vector<Subscription> _buttonSubscriptions;
    glm::vec4 _onColor{0.21f, 0.79f, 0.37f, 1.0f};
    glm::vec4 _offColor{0.6f, 0.63f, 0.68f, 1.0f};
};
