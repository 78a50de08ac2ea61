#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

class Scene;

// Plays as a good player would, from what a player sees: presses the buttons that move the game on and,
// once the crowd has passed a marker, taps when the road ahead has turned far enough that the drift
// lands the crowd on the next stretch. With `tapAtArrows` it plays as the hint says instead: it taps when
// the crowd's centre reaches the pending marker's arrow.
class Autoplayer {
public:
    explicit Autoplayer(bool continueAfterOutcome, bool tapAtArrows = false)
        : _continue(continueAfterOutcome), _tapAtArrows(tapAtArrows) {}

    // Screen points to touch in this frame.
    void Poll(Scene& scene, int64_t frame, std::vector<glm::vec2>& touches);

private:
    bool WantsToSteer(Scene& scene);
    bool ReachedArrow(Scene& scene);
    bool Press(Scene& scene, const std::string& button, std::vector<glm::vec2>& touches);

    bool _continue;
    bool _tapAtArrows;
    int64_t _lastPressFrame = -1000;
    bool _tappedThisMarker = false;
    float _lookAhead = 40.0f;    // how far down the road the player looks for the turn
    float _stretchProbe = 8.0f;  // how far past the turn the next stretch is read
    float _slideDistance = 9.0f; // how far a 90-degree drift carries the crowd toward the next stretch
};
