/*
 * Replays recorded taps and compares each resulting report, as text, with the stored one. One test
 * plays from an edited copy of the assets, the other draws extra random numbers during play. The
 * JSON edits return how many places they changed; Rewrite uses that to decide whether to save a
 * file, and the test to prove that the edits found something.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Recordings.h"
#include "platform/data/Prefab.h"
#include "platform/random/RunRandom.h"
#include "support/AutoplaySession.h"

// What is only seen never moves play: the recorded replays give their reports with other particle rates
// and win words, and with the looks' random source drawn from at every frame.

namespace {

namespace fs = std::filesystem;

using Recordings::Name;
using Recordings::ReadFile;
// Folder is an inline variable defined earlier in this translation unit, so it is initialised
// before this copy is taken.
const fs::path Recorded = Recordings::Folder;

// Changes every particle system's rate in a template file (in its objects and their children).
int ChangeRates(nlohmann::json& node) {
    int changed = 0;
    if (node.is_object()) {
        if (node.value("type", "") == "ParticleSystem") {
            // A missing rate counts as 10 and becomes 11; a missing burst count below becomes 3.
            // Either way the value differs from what was there.
            node["_rateOverTime"] = node.value("_rateOverTime", 10.0) + 1.0;
            node["_burstCount"] = node.value("_burstCount", 0) + 3;
            ++changed;
        }
        // The search goes on below a match, because a particle system can hold others. Plain
        // values end the recursion with 0.
        for (auto& [key, value] : node.items())
            changed += ChangeRates(value);
    } else if (node.is_array()) {
        for (auto& value : node)
            changed += ChangeRates(value);
    }
    return changed;
}

// Turns the list of win words round by one.
int CycleWinWords(nlohmann::json& node) {
    int changed = 0;
    if (node.is_object()) {
        // At least two words are needed: turning a single one round would change nothing and still
        // be counted.
        if (node.value("type", "") == "WinTextController" && node.contains("_winTexts") &&
            node["_winTexts"].size() > 1) {
            auto& words = node["_winTexts"];
            // Copies the first word to the end before dropping it from the front, so A B C becomes
            // B C A.
            words.push_back(words[0]);
            words.erase(words.begin());
            ++changed;
        }
        for (auto& [key, value] : node.items())
            changed += CycleWinWords(value);
    } else if (node.is_array()) {
        for (auto& value : node)
            changed += CycleWinWords(value);
    }
    return changed;
}

// Applies one edit to a JSON file in place and adds its changes to count. A file that does not
// parse throws, which fails the test.
void Rewrite(const fs::path& file, const std::function<int(nlohmann::json&)>& change, int& count) {
    std::ifstream in(file);
    nlohmann::json data = nlohmann::json::parse(in);
    // Closed before the same path is opened again for truncation.
    in.close();
    const int n = change(data);
    // A file without a match keeps its bytes and is not reformatted.
    if (n == 0) return;
    count += n;
    std::ofstream(file, std::ios::trunc) << data.dump(1);
}

} // namespace

TEST(LooksNeverMovePlay, ReplaysGiveTheirReportsWithOtherParticleRatesAndWinWords) {
    // The edits go to a copy, so the real assets stay as they are for other tests.
    const fs::path copy = fs::temp_directory_path() / ("wr-looks-assets-" + std::to_string(::getpid()));
    fs::remove_all(copy);
    fs::copy(WR_ASSET_DIR, copy, fs::copy_options::recursive);
    int rates = 0, words = 0;
    for (const auto& entry : fs::recursive_directory_iterator(copy))
        if (entry.path().extension() == ".json") {
            Rewrite(entry.path(), ChangeRates, rates);
            Rewrite(entry.path(), CycleWinWords, words);
        }
    // Without these checks a renamed type or field would leave the assets unedited, and the
    // replays would match without testing anything.
    ASSERT_GT(rates, 3);
    ASSERT_EQ(words, 1);

    for (int level : Recordings::Levels()) {
        AutoplaySession replay(level, false, (Recorded / (Name(level) + ".taps")).string(), copy);
        ASSERT_TRUE(replay.Started());
        EXPECT_EQ(replay.RunToEnd(), ReadFile(Recorded / (Name(level) + ".report"))) << Name(level);
    }
    fs::remove_all(copy);
}

TEST(LooksNeverMovePlay, DrawingFromTheLooksSourceChangesNoReport) {
    // Indexes, not level numbers: their recordings are level01, level10 and level21.
    for (int level : {0, 9, 20}) {
        AutoplaySession replay(level, false, (Recorded / (Name(level) + ".taps")).string());
        int64_t draws = 0;
        replay.eachFrame = [&](Scene& scene) {
            Random& looks = RunRandom::Of(scene).Looks();
            // One to seven draws, changing from frame to frame: frame 13 makes 7 and frame 14
            // makes 1. If play shared this source, its numbers would shift by an uneven amount.
            for (int i = 0; i < 1 + scene.GetTime().frameCount % 7; ++i, ++draws)
                looks.OnUnitSphere();
        };
        EXPECT_EQ(replay.RunToEnd(), ReadFile(Recorded / (Name(level) + ".report"))) << Name(level);
        // Proves that the callback ran and drew, so the equal report means something.
        EXPECT_GT(draws, 1000);
    }
}
