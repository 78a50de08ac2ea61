#include "app/GameInput.h"

#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"

namespace {
constexpr int SyntheticFinger = 100;
constexpr int SyntheticFingerRange = 100;
} // namespace

glm::vec2 GameInput::ButtonCentre(const std::string& name) const {
    GameObject* object = FindButtonObject(_scene, name);
    const auto* rect = object ? object->GetComponent<RectTransform>() : nullptr;
    // A button that is not there is pressed where it would be: the press then touches nothing.
    return rect ? rect->ScreenRect().Center() : glm::vec2(-1.0f);
}

std::string GameInput::ButtonAt(const glm::vec2& point) const {
    Button* button = _scene.Service<UiEventSystem>().ButtonAt(point);
    if (!button) return "";
    std::string path;
    for (Transform* t = &button->GetTransform(); t; t = t->Parent())
        path = t->GetGameObject().Name() + (path.empty() ? "" : "/" + path);
    return ButtonName(path);
}

void GameInput::Poll(int64_t frame, std::vector<Touch>& touches, std::set<std::string>& keysDown) {
    if (_window) _window->Poll(frame, touches, keysDown);
    // A touch ends with the finger it began with, so its button sees the whole press even when
    // other touches begin or end in the same frame.
    for (Touch t : _ending) {
        t.phase = TouchPhase::Ended;
        touches.push_back(t);
    }
    _ending.clear();
    // Touches begun in one frame end in the next: alternate finger ranges keep the two sets apart.
    int finger = SyntheticFinger + (frame % 2 == 0 ? 0 : SyntheticFingerRange);

    std::vector<glm::vec2> began;
    const glm::ivec2 screen = _scene.Service<Input>().ScreenSize();
    if (_script.tapFrames.count(frame)) began.push_back(glm::vec2(screen) * 0.5f);
    for (const auto& press : _script.presses)
        if (press.frame == frame) began.push_back(ButtonCentre(press.button));
    if (_autoplayer) _autoplayer->Poll(_scene, frame, began);
    for (const glm::vec2& p : began) {
        touches.push_back({finger++, p, TouchPhase::Began});
        _ending.push_back(touches.back());
    }
    for (const Touch& t : touches)
        if (t.phase == TouchPhase::Began) {
            const std::string button = ButtonAt(t.position);
            _recorded.push_back(button.empty() ? std::to_string(frame)
                                               : button + "@" + std::to_string(frame));
        }
}
