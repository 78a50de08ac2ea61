// Listeners that go before the objects they listen to: their subscriptions end with them, so the events
// they listened to are raised afterwards without calling into freed memory (clean under ASan).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "analytics/AnalyticsManager.h"
#include "analytics/ProgressionAnalyticsHandler.h"
#include "camera/ShakeOnHits.h"
#include "crowd/Player.h"
#include "crowd/PlayerCreationManager.h"
#include "crowd/PlayerDirectionManager.h"
#include "crowd/PlayerGroupManager.h"
#include "events/GameFlowEvents.h"
#include "flow/LevelManager.h"
#include "input/AbstractInputController.h"
#include "platform/ui/Button.h"
#include "sound/SoundEffects.h"
#include "support/GameScene.h"
#include "ui/CrowdCounter.h"
#include "ui/EndingMessage.h"
#include "ui/HapticFeedback.h"
#include "ui/OutcomeFigures.h"
#include "ui/SettingsPanel.h"
#include "ui/TapFeedback.h"
#include "ui/TutorialZone.h"

namespace {
namespace fs = std::filesystem;

// Every event of the game's managers, buttons, input and tutorial zones still in the scene: how many
// handlers they hold, and a way to raise them all.
struct SceneEvents {
    std::vector<std::function<size_t()>> counts;
    std::vector<std::function<void()>> raises;

    template <class... Args> void Add(Event<Args...>& event, Args... args) {
        counts.push_back([&event] { return event.SubscriberCount(); });
        raises.push_back([&event, args...] { event.Raise(args...); });
    }

    explicit SceneEvents(Scene& scene) {
        GameFlowEvents& flow = scene.Service<GameFlowEvents>();
        Add(flow.StartRunningEvent);
        Add(flow.LevelStartEvent, 0);
        Add(flow.LevelRestartEvent, 0);
        Add(flow.LevelCompletedEvent, 0);
        Add(flow.LevelFailEvent, 0);
        Add(flow.LevelProgressUpdateEvent, 0.5f);
        if (auto* group = scene.FindFirst<PlayerGroupManager>()) {
            Add(group->PlayerLeftEvent, glm::vec3(0.0f), true);
            Add(group->PlayersReachFinishEvent);
            Add(group->AllPlayersKilledEvent);
        }
        if (auto* directions = scene.FindFirst<PlayerDirectionManager>()) Add(directions->TapEvent);
        if (auto* creation = scene.FindFirst<PlayerCreationManager>())
            Add(creation->PlayerAddedEvent, glm::vec3(0.0f), true);
        if (auto* levels = scene.FindFirst<LevelManager>()) {
            Add(levels->LevelProgressUpdateEvent, 0.5f);
            Add(levels->LevelFailedEvent);
        }
        if (auto* analytics = scene.FindFirst<AnalyticsManager>()) {
            Add(analytics->LevelStartEvent, 0);
            Add(analytics->LevelCompletedEvent, 0);
            Add(analytics->LevelFailedEvent, 0);
        }
        Add(scene.Service<UiEventSystem>().ButtonPressedEvent);
        for (const auto& object : scene.Objects()) // hidden buttons too: the settings panel's are
            if (Button* button = object->GetComponent<Button>(); button && !object->IsDestroying())
                Add(button->ClickedEvent);
        for (AbstractInputController* input : scene.FindAll<AbstractInputController>())
            Add(input->MouseTapEvent, glm::vec3(0.0f));
        for (TutorialZone* zone : scene.FindAll<TutorialZone>())
            Add(zone->PlayerEnterZoneEvent, zone, &zone->GetTransform());
    }
    size_t Handlers() const {
        size_t n = 0;
        for (const auto& count : counts)
            n += count();
        return n;
    }
    void RaiseAll() const {
        for (const auto& raise : raises)
            raise();
    }
};

// The listeners the game can lose: the managers that others hold by link stay.
struct Case {
    const char* name;
    // What goes: a component alone, or an object with all of its components.
    std::function<void(Scene&)> destroy;
};

template <class T> Case ComponentGoes(const char* name) {
    return {name, [name](Scene& scene) {
                T* listener = scene.FindFirst<T>();
                ASSERT_NE(listener, nullptr) << "the game scene has no " << name;
                scene.Destroy(*listener);
            }};
}

struct ListenerLifetime : ::testing::TestWithParam<Case> {
    fs::path dir;
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("wr_listeners_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_P(ListenerLifetime, EventsRaisedAfterTheListenerWentReachOnlyLiveHandlers) {
    Scene scene;
    ScriptedTouches touches(scene, {{10, "MainPanel/Play"}});
    LoadGame(scene, touches, 0, dir);
    for (int i = 0; i < 30; ++i) // past the start and the press of play: every listener is subscribed
        scene.RunFixedFrame();

    const size_t before = SceneEvents(scene).Handlers();
    GetParam().destroy(scene);
    scene.RunFixedFrame(); // destroyed and freed at the end of the frame

    const SceneEvents events(scene);
    EXPECT_LT(events.Handlers(), before) << "its subscriptions outlived it";
    events.RaiseAll();
    for (int i = 0; i < 10; ++i)
        scene.RunFixedFrame();
}

INSTANTIATE_TEST_SUITE_P(
    GameScene, ListenerLifetime,
    ::testing::Values(
        ComponentGoes<SoundEffects>("SoundEffects"), ComponentGoes<HapticFeedback>("HapticFeedback"),
        ComponentGoes<ShakeOnHits>("ShakeOnHits"), ComponentGoes<OutcomeFigures>("OutcomeFigures"),
        ComponentGoes<CrowdCounter>("CrowdCounter"), ComponentGoes<SettingsPanel>("SettingsPanel"),
        ComponentGoes<TapFeedback>("TapFeedback"), ComponentGoes<EndingMessage>("EndingMessage"),
        ComponentGoes<ProgressionAnalyticsHandler>("ProgressionAnalyticsHandler"),
        Case{"Runner",
             [](Scene& scene) {
                 Player* runner = scene.FindFirst<Player>();
                 ASSERT_NE(runner, nullptr);
                 scene.Destroy(runner->GetGameObject());
             }}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
