/*
 * Checks the path between data files and live objects in both directions. A probe component with
 * fields of many kinds is registered under the names its files use; the tests load scenes and
 * templates that set those fields, then read the members directly. They cover errors and their
 * messages, references by path, template copies with overrides, the hints kept for an editor, and
 * writing a tree back out. The fixture holds one scene for the whole test, with the asset root and
 * the layers set before anything is loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include "platform/data/Reflection.h"
#include "platform/data/SceneFile.h"
#include "platform/scene/Scene.h"

// Test components with fields of the kinds data files hold.
class DataProbe : public Component {
    // The class stands outside the unnamed namespaces, as do its registration and the body of
    // Reset.
    WR_COMPONENT(DataProbe)
public:
    float _speed = 1.0f;
    int32_t _count = 0;
    std::string _label;
    FloatRange _range;
    glm::vec3 _offset{0.0f};
    bool _flag = false;
    Ref<GameObject> _target;
    Ref<DataProbe> _peer;
    Prefab _spawn;
    std::vector<float> _weights;
    // Not registered as a field, so no file can set it; it turns true only through OnCreated and
    // so shows that the call was made.
    bool created = false;
    void OnCreated() override { created = true; }
    void Reset();
};
// The strings are the keys that files must use, and the member pointers say where each value goes.
// A hint applies to the field named just before it: the slider belongs to _speed and the read-only
// mark to _count, so moving a line here can silently change which field a hint describes.
WR_REGISTER_COMPONENT(DataProbe) {
    type.Field("_speed", &DataProbe::_speed)
        .Slider(0.0f, 10.0f)
        .Field("_count", &DataProbe::_count)
        .ReadOnly()
        .Field("_label", &DataProbe::_label)
        .Field("_range", &DataProbe::_range)
        .Field("_offset", &DataProbe::_offset)
        .Field("_flag", &DataProbe::_flag)
        .Field("_target", &DataProbe::_target)
        .Field("_peer", &DataProbe::_peer)
        .Field("_spawn", &DataProbe::_spawn)
        .Field("_weights", &DataProbe::_weights)
        .Button("Reset", &DataProbe::Reset);
}

namespace {

struct DataFileTest : ::testing::Test {
    std::filesystem::path dir;
    Scene scene;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("wr-data-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "prefabs");
        Assets::SetRoot(scene, dir);
        SceneSettings settings;
        // A layer's index is its place in this list, so Road is 1. The later checks of Layer()
        // rely on that order.
        settings.layers = {"Default", "Road"};
        scene.ApplySettings(settings);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the path is returned.
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    // The load error's message, or "" when the file loaded.
    std::string LoadError(const std::filesystem::path& file) {
        // Loads into the fixture's shared scene, so whatever a successful load creates stays there
        // for the test to look at. The type needs its leading colons because this method has the
        // same name and would hide it.
        try {
            SceneFile::Load(scene, file);
        } catch (const ::LoadError& e) {
            return e.what();
        }
        return "";
    }
};

} // namespace

void DataProbe::Reset() {
    _count = 0;
}

namespace {

// Each case breaks one thing and lists the words that let an author find it: the file, the path of
// the object, the component and the field in quotes. Nested objects are named by path, as in A/B,
// and an error inside a template names the template's file.
TEST_F(DataFileTest, MalformedFilesNameTheFileTheObjectAndTheField) {
    Write("prefabs/ok.json", R"({ "name": "Ok", "components": [ { "type": "DataProbe" } ] })");
    Write("prefabs/broken.json",
          R"({ "name": "Broken", "components": [ { "type": "DataProbe", "_count": "x" } ] })");
    // A template that contains itself would expand without end, so the loader must notice the loop
    // and say so.
    Write("prefabs/self.json", R"({ "name": "Self", "children": [ { "prefab": "prefabs/self.json" } ] })");
    const struct {
        const char* what;
        const char* objects;
        std::vector<std::string> mustSay;
    } cases[] = {
        {"syntax error", R"([ { "name": "A", } ])", {"bad.json", "syntax error"}},
        {"unknown component",
         R"([ { "name": "A", "children": [ { "name": "B", "components": [ { "type": "Nope" } ] } ] } ])",
         {"bad.json", "A/B", "Nope", "unknown component"}},
        {"unknown field",
         R"([ { "name": "A", "components": [ { "type": "DataProbe", "_sped": 2 } ] } ])",
         {"bad.json", "A", "DataProbe", "\"_sped\"", "unknown field"}},
        {"wrong type",
         R"([ { "name": "A", "components": [ { "type": "DataProbe", "_speed": "fast" } ] } ])",
         {"bad.json", "A", "\"_speed\"", "expected a number", "\"fast\""}},
        {"wrong type in a vector",
         R"([ { "name": "A", "components": [ { "type": "DataProbe", "_offset": [1, 2] } ] } ])",
         {"\"_offset\"", "expected an array of 3 numbers"}},
        {"integer out of range",
         R"([ { "name": "A", "components": [ { "type": "DataProbe", "_count": 99999999999 } ] } ])",
         {"\"_count\"", "out of range"}},
        {"dangling reference",
         R"([ { "name": "A", "components": [ { "type": "DataProbe", "_target": "A/Missing" } ] } ])",
         {"bad.json", "A", "\"_target\"", "no object at path \"A/Missing\""}},
        {"reference to an object without the component",
         R"([ { "name": "A", "components": [ { "type": "DataProbe", "_peer": "B" } ] }, { "name": "B" } ])",
         {"\"_peer\"", "no component"}},
        {"unknown layer",
         R"([ { "name": "A", "layer": "Sky" } ])",
         {"bad.json", "A", "unknown layer \"Sky\""}},
        {"unknown object key", R"([ { "name": "A", "colour": 3 } ])", {"A", "unknown key \"colour\""}},
        {"bad template path",
         R"([ { "name": "A", "components": [ { "type": "DataProbe", "_spawn": "prefabs/none.json" } ] } ])",
         {"bad.json", "A", "\"_spawn\"", "prefabs/none.json", "cannot open"}},
        {"template outside the assets",
         R"([ { "prefab": "../secret.json" } ])",
         {"../secret.json", "not an asset path"}},
        {"broken template",
         R"([ { "prefab": "prefabs/broken.json" } ])",
         {"prefabs/broken.json", "Broken", "\"_count\""}},
        {"template holding itself",
         R"([ { "prefab": "prefabs/self.json" } ])",
         {"prefabs/self.json", "itself"}},
    };
    for (const auto& c : cases) {
        // The cases hold only the list of objects; the wrapper is the same for all.
        const auto file = Write("bad.json", std::string(R"({ "objects": )") + c.objects + "}");
        const std::string message = LoadError(file);
        // Stops at the first file that loads, as its objects would stay in the shared scene and
        // spoil the cases after it.
        ASSERT_FALSE(message.empty()) << c.what << " loaded";
        for (const std::string& part : c.mustSay)
            EXPECT_NE(message.find(part), std::string::npos)
                << c.what << ": \"" << message << "\" lacks " << part;
        // Matters twice here: a failed load must leave nothing behind, and the next case loads
        // into this same scene.
        EXPECT_TRUE(scene.Objects().empty()) << c.what << " left objects behind";
    }
}

TEST_F(DataFileTest, BadSettingsAreLoadErrorsAndLayerPairsMayComeBeforeTheLayers) {
    EXPECT_NE(
        LoadError(Write("s.json", R"({ "settings": { "gravity": ["down", 0, 0] } })")).find("\"gravity\""),
        std::string::npos);
    // A step of zero would never advance the time, so it is refused although it is a valid number.
    EXPECT_NE(LoadError(Write("s.json", R"({ "settings": { "fixedStep": 0 } })")).find("\"fixedStep\""),
              std::string::npos);
    EXPECT_NE(LoadError(Write("s.json", R"({ "settngs": {} })")).find("unknown key"), std::string::npos);
    // The pair comes before the list that defines its names, and UI is not among the fixture's
    // layers. It can only be resolved once the file's own layers are known, wherever they stand in
    // the text.
    EXPECT_EQ(LoadError(Write("s.json", R"({ "settings": { "ignoreCollisions": [["Road", "UI"]],
                                                           "layers": ["Default", "Road", "UI"] } })")),
              "");
    ASSERT_EQ(scene.Settings().ignoredLayerPairs.size(), 1u);
    // Names become indices in the file's list: Road is 1 and UI is 2.
    EXPECT_EQ(scene.Settings().ignoredLayerPairs[0], (std::pair<int, int>{1, 2}));
}

// Three files build on each other: the scene copies the branch template, which copies the leaf
// template twice. Paths in a template start from its own root, so "Tip" in the leaf means the Tip
// of that same copy, while paths in the scene file start at the top and may reach into copies, as
// "Tree/Leaf/Tip" does.
TEST_F(DataFileTest, LoadsFieldsReferencesByPathAndTemplates) {
    Write("prefabs/leaf.json", R"({ "name": "Leaf", "tag": "Leafy",
        "components": [ { "type": "DataProbe", "_speed": 2, "_target": "Tip" } ],
        "children": [ { "name": "Tip" } ] })");
    // The first leaf overrides two fields of the template's component; the second only gets a new
    // name and is switched off, so it shows what an untouched copy looks like.
    Write("prefabs/branch.json", R"({ "name": "Branch", "layer": "Road",
        "components": [ { "type": "DataProbe", "_peer": "Leaf", "_spawn": "prefabs/leaf.json" } ],
        "children": [ { "prefab": "prefabs/leaf.json",
                        "components": [ { "type": "DataProbe", "_speed": 5, "_label": "override" } ] },
                      { "prefab": "prefabs/leaf.json", "name": "Second", "active": false } ] })");
    // Root comes first but points at Tree, which is built after it, so references can only be
    // resolved when all the objects exist.
    const auto file = Write("scene.json", R"({ "objects": [
        { "name": "Root", "transform": { "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2 },
          "components": [ { "type": "DataProbe", "_speed": 3.5, "_count": 4, "_label": "hi", "_range": [2, 1],
                            "_offset": [0, 1, 0], "_flag": true, "_target": "Tree/Leaf/Tip", "_peer": "Tree",
                            "_weights": [0.5, 1.5], "enabled": false } ] },
        { "name": "Tree", "prefab": "prefabs/branch.json" } ] })");
    ASSERT_EQ(LoadError(file), "");

    GameObject& root = *scene.FindObject("Root");
    DataProbe& probe = *root.GetComponent<DataProbe>();
    // OnCreated runs even for a component the file disables.
    EXPECT_TRUE(probe.created);
    EXPECT_FALSE(probe.Enabled());
    EXPECT_FLOAT_EQ(probe._speed, 3.5f);
    EXPECT_EQ(probe._count, 4);
    EXPECT_EQ(probe._label, "hi");
    EXPECT_FLOAT_EQ(probe._range.min, 2.0f);
    EXPECT_FLOAT_EQ(probe._range.max, 2.0f); // a max below min is raised
    EXPECT_TRUE(probe._flag);
    EXPECT_EQ(probe._weights, (std::vector<float>{0.5f, 1.5f}));
    // A turn of 90 degrees about the y axis takes forward from +z to +x.
    EXPECT_NEAR(root.GetTransform().Forward().x, 1.0f, 1e-5f);
    // The file gives the scale as one number, which has to reach the separate axes.
    EXPECT_FLOAT_EQ(root.GetTransform().LocalScale().y, 2.0f);

    GameObject& tree = *scene.FindObject("Tree");
    // The scene entry names no layer; Road comes from the template's root.
    EXPECT_EQ(tree.Layer(), 1);
    EXPECT_EQ(probe._peer.Get(), tree.GetComponent<DataProbe>());
    Transform* leaf = tree.GetTransform().Find("Leaf");
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(probe._target.Get(), &leaf->Find("Tip")->GetGameObject());
    EXPECT_EQ(leaf->GetGameObject().Tag(), "Leafy");

    // The template's reference resolved inside its copy; the override replaced fields of its root component.
    DataProbe& leafProbe = *leaf->GetGameObject().GetComponent<DataProbe>();
    // Only the fields listed in the override change: the speed goes from 2 to 5, while _target,
    // which the override leaves out, keeps the template's reference.
    EXPECT_FLOAT_EQ(leafProbe._speed, 5.0f);
    EXPECT_EQ(leafProbe._label, "override");
    EXPECT_EQ(leafProbe._target.Get(), &leaf->Find("Tip")->GetGameObject());
    // The override must merge into the component that is already there and not add a second one of
    // the same type.
    EXPECT_EQ(leaf->GetGameObject().GetComponents<DataProbe>().size(), 1u);
    EXPECT_EQ(tree.GetComponent<DataProbe>()->_peer.Get(), &leafProbe);

    Transform* second = tree.GetTransform().Find("Second");
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->GetGameObject().ActiveSelf());
    // Still the template's 2, so the override on the first copy did not leak into the template or
    // into its sibling.
    EXPECT_FLOAT_EQ(second->GetGameObject().GetComponent<DataProbe>()->_speed, 2.0f);

    // A template field instantiates into a live scene: created at once, references inside the copy.
    const Prefab& spawn = tree.GetComponent<DataProbe>()->_spawn;
    ASSERT_TRUE(spawn);
    GameObject& copy = scene.Instantiate(spawn, &root.GetTransform());
    EXPECT_EQ(copy.GetTransform().Parent(), &root.GetTransform());
    EXPECT_TRUE(copy.GetComponent<DataProbe>()->created);
    // Had the reference been resolved only once for the template, it would point at another copy's
    // Tip or at nothing.
    EXPECT_EQ(copy.GetComponent<DataProbe>()->_target.Get(),
              &copy.GetTransform().Find("Tip")->GetGameObject());
}

TEST_F(DataFileTest, RegistryKeepsEditorHints) {
    const ComponentType* type = ComponentRegistry::Get().Find("DataProbe");
    ASSERT_NE(type, nullptr);
    const FieldInfo* speed = type->FindField("_speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_TRUE(speed->hasSlider);
    EXPECT_FLOAT_EQ(speed->sliderMax, 10.0f);
    EXPECT_TRUE(type->FindField("_count")->readOnly);
    // Checks that the read-only mark stayed on _count and did not spread to the field registered
    // before it.
    EXPECT_FALSE(speed->readOnly);
    DataProbe& probe = scene.CreateObject("p").AddComponent<DataProbe>();
    probe._count = 9;
    // Presses the button as an editor would, knowing only its name and the component; the count
    // falls from 9 to 0.
    type->FindButton("Reset")->invoke(probe);
    EXPECT_EQ(probe._count, 0);
}

// Builds a type description of its own, so the marks made here never reach the registered
// DataProbe that the other tests load. The last check expects the program to stop, and gtest runs
// such a statement in a child process, so this one goes on.
TEST(FieldRegistration, OnlyReferencesCanBeRequired) {
    ComponentType type;
    type.name = "DataProbe";
    TypeBuilder<DataProbe> builder(type);
    builder.Field("_target", &DataProbe::_target).Required().Field("_spawn", &DataProbe::_spawn).Required();
    // Left without the mark on purpose, to show that being able to tell whether a reference is set
    // does not make it required.
    builder.Field("_peer", &DataProbe::_peer);
    DataProbe probe;
    for (const char* name : {"_target", "_spawn", "_peer"}) {
        // Must hold before the next line, which calls through isSet.
        ASSERT_TRUE(type.FindField(name)->isSet) << name;
        EXPECT_FALSE(type.FindField(name)->isSet(probe)) << name;
    }
    EXPECT_TRUE(type.FindField("_target")->required);
    EXPECT_TRUE(type.FindField("_spawn")->required);
    EXPECT_FALSE(type.FindField("_peer")->required);
    Scene scene;
    // Assigning an object is enough to make the reference count as set; no loading is involved.
    probe._target = &scene.CreateObject("t");
    EXPECT_TRUE(type.FindField("_target")->isSet(probe));

    // A value field cannot be missing: marking one is a mistake that stops the program at registration.
    EXPECT_DEATH(builder.Field("_speed", &DataProbe::_speed).Required(),
                 "DataProbe: Required\\(\\) follows a reference field");
}

// A round trip in two legs: load a scene and write one of its trees, then use that text as a
// template in a second scene and write it again. The tree has a disabled component, an inactive
// child, a layer, a tag and a rotation about all three axes, since these are easily lost or
// altered on the way.
TEST_F(DataFileTest, WrittenTreeLoadsBackTheSame) {
    Write("prefabs/leaf.json", R"({ "name": "Leaf", "components": [ { "type": "DataProbe" } ] })");
    const auto file = Write("scene.json", R"({ "objects": [ { "name": "Top", "layer": "Road", "tag": "T",
        "transform": { "position": [1, 2, 3], "rotation": [10, 20, 30] },
        "components": [ { "type": "DataProbe", "_speed": 0.25, "_range": [1, 3], "_target": "Top/Mid/Low",
                          "_peer": "Top/Mid", "_spawn": "prefabs/leaf.json", "_weights": [1, 2] } ],
        "children": [ { "name": "Mid", "active": false, "components": [ { "type": "DataProbe", "enabled": false } ],
                        "children": [ { "name": "Low" } ] } ] } ] })");
    ASSERT_EQ(LoadError(file), "");
    // The file said "Top/Mid/Low". The written tree may later sit under any parent and any name,
    // so its own root is left out of the path.
    const nlohmann::json written = SceneFile::Write(*scene.FindObject("Top"));
    EXPECT_EQ(written["components"][0]["_target"], "Mid/Low"); // paths from the written root
    EXPECT_EQ(written["components"][0]["_spawn"], "prefabs/leaf.json");

    // As a template it builds back to the same tree, and writes the same text again.
    Write("prefabs/top.json", written.dump());
    Scene other;
    Assets::SetRoot(other, dir);
    // The second scene starts without the layer list, and Road must mean index 1 there as well.
    other.ApplySettings(scene.Settings());
    GameObject& copy = other.Instantiate(Assets::LoadPrefab(other, "prefabs/top.json"));
    // Compares the whole trees, so the numbers must come back exactly, without any tolerance.
    EXPECT_EQ(SceneFile::Write(copy), written);
    DataProbe& probe = *copy.GetComponent<DataProbe>();
    // Equal texts alone would not reveal a value that is read wrongly in the same way both times,
    // so the live objects are checked too.
    EXPECT_EQ(probe._target.Get(), &copy.GetTransform().Find("Mid/Low")->GetGameObject());
    EXPECT_FLOAT_EQ(probe._range.max, 3.0f);
    EXPECT_EQ(copy.Layer(), 1);
    EXPECT_FALSE(copy.GetTransform().Find("Mid")->GetGameObject().ActiveSelf());
    const glm::vec3 p = copy.GetTransform().LocalPosition();
    EXPECT_FLOAT_EQ(p.z, 3.0f);
}

} // namespace
