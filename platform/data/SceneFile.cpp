// Scene files: settings and root objects, and the writer used by the authoring tools.
#include "platform/data/SceneFile.h"

#include "platform/data/FileBuilder.h"
#include <cmath>

using DataDetail::BuildGuard;
using DataDetail::CreationHold;
using DataDetail::FileBuilder;
using DataDetail::ParseFile;

namespace SceneFile {
namespace {
constexpr double MinFixedStep = 0.001, MaxFixedStep = 0.1;

// Starts from a default SceneSettings, so a key the file leaves out keeps its default. The scene
// is not touched here: a bad value throws before the caller can apply anything.
SceneSettings ReadSettings(const Json& s, const std::string& file) {
    SceneSettings settings;
    auto fail = [&](const std::string& key, const std::string& message) {
        throw LoadError(file + ": settings: field \"" + key + "\": " + message);
    };
    if (!s.is_object()) fail("settings", "expected an object");
    const Json* ignored = nullptr;
    for (auto it = s.begin(); it != s.end(); ++it) {
        const Json& v = it.value();
        const std::string& key = it.key();
        if (key == "fixedStep") {
            // A step too long freezes the game in one huge step, one too short never gets anywhere.
            if (!v.is_number() || !(v.get<double>() >= MinFixedStep && v.get<double>() <= MaxFixedStep))
                fail(key, "expected a number of seconds from 0.001 to 0.1");
            settings.fixedStep = v.get<float>();
        } else if (key == "gravity") {
            // The comparison is false for NaN and infinity as well, so one test covers both
            // finiteness and size; 2000000 is refused too.
            auto finite = [](const Json& n) { return n.is_number() && std::fabs(n.get<double>()) <= 1e6; };
            if (!v.is_array() || v.size() != 3 || !finite(v[0]) || !finite(v[1]) || !finite(v[2]))
                fail(key, "expected [x, y, z] with finite numbers");
            settings.gravity = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        } else if (key == "layers" || key == "tags") {
            if (!v.is_array()) fail(key, "expected an array of names");
            // A list in the file replaces the default names instead of extending them. Order
            // matters for layers, since a name's position is the index used for the ignored pairs
            // below.
            auto& names = key == "layers" ? settings.layers : settings.tags;
            names.clear();
            for (const Json& n : v) {
                if (!n.is_string()) fail(key, "expected an array of names");
                names.push_back(n.get<std::string>());
            }
        } else if (key == "ignoreCollisions") {
            ignored = &v; // names layers: read once the layer table is known, whatever the key order
        } else {
            fail(key, "unknown setting");
        }
    }
    // nlohmann's default object iterates in sorted key order, so "ignoreCollisions" comes before
    // "layers" however the file is written. Looking names up inside the loop would search the
    // default table.
    if (ignored) {
        const std::string key = "ignoreCollisions";
        if (!ignored->is_array()) fail(key, "expected an array of layer-name pairs");
        for (const Json& pair : *ignored) {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                fail(key, "expected an array of layer-name pairs");
            // The first match wins if a name is repeated. With layers ["A", "B", "C"], the pair
            // ["C", "A"] becomes (2, 0).
            auto index = [&](const Json& name) {
                for (size_t i = 0; i < settings.layers.size(); ++i)
                    if (settings.layers[i] == name.get<std::string>()) return static_cast<int>(i);
                fail(key, "unknown layer " + name.dump());
                // Not reached, as fail throws; it only gives the lambda a value on every path.
                return -1;
            };
            settings.ignoredLayerPairs.emplace_back(index(pair[0]), index(pair[1]));
        }
    }
    return settings;
}
} // namespace

// Takes only the settings from a scene file. Other top-level keys are neither checked nor built,
// and without a "settings" key the scene stays as it is.
void LoadSettings(Scene& scene, const std::filesystem::path& file) {
    const std::string shown = file.string();
    const Json root = ParseFile(file, shown);
    if (!root.is_object()) throw LoadError(shown + ": a scene file is a JSON object");
    if (root.contains("settings")) scene.ApplySettings(ReadSettings(root["settings"], shown));
}

// Top-level keys are checked before the scene changes, so a misspelt key has no effect on it.
// Settings are applied next, so objects are built in a scene that already has them.
void Load(Scene& scene, const std::filesystem::path& file) {
    const std::string shown = file.string();
    const Json root = ParseFile(file, shown);
    if (!root.is_object()) throw LoadError(shown + ": a scene file is a JSON object");
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "settings" && it.key() != "objects")
            throw LoadError(shown + ": unknown key \"" + it.key() + "\"");
    if (root.contains("settings")) scene.ApplySettings(ReadSettings(root["settings"], shown));

