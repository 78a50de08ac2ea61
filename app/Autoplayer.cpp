#include "app/Autoplayer.h"

#include "app/PlayScript.h"
#include "core/Maths.h"
#include "crowd/MarkerArrow.h"
#include "crowd/Player.h"
#include "crowd/PlayerController.h"
#include "crowd/PlayerDirectionManager.h"
#include "crowd/PlayerGroupManager.h"
#include "crowd/TapTiming.h"
#include "flow/Level.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/spline/SplinePath.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace {
Button* FindButton(Scene& scene, const std::string& name) {
    GameObject* object = FindButtonObject(scene, name);
    if (!object || !object->ActiveInHierarchy()) return nullptr;
    Button* button = object->GetComponent<Button>();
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
    if (_tappedThisMarker || !(_tapAtArrows ? ReachedArrow(scene) : WantsToSteer(scene))) return;
    _tappedThisMarker = true;
    const glm::ivec2 screen = scene.Service<Input>().ScreenSize();
    touches.push_back(glm::vec2(screen) * 0.5f);
}

bool Autoplayer::ReachedArrow(Scene& scene) {
    const auto* directions = scene.FindFirst<PlayerDirectionManager>();
    const ChangeDirectionInfoProvider* marker = directions ? directions->LastMarker() : nullptr;
    const MarkerArrow* arrow = marker ? marker->GetComponent<MarkerArrow>() : nullptr;
    const auto centre = TapTiming::CrowdCentre(scene);
    return arrow && centre && arrow->DistancePast(*centre) >= 0.0f;
}

bool Autoplayer::WantsToSteer(Scene& scene) {
    const Level* level = scene.FindFirst<Level>();
    const SplinePath* road = level ? level->GetSplinePath() : nullptr;
    auto* group = scene.FindFirst<PlayerGroupManager>();
    auto* directions = scene.FindFirst<PlayerDirectionManager>();
    if (!road || !group || group->CurrentPlayers().empty()) return false;
    const float length = road->CalculateLength();
    if (length <= 0.0f) return false;

    auto flat = [](const glm::vec3& v) { return Maths::Normalize(glm::vec3(v.x, 0.0f, v.z)); };
    const glm::vec3 heading = flat(group->CurrentPlayers()
                                       .front()
                                       ->GetComponent<PlayerController>()
                                       ->GetControllerState()
                                       .driftDirection);
    // The crowd's own average, flattened: asking the crowd centre here, before the frame's physics, would
    // compute it early and so change the run that a replay of the recorded taps must reproduce.
    glm::vec3 centre(0.0f);
    for (const Player* p : group->CurrentPlayers())
        centre += p->GetTransform().Position();
    centre /= static_cast<float>(group->CurrentPlayers().size());
    centre.y = 0.0f;
    const ChangeDirectionData& turn = directions->GetChangeDirectionData();
    const float side = turn.isLeft ? -1.0f : 1.0f;

    // Look along the road for where it turns the marker's way, then at the stretch after the turn.
    const double here = road->Project(centre).percent;
    for (float ahead = 0.0f; ahead <= _lookAhead; ahead += 1.0f) {
        const PathSample s = road->Evaluate(std::min(1.0, here + ahead / length));
        const float turned = Maths::SignedAngle(heading, flat(s.forward), Maths::Up) * side;
        if (turned < turn.angle * 0.5f) continue;
        const PathSample next = road->Evaluate(std::min(1.0, here + (ahead + _stretchProbe) / length));
        const glm::vec3 along = flat(next.forward);
        const glm::vec3 offset = centre - next.position;
        // How far the crowd still is from the next stretch's centre line.
        const float distance = std::fabs(along.x * offset.z - along.z * offset.x);
        // The drift slides the crowd on while it turns; gentle turns turn slower and slide longer.
        const float slide = _slideDistance - 1.8f * (1.0f - std::min(turn.angle, 90.0f) / 90.0f);
        return distance <= slide;
    }
    return here >= 1.0;
}
