#pragma once
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "core/Event.h"
#include "platform/audio/AudioService.h"
#include "platform/data/Reflection.h"

class PlayerCreationManager;
class PlayerDirectionManager;
class PlayerGroupManager;
class UiEventSystem;

// Plays the game's sounds where they happen: a tap that starts a drift, runners joining at a gate (higher
// while joins follow each other quickly), a figure picked up, a runner struck or falling off the road,
// the win, the loss, button presses, and the music: one of `_musicLoops` per level, by the level's index,
// switched as a level starts. It only listens; the game never waits on it.
class SoundEffects : public Component {
    WR_COMPONENT(SoundEffects)

    void OnStart() override;
    // Which of `_musicLoops` is playing (-1 before any).
    int MusicLoop() const { return _musicLoop; }

private:
    void OnTap();
    void OnPlayerAdded(glm::vec3 where, bool byGate);
    void OnPlayerLeft(glm::vec3 where, bool struck);
    void OnWin(int32_t level);
    void OnLoss(int32_t level);
    void OnButton();
    void OnLevelStart(int32_t level);
    void PlayMusicFor(int32_t level);

    std::string _tapSound = "sounds/tap.wav";
    std::string _joinSound = "sounds/join.wav";
    std::string _figureSound = "sounds/figure.wav";
    std::string _hitSound = "sounds/hit.wav";
    std::string _fallSound = "sounds/fall.wav";
    std::string _winSound = "sounds/win.wav";
    std::string _loseSound = "sounds/lose.wav";
    std::string _buttonSound = "sounds/button.wav";
    std::vector<std::string> _musicLoops{"sounds/music.wav", "sounds/music2.wav", "sounds/music3.wav"};
    float _musicVolume = 0.45f;
    float _joinVolume = 0.55f;
    float _joinStreakWindow = 0.3f; // seconds between joins that still raise the pitch
    int _joinStreakSteps = 12;      // semitones the pitch climbs at most

    Ref<PlayerDirectionManager> _directions;
    Ref<PlayerCreationManager> _creation;
    Ref<PlayerGroupManager> _group;
    std::vector<Subscription> _subscriptions; // to the crowd's, the game's and the buttons' events
    AudioService::ClipId _tap = -1, _join = -1, _figure = -1, _hit = -1, _fall = -1, _win = -1, _lose = -1,
                         _button = -1;
    std::vector<AudioService::ClipId> _loops;
    int _musicLoop = -1;
    double _lastJoin = -1.0;
    int _joinStreak = 0;
};
