/*
 * Feeds the loader files that are broken, oversized, endless or short of a needed reference, and
 * checks that each is refused with a message that tells where the trouble is. Most tests write a
 * small file into a directory of their own, load it into a new scene through the fixture's helper,
 * and search the returned message for the names it must contain. One test goes through the built
 * program instead, with altered copies of the game's own scene, and checks the exit status and the
 * printed output. Tests that use templates must set the asset root before they load.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/data/Prefab.h"
#include "platform/data/SceneFile.h"
#include "platform/scene/Scene.h"
#include "support/RunBinary.h"

namespace {

namespace fs = std::filesystem;

// Loaded values that would crash, freeze or exhaust the game are load errors that name the file, the
// object and the field, and come back within bounded time and memory.
struct BadInput : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // The process id and the test name keep test runs that go on side by side out of each
        // other's files.
        dir = fs::temp_directory_path() / ("wr-bad-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left a directory with the same name, so it is cleared
        // before use.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before anyone opens the file. Its parent directory must already exist, because a stream
        // creates none.
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    fs::path assetRoot; // templates named in the files are looked up here when set
    // Returns the message of the load error, or an empty string when the file loaded. Each call
    // uses its own scene, so nothing a case loads can reach the next one. Another kind of
    // exception is not caught here and fails the test.
    std::string LoadError(const fs::path& file) {
        Scene scene;
        if (!assetRoot.empty()) Assets::SetRoot(scene, assetRoot);
        try {
            SceneFile::Load(scene, file);
        } catch (const ::LoadError& e) {
            // A failed load must be all or nothing: objects built before the error was found may
            // not stay in the scene.
            EXPECT_TRUE(scene.Objects().empty()) << file << " left objects behind";
            return e.what();
        }
        return "";
    }
};

// Wraps an empty object in the given number of parents, all named N: a depth of 1 gives { "name":
// "N", "children": [{}] }. It builds the text with loops, so a depth of 20000 costs the test
// itself no stack.
std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += R"({ "name": "N", "children": [)";
    text += "{}";
    for (int i = 0; i < depth; ++i)
        text += "] }";
    return text;
}

std::string Objects(const std::string& objects) {
    return R"({ "objects": )" + objects + "}";
}

// The numbers sit just past the limits of their types. A float ends near 3.4e38, so 1e39 parses
// well as a double but would turn infinite once narrowed, while 1e400 is already too large for a
// double. The two nesting cases differ in what they ask for: at 70 levels the message must also
// show the object path, at 20000 the file and the reason are enough.
TEST_F(BadInput, LoadedValuesThatWouldBreakTheGameAreLoadErrors) {
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> mustSay;
    } cases[] = {
        {"a runner maker without its template",
         Objects(R"([ { "name": "M", "components": [ { "type": "PlayerCreationManager",
                                                        "_playerTemplate": null } ] } ])"),
         {"bad.json", "M", "PlayerCreationManager", "_playerTemplate"}},
        {"a fixed step too long", R"({ "settings": { "fixedStep": 1e39 } })", {"bad.json", "\"fixedStep\""}},
        {"a fixed step too short",
         R"({ "settings": { "fixedStep": 1e-30 } })",
         {"bad.json", "\"fixedStep\""}},
        {"gravity beyond a float", R"({ "settings": { "gravity": [0, -1e39, 0] } })", {"\"gravity\""}},
        {"children nested 20000 deep", Objects("[" + Nested(20000) + "]"), {"bad.json", "nested deeper"}},
        {"children nested 70 deep",
         Objects("[" + Nested(70) + "]"),
         {"bad.json", "N/N/N", "nested deeper"}},
        {"a huge sample count",
         Objects(R"([ { "name": "Road", "components": [ { "type": "SplinePath",
                                                           "_samplesPerSegment": 2000000000 } ] } ])"),
         {"bad.json", "Road", "SplinePath", "_samplesPerSegment"}},
        {"a number beyond a double",
         Objects(R"([ { "name": "A", "transform": { "position": [1e400, 0, 0] } } ])"),
         {"bad.json", "1e400"}},
        {"a position beyond a float",
         Objects(R"([ { "name": "A", "transform": { "position": [1e39, 0, 0] } } ])"),
         {"bad.json", "A", "transform.position", "out of range"}},
        {"a scale beyond a float",
         Objects(R"([ { "name": "A", "transform": { "scale": -1e39 } } ])"),
         {"bad.json", "A", "transform.scale"}},
        {"a rotation beyond a float",
         Objects(R"([ { "name": "A", "transform": { "rotation": [0, 1e39, 0] } } ])"),
         {"bad.json", "A", "transform.rotation"}},
        {"a speed beyond a float",
         Objects(
             R"([ { "name": "R", "components": [ { "type": "PlayerController", "_maxSpeed": 1e39 } ] } ])"),
         {"bad.json", "R", "_maxSpeed"}},
    };
    for (const auto& c : cases) {
        // The time includes writing the file, and the bound of 20 seconds is wide on purpose: it
        // should catch work that grows with the bad value, such as two billion samples, and not a
        // slow machine.
        const auto start = std::chrono::steady_clock::now();
        const std::string message = LoadError(Write("bad.json", c.text));
        // An empty message means the file was accepted, and then the searches below would only add
        // noise, so the test stops here.
        ASSERT_FALSE(message.empty()) << c.what << " loaded";
        for (const std::string& part : c.mustSay)
            EXPECT_NE(message.find(part), std::string::npos)
                << c.what << ": \"" << message << "\" lacks " << part;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << c.what;
    }
}

// Reading any of these in the ordinary way could go wrong before a parser sees a single byte.
// Opening a FIFO for reading normally waits until somebody opens it for writing, and /dev/zero
// never reaches an end, so the kind of file has to be settled before its content is read.
TEST_F(BadInput, ThingsThatAreNotDataFilesAreRefusedAtOnce) {
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    // 17 MiB of blanks: the refusal must come from the size, since there is no value in it to
    // object to.
    std::ofstream(dir / "big.json") << std::string(17 * 1024 * 1024, ' ');
    const struct {
        const char* what;
        fs::path file;
        std::string mustSay;
    } cases[] = {
        {"a directory", dir, "not a regular file"},
        {"an endless device", "/dev/zero", "not a regular file"},
        {"a FIFO nobody writes", dir / "fifo.json", "not a regular file"},
        {"a file too big", dir / "big.json", "larger than"},
        {"a missing file", dir / "none.json", "cannot open the file (No such file or directory)"},
    };
    for (const auto& c : cases) {
        const std::string message = LoadError(c.file);
        // The message has to hold the path as it was passed in, not just the file name.
        EXPECT_NE(message.find(c.file.string()), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find(c.mustSay), std::string::npos) << c.what << ": " << message;
    }
}

// The game's scene with one field of one component type taken out, or set to null.
std::string GameSceneWithout(const std::string& type, const std::string& field, bool asNull) {
    // Starts from the scene the game really uses, so the test keeps up with changes to it.
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(Assets::Root() / "scene.json"));
    int changed = 0;
    // The lambda calls itself for children, which needs a name with a declared type, hence
    // std::function and the capture by reference. It edits the parsed tree in place.
    const std::function<void(nlohmann::json&)> visit = [&](nlohmann::json& object) {
        if (object.contains("components"))
            for (auto& component : object["components"])
                if (component["type"] == type && component.contains(field)) {
                    // Counted before the edit and only where the field is present; a component of
                    // the right type without the field does not count.
                    ++changed;
                    if (asNull)
                        component[field] = nullptr;
                    else
                        component.erase(field);
                }
        if (object.contains("children"))
            for (auto& child : object["children"])
                visit(child);
    };
    for (auto& object : scene["objects"])
        visit(object);
    // Without this check a renamed field or a moved component would leave the scene untouched, and
    // the caller would be testing an intact file. Two hits would make it unclear which object the
    // error should name.
    EXPECT_EQ(changed, 1) << "the game's scene should set " << type << "." << field << " once";
    return scene.dump(1);
}

// Missing and null are separate ways to lack a reference, and both must stop the program at load,
// with status 2, instead of failing later in one of the 120 frames.
TEST_F(BadInput, TheGameSceneWithoutAReferenceItNeedsExitsTwoNamingFileObjectAndField) {
    const struct {
        const char* type;
        const char* field;
        bool asNull;
        const char* object;
    } cases[] = {
        {"LevelManager", "_cameraMover", false, "Level Manager"},
        {"LevelManager", "_cameraMover", true, "Level Manager"},
        {"PlayerCreationManager", "_playerTemplate", false, "Managers"},
        {"GameManager", "_levelManager", false, "Managers"},
        {"GameManager", "_uiController", true, "Managers"},
    };
    for (const auto& c : cases) {
        // LevelManager's _cameraMover is tried both ways, so the suffix gives the null variant a
        // file of its own: scene-without_cameraMover-null.json.
        const std::string name = std::string("scene-without") + c.field + (c.asNull ? "-null" : "") + ".json";
        const fs::path file = Write(name, GameSceneWithout(c.type, c.field, c.asNull));
        // The program runs without a window and gets the test's directory as its data directory,
        // which TearDown removes afterwards.
        const RunResult run = RunBinary(
            {"--headless", "--frames", "120", "--scene", file.string(), "--data-dir", dir.string()});
        EXPECT_EQ(run.status, 2) << c.type << "." << c.field << ": " << run.output;
        for (const std::string& part :
             {name, std::string(c.object), std::string(c.type), std::string(c.field)})
            EXPECT_NE(run.output.find(part), std::string::npos)
                << c.type << "." << c.field << ": \"" << run.output << "\" lacks " << part;
    }
}

// A gap inside a template must surface when the file that names it loads, whether the template is
// copied into the scene or only held by a field for later. The message then has to lead from the
// scene file and the object there to the template and the object inside it, as from Spawner to
// Maker/Crowd.
TEST_F(BadInput, TemplatesWithoutAReferenceTheyNeedFailTheLoadWhereverTheyAreNamed) {
    // Makes LoadError point every new scene at this directory, so that the prefabs paths below are
    // found here and not among the game's assets.
    assetRoot = dir;
    fs::create_directories(dir / "prefabs");
    Write("prefabs/tiny.json", R"({ "name": "Tiny" })");
    // The component that lacks its template sits on a child, so the check has to go below the
    // template's root.
    Write("prefabs/maker.json", R"({ "name": "Maker", "children": [
        { "name": "Crowd", "components": [ { "type": "PlayerCreationManager" } ] } ] })");
    // Complete as it stands. The last case takes its reference away again with an override, which
    // shows that the check looks at the finished copy and not only at the template file.
    Write("prefabs/good-maker.json", R"({ "name": "Maker", "components": [
        { "type": "PlayerCreationManager", "_playerTemplate": "prefabs/tiny.json" } ] })");
    Write("prefabs/flow.json", R"({ "name": "Flow", "components": [ { "type": "LevelManager" },
        { "type": "LevelLoader" }, { "type": "LevelDataProvider" }, { "type": "LevelCompleteDetector" } ] })");
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> mustSay;
    } cases[] = {
        {"a copy of a template that lacks one",
         Objects(R"([ { "name": "Spawner", "prefab": "prefabs/maker.json" } ])"),
         {"bad.json", "Spawner", "prefabs/maker.json", "Maker/Crowd", "PlayerCreationManager",
          "_playerTemplate"}},
        {"a template named by a field that lacks one",
         Objects(R"([ { "name": "M", "components": [ { "type": "PlayerCreationManager",
                                                        "_playerTemplate": "prefabs/flow.json" } ] } ])"),
         {"bad.json", "M", "prefabs/flow.json", "Flow", "LevelManager", "_cameraMover"}},
        {"a copy of a complete template with the reference set to null",
         Objects(R"([ { "name": "Spawner", "prefab": "prefabs/good-maker.json", "components": [
                          { "type": "PlayerCreationManager", "_playerTemplate": null } ] } ])"),
         {"bad.json", "Spawner", "PlayerCreationManager", "_playerTemplate"}},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same bad.json, since opening the stream truncates it.
        const std::string message = LoadError(Write("bad.json", c.text));
        EXPECT_FALSE(message.empty()) << c.what << " loaded";
        for (const std::string& part : c.mustSay)
            EXPECT_NE(message.find(part), std::string::npos)
                << c.what << ": \"" << message << "\" lacks " << part;
    }
    // The complete template loads.
    EXPECT_EQ(LoadError(Write("good.json", Objects(R"([ { "prefab": "prefabs/good-maker.json" } ])"))), "");
}

} // namespace
