#include "MetaFixture.h"

#include "meta/Looks.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialLibrary.h"

namespace {

struct StoredCase {
    const char* what;
    const char* entry; // one hand-edited key, written beside good values
    int coins;
    int worn;
    std::vector<int> owned;
    const char* warnedKey; // "" when nothing is wrong
};

// Values that make no sense are ignored, each on its own, with a warning naming the key; the store keeps
// every other value.
TEST_F(MetaFixture, HandEditedStoredValuesAreIgnoredWithAWarningAndTheOthersSurvive) {
    const StoredCase cases[] = {
        {"good values", R"("Coins": 500, "SkinsOwned": "sunny,mint", "Skin": "mint")", 500, 1, {0, 1}, ""},
        {"negative coins",
         R"("Coins": -5, "SkinsOwned": "sunny,mint", "Skin": "mint")",
         0,
         1,
         {0, 1},
         "Coins"},
        {"coins over the cap", R"("Coins": 2000000000)", 0, 0, {0}, "Coins"},
        {"coins as a text", R"("Coins": "lots")", 0, 0, {0}, "Coins"},
        {"coins past 32 bits", R"("Coins": 99999999999)", 0, 0, {0}, "Coins"},
        {"an unknown look worn", R"("Coins": 40, "Skin": "dragon")", 40, 0, {0}, "Skin"},
        {"a look worn but not owned", R"("Skin": "gold")", 0, 0, {0}, "Skin"},
        {"owned looks not a list", R"("SkinsOwned": 3, "Skin": "mint")", 0, 0, {0}, "SkinsOwned"},
        {"owned looks as a JSON array", R"("SkinsOwned": ["mint"], "Skin": "mint")", 0, 0, {0}, "SkinsOwned"},
        {"an unknown owned look",
         R"("SkinsOwned": "mint, dragon", "Skin": "mint")",
         0,
         1,
         {0, 1},
         "SkinsOwned"},
        {"a bar past full", R"("LookProgress": 250, "Coins": 7)", 7, 0, {0}, "LookProgress"},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.what);
        WritePrefs(std::string(R"({ "CurrentLevel": 4, "Sound": 0, )") + c.entry + " }");
        Rewards& rewards = Start();
        EXPECT_EQ(rewards.Coins(), c.coins);
        EXPECT_EQ(rewards.Worn(), c.worn);
        for (int look = 0; look < static_cast<int>(Looks::All().size()); ++look)
            EXPECT_EQ(rewards.Owns(look), std::count(c.owned.begin(), c.owned.end(), look) > 0) << look;
        if (*c.warnedKey)
            EXPECT_NE(log.str().find(c.warnedKey), std::string::npos) << log.str();
        else
            EXPECT_EQ(log.str(), "");
        EXPECT_EQ(Prefs().GetInt("CurrentLevel"), 4);
        EXPECT_EQ(Prefs().GetInt("Sound", 1), 0);
        EXPECT_TRUE(std::filesystem::exists(dir / "prefs.json"));
    }
}

// The worn look paints the runners' shared body material of its own scene; another scene's keeps the
// colour the materials file gave.
TEST_F(MetaFixture, TheWornLookPaintsTheSharedRunnerMaterialForItsScene) {
    Scene other;
    auto otherBody = other.Service<MaterialLibrary>().Find("Runner");
    ASSERT_TRUE(otherBody);
    const glm::vec4 before = otherBody->color;
    ASSERT_NE(before, Looks::All()[3].body);
    WritePrefs(R"({ "SkinsOwned": "sunny,sky", "Skin": "sky" })");
    Start();
    EXPECT_EQ(scene->Service<MaterialLibrary>().Find("Runner")->color, Looks::All()[3].body);
    EXPECT_EQ(otherBody->color, before);
}

} // namespace
