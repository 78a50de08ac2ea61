/*
 * Picks the starting level index when created, then on each load swaps the level in the scene and
 * resets what follows the players. Nothing is built in OnCreated: a caller has to ask for a load,
 * and LoadLevel relies on the references OnCreated fills. The completion detector's events come
 * back here and go out again as this class's own. Finishing a level announces the next index but
 * does not move to it; LoadNextLevel does that.
 */
#include "flow/LevelManager.h"

#include <limits>
#include <spdlog/spdlog.h>

#include "camera/CameraMover.h"
#include "camera/PlayerCenterOnSplineProvider.h"
#include "camera/PlayersCenterProvider.h"
#include "crowd/PlayerDirectionManager.h"
#include "crowd/PlayerGroupManager.h"
#include "events/GameFlowEvents.h"
#include "flow/FinishLine.h"
#include "flow/Level.h"
#include "flow/LevelCompleteDetector.h"
#include "flow/LevelDataProvider.h"
#include "flow/LevelLoader.h"
#include "jelly/JellyJobManager.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/spline/SplinePath.h"
#include "ui/TutorialManager.h"

WR_REGISTER_COMPONENT(LevelManager) {
    type.Field("_levelLoader", &LevelManager::_levelLoader)
        .Field("_levelDataProvider", &LevelManager::_levelDataProvider)
        .Field("_levelCompleteDetector", &LevelManager::_levelCompleteDetector)
        .Field("_cameraMover", &LevelManager::_cameraMover)
        .Required()
        .Field("_finishLine", &LevelManager::_finishLine)
        .Button("LoadCurrentLevel", &LevelManager::LoadCurrentLevel)
        .Button("LoadNextLevel", &LevelManager::LoadNextLevel)
        .Check([](const LevelManager& m) -> std::string {
            if (!m.GetComponent<LevelLoader>() || !m.GetComponent<LevelDataProvider>() ||
                !m.GetComponent<LevelCompleteDetector>())
                return "needs a LevelLoader, a LevelDataProvider and a LevelCompleteDetector on its object";
            return "";
        });
}

namespace {
// Shared by every scene in the process and read only in OnCreated, so a change affects managers
// created afterwards, not one already running.
std::optional<int> gUnstoredLevel;
}

void LevelManager::PlayWithoutStoring(std::optional<int> levelIndex) {
    gUnstoredLevel = levelIndex;
}

void LevelManager::OnCreated() {
    // The three helpers sit on this object; the scene may also name them.
    if (!_levelLoader) _levelLoader = GetComponent<LevelLoader>();
    if (!_levelDataProvider) _levelDataProvider = GetComponent<LevelDataProvider>();
    if (!_levelCompleteDetector) _levelCompleteDetector = GetComponent<LevelCompleteDetector>();

    _playerCenterOnSplineProvider = &PlayerCenterOnSplineProvider::Instance();
    _playersCenterProvider = &PlayersCenterProvider::Instance();
    _playerGroupManager = &PlayerGroupManager::Instance();
    _playerDirectionManager = &PlayerDirectionManager::Instance();
    _tutorialManager = &TutorialManager::Instance();

    // Decided once for this manager's lifetime, which is why levels reached later through
    // LoadNextLevel stay unstored too.
    _storeProgress = !gUnstoredLevel;
    int index = gUnstoredLevel ? *gUnstoredLevel : PreferenceStore::Of(GetScene()).GetInt(CurrentLevelKey, 0);
    // Applies to an index from either source. Only the lower bound is checked here; a large index
    // goes to the data provider as it is.
    if (index < 0) {
        spdlog::warn("stored {} is {}, not a level index; starting at the first level", CurrentLevelKey,
                     index);
        index = 0;
    }
    SetCurrentLevelIndex(index);

    LevelCompleteDetector& detector = *_levelCompleteDetector;
    _detectorSubscriptions.push_back(
        detector.LevelCompletedEvent.Listen(this, &LevelManager::OnLevelCompleted));
    _detectorSubscriptions.push_back(
        detector.LevelProgressUpdateEvent.Listen(this, &LevelManager::OnLevelProgressUpdate));
    _detectorSubscriptions.push_back(detector.LevelFailedEvent.Listen(this, &LevelManager::OnLevelFailed));
}

// The index stops at the largest one the store can hold rather than wrap to a negative one.
int LevelManager::NextIndex() const {
    return _currentLevelIndex < std::numeric_limits<int>::max() ? _currentLevelIndex + 1 : _currentLevelIndex;
}

void LevelManager::OnLevelCompleted() {
    // Finishing index 4 stores and raises 5 while _currentLevelIndex stays 4, so LoadCurrentLevel
    // still replays the finished level, yet a new session starts at 5.
    const int next = NextIndex();
    if (_storeProgress) PreferenceStore::Of(GetScene()).SetInt(CurrentLevelKey, next);
    LevelUpEvent.Raise(next);
}

void LevelManager::SetCurrentLevelIndex(int levelIndex) {
    _currentLevelIndex = levelIndex;
    GetScene().Service<GameFlowEvents>()._currentLevelIndex = levelIndex;
}

void LevelManager::LoadNextLevel() {
    // The index moves before the build, so listeners of LevelLoadedEvent already read the new one
    // from GameFlowEvents.
    SetCurrentLevelIndex(NextIndex());
    LoadLevel(_currentLevelIndex);
}

int LevelManager::CurrentCatalogueEntry() const {
    return _levelDataProvider ? _levelDataProvider->LastEntry() : 0;
}

// Builds the given index without making it the current one; callers that want to advance call
// SetCurrentLevelIndex first.
void LevelManager::LoadLevel(int levelIndex) {
    _tutorialManager->Reset();
    JellyJobManager::Instance().Reset();
    _levelLoader->UnloadCurrentLevel();
    _currentLevelData = _levelDataProvider->GetLevelData(levelIndex);
    GameObject* root = _levelLoader->LoadLevel(_currentLevelData.levelTemplate);
    // Each lookup tolerates a null before it: a template without a root, Level or spline leaves
    // road null, and the resets below still run.
    Level* level = root ? root->GetComponent<Level>() : nullptr;
    SplinePath* road = level ? level->GetSplinePath() : nullptr;
    if (root) _tutorialManager->Init(root->GetTransform());

    if (road) _cameraMover->SetSplinePath(*road);
    _cameraMover->Reset();
    _levelCompleteDetector->Reset();
    _playersCenterProvider->Reset();
    _playerCenterOnSplineProvider->Reset();
    _playerGroupManager->Reset();
    _playerDirectionManager->Reset();
    // Passed even when null, so the provider does not keep pointing at the spline of the level
    // just unloaded.
    _playerCenterOnSplineProvider->SetSplinePath(road);

    if (road && _finishLine) {
        const PathSample end = road->Evaluate(1.0);
        _finishLine->Init(end.position, end.forward);
    }
    // Raised last, so listeners find the level built and the camera, crowd and detector already
    // reset.
    LevelLoadedEvent.Raise(levelIndex);
}
