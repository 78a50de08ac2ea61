/*
 * Sets up two scenes in one process, runs them in alternation and reads the same facts back from
 * both as text. The single test moves through a setup loop, a stepping loop, a loop that triggers
 * one event and one vibration per scene, and a table that pairs a reader with the two expected
 * answers. Folder, preferences, clock and haptics are put in place before the objects are loaded,
 * so the components start with their own scene's set.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "../ui/JsonScene.h"
#include "events/GameFlowEvents.h"
#include "meta/Looks.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/app/DataDir.h"
#include "platform/clock/Clock.h"
#include "platform/haptics/Haptics.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialLibrary.h"
#include "ui/GameSettings.h"
#include "ui/VibrationManager.h"

namespace {

// Parses the outbox as one JSON object per line and joins the ids in file order, each followed by
// a space, so a single kept event reads "Level_3 ". An entry without an id gives "?", and a file
// that can't be opened gives an empty string.
std::string OutboxIds(Scene& scene) {
    std::ifstream in(AnalyticsClient::Of(scene).Outbox());
    std::string ids;
    for (std::string line; std::getline(in, line);)
        ids += nlohmann::json::parse(line).value("id", "?") + " ";
    return ids;
}

// Two game scenes made side by side, each given its own data folder, clock, vibration device and stored
// switch, answer and worn look, then started and played in turns: each sees only what it was given.
TEST(SeparateScenes, NeitherSeesTheOthersStoreOutboxClockDeviceOrMaterials) {
    std::array<Scene, 2> scenes;
    std::array<std::filesystem::path, 2> dirs;
    for (int n = 0; n < 2; ++n) {
        Scene& scene = scenes[n];
        dirs[n] = FreshDir("separate_scenes_" + std::to_string(n));
        DataDir::Set(scene, dirs[n]);
        PreferenceStore& prefs = PreferenceStore::Of(scene);
        prefs.Open(dirs[n]);
        // The scene number doubles as the switch: 0 stores off, 1 stores on.
        prefs.SetInt(GameSettings::Vibration, n);
        // Scene 1 gets no answer at all, so a leak from scene 0 would turn its "unasked" into
        // "yes".
        if (n == 0) prefs.SetInt("AnalyticsConsent", 1);
        // Entry 0 of the looks is skipped: the scenes wear entries 1 and 2, the same two the
        // material row below compares against.
        const std::string& look = Looks::All()[static_cast<size_t>(n + 1)].id;
        prefs.SetString("SkinsOwned", look);
        prefs.SetString("Skin", look);
        Clock::Install(scene, std::make_shared<FakeClock>(LocalDateTime{2026, 1, 10 + n, 9, 0, 0}));
        Haptics::Install(scene, std::make_shared<RecordingHaptics>());
        LoadObjects(scene, R"([
            { "name": "Analytics", "components": [ { "type": "AnalyticsManager" },
                                                   { "type": "ProgressionAnalyticsHandler" },
                                                   { "type": "RetentionAnalytics" } ] },
            { "name": "Haptics", "components": [ { "type": "VibrationManager" } ] } ])");
    }
    // The scenes take turns frame by frame, so state shared between them would be overwritten by
    // the other before it is read.
    for (int frame = 0; frame < 3; ++frame)
        for (Scene& scene : scenes)
            scene.RunFixedFrame();
    // Scene 0 raises level 3 and vibrates for 10, scene 1 uses 4 and 11. Scene 0's pulse is
    // expected even though its vibration switch is off, and scene 1's event is kept although its
    // consent was never asked.
    for (int n = 0; n < 2; ++n) {
        Scene& scene = scenes[n];
        scene.Service<GameFlowEvents>().LevelStartEvent.Raise(3 + n);
        scene.FindObject("Haptics")->GetComponent<VibrationManager>()->CustomVibrate(10 + n);
    }

    // Alpha is left out, and std::to_string keeps six decimals, so colours closer than that count
    // as equal.
    const auto text = [](const glm::vec4& c) {
        return std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z);
    };
    // The readers all return text, which lets one loop compare folders, dates, pulses and colours
    // alike.
    const struct {
        const char* what;
        std::function<std::string(Scene&)> read;
        std::array<std::string, 2> expected;
    } cases[] = {
        {"the data folder",
         [](Scene& s) { return DataDir::Get(s).string(); },
         {dirs[0].string(), dirs[1].string()}},
        {"the stored vibration switch",
         [](Scene& s) { return GameSettings::IsOn(s, GameSettings::Vibration) ? "on" : "off"; },
         {"off", "on"}},
        {"the first run's date, stored from the scene's clock",
         [](Scene& s) { return PreferenceStore::Of(s).GetString("FirstRunDate"); },
         {"1/10/2026 09:00:00", "1/11/2026 09:00:00"}},
        {"the clock", [](Scene& s) { return Clock::Of(s).FormatGeneral(Clock::Of(s).Now()); },
         {"1/10/2026 09:00:00", "1/11/2026 09:00:00"}},
        {"the consent handed to the outbox",
         [](Scene& s) { return AnalyticsClient::Of(s).Consent() == AnalyticsConsent::Yes ? "yes" : "unasked"; },
         {"yes", "unasked"}},
        {"the outbox's file", [](Scene& s) { return AnalyticsClient::Of(s).Outbox().parent_path().string(); },
         {(dirs[0] / "analytics").string(), (dirs[1] / "analytics").string()}},
        {"the events kept", OutboxIds, {"Level_3 ", "Level_4 "}},
        {"the vibrations",
         [](Scene& s) {
             // The cast to a reference throws if the scene holds another device than the recording
             // one installed above.
             std::string pulses;
             for (int64_t p : dynamic_cast<RecordingHaptics&>(Haptics::Of(s)).pulses)
                 pulses += std::to_string(p) + " ";
             return pulses;
         },
         {"10 ", "11 "}},
        {"the runners' shared material",
         [&text](Scene& s) { return text(s.Service<MaterialLibrary>().Find("Runner")->color); },
         {text(Looks::All()[1].body), text(Looks::All()[2].body)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Equal expectations would let shared state pass unnoticed, so a row like that stops the
        // test.
        ASSERT_NE(c.expected[0], c.expected[1]);
        EXPECT_EQ(c.read(scenes[0]), c.expected[0]);
        EXPECT_EQ(c.read(scenes[1]), c.expected[1]);
    }
}

} // namespace
