#include <gtest/gtest.h>

#include <set>

#include "levelgen/LevelGenerator.h"
#include "platform/data/MemoryPrefab.h"
#include "platform/data/SceneFile.h"
#include "platform/scene/Scene.h"

using LevelGen::GameSeed;
using LevelGen::Summary;

TEST(LevelGenerator, SameNumberAndSeedGiveTheSameBytesAndOthersDiffer) {
    EXPECT_EQ(LevelGen::GenerateText(37, GameSeed), LevelGen::GenerateText(37, GameSeed));
    EXPECT_NE(LevelGen::GenerateText(37, GameSeed), LevelGen::GenerateText(37, GameSeed + 1));
    // Levels 21-60: no two roads alike.
    std::set<std::string> shapes;
    for (int n = 21; n <= 60; ++n) {
        Summary s;
        LevelGen::Generate(n, GameSeed, &s);
        EXPECT_TRUE(shapes.insert(s.signature).second) << "level " << n << " repeats " << s.signature;
    }
}

// Templates are checked with the game scene's layers and tags.
struct GameSettings {
    Scene scene;
    GameSettings() { SceneFile::LoadSettings(scene, Assets::Root() / "scene.json"); }
};

TEST(LevelGenerator, LevelsLoadStayWithinTheirLengthAndGetHarder) {
    GameSettings settings;
    double cornersEarly = 0, cornersLate = 0, widthEarly = 0, widthLate = 0;
    int bonusLate = 0, spinners = 0;
    for (int n = 21; n <= 80; ++n) {
        Summary s;
        const nlohmann::json level = LevelGen::Generate(n, GameSeed, &s);
        // Every level is a template the game can build (every prefab, field and path resolves).
        EXPECT_NO_THROW(Assets::MakePrefab(settings.scene, "generated/level" + std::to_string(n) + ".json", level)) << n;
        // 20-40 s at the crowd's 11-12 road units a second.
        EXPECT_GE(s.length, 250.0f) << n;
        EXPECT_LE(s.length, 445.0f) << n;
        EXPECT_GE(s.corners, 4) << n;
        EXPECT_LE(s.corners, 8) << n;
        EXPECT_GE(s.width, 6.25f) << n;
        if (n <= 30) cornersEarly += s.corners, widthEarly += s.width;
        if (n >= 51 && n <= 60) cornersLate += s.corners, widthLate += s.width, bonusLate += s.bonusGates;
        spinners += s.spinners;
    }
    EXPECT_GE(cornersLate, cornersEarly + 15); // about two corners more a level by level 51-60
    EXPECT_LE(widthLate, widthEarly - 5.0);    // and a road about half a unit narrower
    EXPECT_GT(bonusLate, 5);
    EXPECT_GT(spinners, 0);
}

TEST(LevelGenerator, BadTemplateIsALoadErrorNamingIt) {
    GameSettings settings;
    nlohmann::json level = LevelGen::Generate(30, GameSeed);
    level["children"][0]["components"][1]["_isLinear"] = "yes";
    try {
        Assets::MakePrefab(settings.scene, "generated/level30.json", level);
        FAIL() << "no error";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("generated/level30.json"), std::string::npos) << e.what();
    }
}
