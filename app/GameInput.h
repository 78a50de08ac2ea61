#pragma once
#include <memory>
#include <vector>

#include "app/Autoplayer.h"
#include "app/PlayScript.h"
#include "platform/input/Input.h"

class Scene;

// The input of a run: the window's touches (if any), scripted taps and presses, the autoplayer, and a
// record of the frame of every touch that began.
class GameInput : public InputSource {
public:
    GameInput(Scene& scene, InputSource* window, PlayScript script, std::unique_ptr<Autoplayer> autoplayer)
        : _scene(scene), _window(window), _script(std::move(script)), _autoplayer(std::move(autoplayer)) {}

    void Poll(int64_t frame, std::vector<Touch>& touches, std::set<std::string>& keysDown) override;
    // Every touch that began: "FRAME" for a tap on the game, "NAME@FRAME" for a press of a screen button.
    const std::vector<std::string>& Recorded() const { return _recorded; }

private:
    glm::vec2 ButtonCentre(const std::string& name) const;
    std::string ButtonAt(const glm::vec2& point) const;

    Scene& _scene;
    InputSource* _window;
    PlayScript _script;
    std::unique_ptr<Autoplayer> _autoplayer;
    std::vector<Touch> _ending; // synthetic touches that began last frame and end now, same fingers
    std::vector<std::string> _recorded;
};
