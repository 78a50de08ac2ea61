#include "app/Autoplayer.h"

#include "app/PlayScript.h"
#include "core/Maths.h"
#include "crowd/Player.h"
#include "crowd/PlayerController.h"
#include "crowd/PlayerDirectionManager.h"
#include "crowd/PlayerGroupManager.h"
#include "flow/Level.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/spline/SplinePath.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace {
Button* FindButton(Scene& scene, const std::string& name) {
    const std::string path = ButtonPath(name);
    const size_t slash = path.find('/');
    GameObject* root = scene.FindObject(path.substr(0, slash));
    Transform* t = root ? root->GetTransform().Find(path.substr(slash + 1)) : nullptr;
    if (!t || !t->GetGameObject().ActiveInHierarchy()) return nullptr;
    Button* button = t->GetGameObject().GetComponent<Button>();
    return button && button->Interactable() ? button : nullptr;
}
} // namespace

bool Autoplayer::Press(Scene& scene, const std::string& name, std::vector<glm::vec2>& touches) {
    Button* button = FindButton(scene, name);
    if (!button) return false;
    if (auto* rect = button->GetComponent<RectTransform>()) touches.push_back(rect->ScreenRect().Center());
    return true;
}

void Autoplayer::Poll(Scene& scene, int64_t frame, std::vector<glm::vec2>& touches) {
    // A press needs its touch to end on the button: leave a few frames between presses.
    if (frame - _lastPressFrame > 20) {
        bool pressed = Press(scene, "play", touches) || Press(scene, "tap-to-start", touches);
        if (!pressed && _continue)
            pressed = Press(scene, "next", touches) || Press(scene, "restart", touches);
        if (pressed) {
            _lastPressFrame = frame;
            return;
        }
    }
    const auto* directions = scene.FindFirst<PlayerDirectionManager>();
    if (!directions || !directions->IsDirectionPending()) {
        _tappedThisMarker = false;
        return;
    }
    if (_tappedThisMarker || !WantsToSteer(scene)) return;
    _tappedThisMarker = true;
    const glm::ivec2 screen = scene.Service<Input>().ScreenSize();
    touches.push_back(glm::vec2(screen) * 0.5f);
}

bool Autoplayer::WantsToSteer(Scene& scene) {
    const Level* level = scene.FindFirst<Level>();
    const SplinePath* road = level ? level->GetSplinePath() : nullptr;
    auto* group = scene.FindFirst<PlayerGroupManager>();
    auto* directions = scene.FindFirst<PlayerDirectionManager>();
    if (!road || !group || group->CurrentPlayers().empty()) return false;

    const glm::vec3 heading = group->CurrentPlayers()
                                  .front()
                                  ->GetComponent<PlayerController>()
                                  ->GetControllerState()
                                  .driftDirection;
    const float length = road->CalculateLength();
    if (length <= 0.0f) return false;
    // The crowd's own average, flattened: asking the crowd centre here, before the frame's physics, would
    // compute it early and so change the run that a replay of the recorded taps must reproduce.
    glm::vec3 average(0.0f);
    for (const Player* p : group->CurrentPlayers())
        average += p->GetTransform().Position();
    average /= static_cast<float>(group->CurrentPlayers().size());
    average.y = 0.0f;
    const PathSample here = road->Project(average);
    // The drift slides the crowd on along its old heading; a gentle turn turns slowly and slides longer.
    const ChangeDirectionData& turnData = directions->GetChangeDirectionData();
    const float lead = _leadDistance + 5.0f * (1.0f - std::min(turnData.angle, 90.0f) / 90.0f);
    const PathSample ahead = road->Evaluate(std::min(1.0, here.percent + lead / length));
    const glm::vec3 roadHeading = Maths::Normalize(glm::vec3(ahead.forward.x, 0.0f, ahead.forward.z));
    const ChangeDirectionData& turn = turnData;
    const float side = turn.isLeft ? -1.0f : 1.0f;
    const float turned =
        Maths::SignedAngle(glm::vec3(heading.x, 0.0f, heading.z), roadHeading, Maths::Up) * side;
    return turned >= turn.angle * 0.5f || here.percent >= 1.0;
}
