#include "app/GameInput.h"

#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"

namespace {
constexpr int SyntheticFinger = 100;
}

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
    int finger = SyntheticFinger;
    for (const glm::vec2& p : _ending)
        touches.push_back({finger++, p, TouchPhase::Ended});
    _ending.clear();

    std::vector<glm::vec2> began;
    const glm::ivec2 screen = _scene.Service<Input>().ScreenSize();
    if (_script.tapFrames.count(frame)) began.push_back(glm::vec2(screen) * 0.5f);
    for (const auto& press : _script.presses)
        if (press.frame == frame) began.push_back(ButtonCentre(press.button));
    if (_autoplayer) _autoplayer->Poll(_scene, frame, began);
    for (const glm::vec2& p : began) {
        touches.push_back({finger++, p, TouchPhase::Began});
        _ending.push_back(p);
    }
    for (const Touch& t : touches)
        if (t.phase == TouchPhase::Began) {
            const std::string button = ButtonAt(t.position);
            _recorded.push_back(button.empty() ? std::to_string(frame)
                                               : button + "@" + std::to_string(frame));
        }
}
