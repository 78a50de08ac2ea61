/*
 * Turns events from the crowd, the game flow and the interface into one-shot sounds, and picks the
 * music loop for the current level. OnStart loads every clip, starts the music and only then
 * subscribes; from there each handler runs when its event is raised and plays a clip id loaded
 * earlier. The gate-join handler and the music choice also keep state between calls: the join
 * streak and the index of the loop playing.
 */
#include "sound/SoundEffects.h"

#include <algorithm>
#include <cmath>

#include "crowd/PlayerCreationManager.h"
#include "crowd/PlayerDirectionManager.h"
#include "crowd/PlayerGroupManager.h"
#include "events/GameFlowEvents.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UiEventSystem.h"
#include "ui/GameSettings.h"

// Only the clip paths and tuning values are registered; the loaded ids, the streak and the current
// loop are runtime state.
WR_REGISTER_COMPONENT(SoundEffects) {
    type.Field("_tapSound", &SoundEffects::_tapSound)
        .Field("_joinSound", &SoundEffects::_joinSound)
        .Field("_figureSound", &SoundEffects::_figureSound)
        .Field("_hitSound", &SoundEffects::_hitSound)
        .Field("_fallSound", &SoundEffects::_fallSound)
        .Field("_winSound", &SoundEffects::_winSound)
        .Field("_loseSound", &SoundEffects::_loseSound)
        .Field("_buttonSound", &SoundEffects::_buttonSound)
        .Field("_musicLoops", &SoundEffects::_musicLoops)
        .Field("_musicVolume", &SoundEffects::_musicVolume)
        .Field("_joinVolume", &SoundEffects::_joinVolume)
        .Field("_joinStreakWindow", &SoundEffects::_joinStreakWindow)
        .Field("_joinStreakSteps", &SoundEffects::_joinStreakSteps);
}

void SoundEffects::OnStart() {
    AudioService& audio = GetScene().Service<AudioService>();
    GameSettings::Apply(GetScene());
    _tap = audio.Load(_tapSound);
    _join = audio.Load(_joinSound);
    _figure = audio.Load(_figureSound);
    _hit = audio.Load(_hitSound);
    _fall = audio.Load(_fallSound);
    _win = audio.Load(_winSound);
    _lose = audio.Load(_loseSound);
    _button = audio.Load(_buttonSound);
    // Loaded in the order of _musicLoops, so an index into one fits the other. This has to come
    // before PlayMusicFor, which does nothing while _loops is empty.
    for (const std::string& loop : _musicLoops)
        _loops.push_back(audio.Load(loop));
    GameFlowEvents& flow = GetScene().Service<GameFlowEvents>();
    PlayMusicFor(flow.CurrentLevelIndex());

    _directions = &PlayerDirectionManager::Instance();
    _subscriptions.push_back(_directions->TapEvent.Listen(this, &SoundEffects::OnTap));
    _creation = &PlayerCreationManager::Instance();
    _subscriptions.push_back(_creation->PlayerAddedEvent.Listen(this, &SoundEffects::OnPlayerAdded));
    _group = &PlayerGroupManager::Instance();
    _subscriptions.push_back(_group->PlayerLeftEvent.Listen(this, &SoundEffects::OnPlayerLeft));
    _subscriptions.push_back(flow.LevelCompletedEvent.Listen(this, &SoundEffects::OnWin));
    _subscriptions.push_back(flow.LevelFailEvent.Listen(this, &SoundEffects::OnLoss));
    _subscriptions.push_back(
        GetScene().Service<UiEventSystem>().ButtonPressedEvent.Listen(this, &SoundEffects::OnButton));
    _subscriptions.push_back(flow.LevelStartEvent.Listen(this, &SoundEffects::OnLevelStart));
}

void SoundEffects::OnTap() {
    GetScene().Service<AudioService>().Play(_tap, 0.8f);
}

void SoundEffects::OnPlayerAdded(glm::vec3, bool byGate) {
    AudioService& audio = GetScene().Service<AudioService>();
    // A figure leaves the streak untouched, so one picked up between two gate joins does not reset
    // the pitch.
    if (!byGate) {
        audio.Play(_figure, 0.8f);
        return;
    }
    // Joins close together climb a semitone each, so a crowd pouring through a gate rises in pitch.
    const double now = GetScene().GetTime().unscaledTime;
    // The negative start value of _lastJoin makes the first join play unraised. With a 0.3 s
    // window, joins at 10.0, 10.2 and 10.4 s give streaks 0, 1 and 2; the next at 10.8 s starts
    // again at 0.
    _joinStreak = (_lastJoin >= 0.0 && now - _lastJoin <= _joinStreakWindow) ? _joinStreak + 1 : 0;
    _lastJoin = now;
    // The streak may count on, but the step stops at the cap: 12 steps give exp2(1) = 2, one
    // octave up.
    const int step = std::min(_joinStreak, _joinStreakSteps);
    audio.Play(_join, _joinVolume, static_cast<float>(std::exp2(step / 12.0)));
}

void SoundEffects::OnPlayerLeft(glm::vec3, bool struck) {
    GetScene().Service<AudioService>().Play(struck ? _hit : _fall, struck ? 0.8f : 0.5f);
}

void SoundEffects::OnWin(int32_t) {
    GetScene().Service<AudioService>().Play(_win, 0.9f);
}

void SoundEffects::OnLoss(int32_t) {
    GetScene().Service<AudioService>().Play(_lose, 0.9f);
}

void SoundEffects::OnButton() {
    GetScene().Service<AudioService>().Play(_button, 0.7f);
}

void SoundEffects::OnLevelStart(int32_t level) {
    PlayMusicFor(level);
}

void SoundEffects::PlayMusicFor(int32_t level) {
    // Also keeps the remainder below from dividing by zero.
    if (_loops.empty()) return;
    const auto n = static_cast<int32_t>(_loops.size());
    // In C++ the remainder takes the sign of the level, so n is added and the remainder taken
    // again. With three loops, level 4 gives 1 and level -1 gives 2.
    const int loop = ((level % n) + n) % n;
    if (loop == _musicLoop) return; // a restart of the level keeps its loop running
    _musicLoop = loop;
    GetScene().Service<AudioService>().PlayMusic(_loops[static_cast<size_t>(loop)], _musicVolume);
}
