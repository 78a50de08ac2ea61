#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "core/Event.h"
#include "platform/data/Reflection.h"

class PlayerCreationManager;
class PlayerGroupManager;
class PlayersCenterProvider;
class Image;
class RectTransform;
class Text;

// The crowd's size over the crowd's centre: it pulses when runners join, a "+N" floats up from the gate or
// figure that added them, and the badge flashes white with the number in deep red when runners are lost
// (so the warning reads over a red block as well as over the road). It reads the crowd and its centre
// after everything else has moved and changes nothing in them. Animations run in unscaled time. From a
// win or a loss until the next level starts it hides, leaving the screen to the outcome's texts.
class CrowdCounter : public Component {
    WR_COMPONENT(CrowdCounter)

    void OnStart() override;
    void OnAfterFrame() override;

private:
    struct Pop {
        glm::vec3 anchor{0.0f}; // world point it rises from
        int count = 0;
        float age = 0.0f;      // since it appeared: it rises for `_popRiseTime`
        float sinceAdd = 0.0f; // since its last runner: it fades over `_popLife`
        bool live = false;
    };
    void OnPlayerAdded(glm::vec3 where, bool byGate);
    void OnLevelOver(int32_t) { _levelOver = true; }
    void OnLevelStart(int32_t) { _levelOver = false; }
    // Places `rect` at the screen point of `world`, shifted by `shift` canvas units and kept inside the
    // canvas's safe area (with `below` canvas units more under it); false when the point is behind the
    // camera.
    bool Place(RectTransform& rect, const glm::vec3& world, glm::vec2 shift, float below = 0.0f) const;

    Ref<Text> _counter;
    Ref<Image> _badge;                // behind the number, shown with it
    std::vector<Ref<Text>> _popTexts; // reused for the "+N" labels, oldest first when all are taken
    Ref<RectTransform> _hiddenWith;   // the counter hides while this (the start screen) is shown
    float _height = 5.5f;             // world units above the centre
    float _roomBelow = 100.0f;        // canvas units kept under the badge on screen (the timing word)
    float _popScale = 1.4f;
    float _popTime = 0.22f;
    glm::vec4 _flashColor{0.78f, 0.04f, 0.12f, 1.0f};
    glm::vec4 _flashBadgeColor{1.0f, 1.0f, 1.0f, 0.95f};
    float _flashTime = 0.4f;
    float _popHeight = 3.4f;    // world units above the gate or figure
    float _popSide = 250.0f;    // canvas units to the right, clear of the counter
    float _popRise = 280.0f;    // canvas units per second
    float _popRiseTime = 0.8f;  // seconds
    float _popLife = 0.9f;      // seconds after its last runner
    float _popMergeTime = 0.4f; // a join at the same gate this soon after the last adds to its label
    float _popMergeDistance = 5.0f;

    Ref<PlayerGroupManager> _group;
    Ref<PlayerCreationManager> _creation;
    Subscription _addedSubscription;
    Ref<PlayersCenterProvider> _centre;
    std::vector<Pop> _pops;
    float _baseSize = 0.0f;
    glm::vec4 _badgeColor{1.0f};
    glm::vec4 _baseColor{1.0f};
    size_t _lastCount = 0;
    float _pulse = 1e9f, _flash = 1e9f; // seconds since the last pulse and flash
    bool _levelOver = false;
    Subscription _won, _lost, _started, _restarted;
};