    FileBuilder builder(scene, shown, false);
    // Declared outside the try block, so the hold is still in place while a handler calls Undo.
    // Destruction runs in reverse: guard, hold, then builder.
    CreationHold hold(scene);
    BuildGuard guard(scene);
    try {
        if (root.contains("objects")) {
            if (!root["objects"].is_array()) throw LoadError(shown + ": \"objects\" must be an array");
            for (const Json& node : root["objects"])
                builder.Build(node, nullptr, "");
        }
        // Runs after the last root object is built, so a reference in the first object may name
        // one in the last.
        builder.ResolveAll();
    } catch (const LoadError&) {
        // This handler must come before the std::exception one, which would also catch LoadError
        // and put the file name in front of its message a second time.
        guard.Undo();
        throw;
    } catch (const std::exception& e) {
        guard.Undo();
        // Other failures, such as a JSON type error, are turned into LoadError so callers have one
        // type to catch.
        throw LoadError(shown + ": " + e.what());
    }
}

namespace {
// Keeps a reference to the root, which must outlive the writer.
class PathWriter : public WriteContext {
public:
    explicit PathWriter(const GameObject& root) : _root(root) {}
    // Climbs from the object up to the root, leaving the root's own name out, then joins the names
    // in reverse. Under root "Level", the object Level/Arm/Hand gives "Arm/Hand", and the root
    // itself gives "". The object must not be null; the Ref writer handles null before calling.
    std::string PathOf(const GameObject* object) const override {
        std::vector<std::string> names;
        for (const Transform* t = &object->GetTransform(); t && &t->GetGameObject() != &_root;
             t = t->Parent())
            names.push_back(t->GetGameObject().Name());
        std::string path;
        for (auto it = names.rbegin(); it != names.rend(); ++it)
            path += (path.empty() ? "" : "/") + *it;
        return path;
    }

private:
    const GameObject& _root;
};

// Writes an object and, by recursion, its descendants. Tag, layer, active state and empty lists
// are left out at their defaults, while the transform is written in full.
Json WriteObject(const GameObject& object, const WriteContext& context) {
    Json node = Json::object();
    node["name"] = object.Name();
    if (object.Tag() != "Untagged") node["tag"] = object.Tag();
    if (object.Layer() != 0) node["layer"] = object.GetScene().LayerName(object.Layer());
    if (!object.ActiveSelf()) node["active"] = false;
    const Transform& t = object.GetTransform();
    WriteValue(node["transform"]["position"], t.LocalPosition(), context);
    WriteValue(node["transform"]["rotation"], t.LocalRotation(), context);
    WriteValue(node["transform"]["scale"], t.LocalScale(), context);
    Json components = Json::array();
    for (const auto& c : object.Components()) {
        // typeid on a reference to a polymorphic object gives its dynamic type, which is the key
        // the registry was filled with.
        const Component& held = *c;
        const ComponentType* type = ComponentRegistry::Get().Find(std::type_index(typeid(held)));
        // A component whose type is not registered has no field list, so it is left out of the
        // output.
        if (!type) continue;
        Json entry = Json::object();
        entry["type"] = type->name;
        if (!c->Enabled()) entry["enabled"] = false;
        for (const auto& f : type->fields)
            f.write(*c, entry[f.name], context);
        components.push_back(std::move(entry));
    }
    if (!components.empty()) node["components"] = std::move(components);
    Json children = Json::array();
    for (const Transform* child : t.Children())
        children.push_back(WriteObject(child->GetGameObject(), context));
    if (!children.empty()) node["children"] = std::move(children);
    return node;
}
} // namespace

// Returns the node for one object tree, without the "settings" and "objects" wrapper that Load
// expects. The temporary PathWriter lives until the whole recursive call has returned.
Json Write(const GameObject& root) {
    return WriteObject(root, PathWriter(root));
}
} // namespace SceneFile
