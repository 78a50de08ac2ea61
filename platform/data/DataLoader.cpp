// Builds scene objects from data files (scene, templates, levels) and writes them back.
#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/data/Reflection.h"
#include "platform/data/SceneFile.h"
#include "platform/scene/Scene.h"

struct PrefabData {
    std::string path;
    Json root;
};

const std::string& Prefab::Path() const {
    static const std::string none;
    return _data ? _data->path : none;
}

namespace {
std::filesystem::path gAssetRoot = WR_ASSET_DIR;

Json ParseFile(const std::filesystem::path& file, const std::string& shownName) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError(shownName + ": cannot open the file");
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        return Json::parse(buffer.str());
    } catch (const Json::parse_error& e) {
        throw LoadError(shownName + ": syntax error at byte " + std::to_string(e.byte) + ": " + e.what());
    }
}

// Builds one file's object tree into a scene and resolves its object paths.
class FileBuilder : public ReadContext {
public:
    FileBuilder(Scene& scene, std::string file, bool singleRoot, std::vector<std::string> nesting = {})
        : _scene(scene), _file(std::move(file)), _singleRoot(singleRoot), _nesting(std::move(nesting)) {
        _nesting.push_back(_file);
    }

    [[noreturn]] void Fail(const std::string& message) const override {
        std::string where = _file;
        if (!_objectPath.empty()) where += ": " + _objectPath;
        if (!_component.empty()) where += ": component " + _component;
        if (!_field.empty()) where += ": field \"" + _field + "\"";
        throw LoadError(where + ": " + message);
    }

    void ResolveObject(const Json& path, std::function<void(GameObject*)> assign) override {
        if (!path.is_null() && !path.is_string()) Fail("expected an object path, got " + path.dump());
        _pending.push_back({path.is_null() ? std::optional<std::string>() : path.get<std::string>(), std::move(assign),
                            _objectPath, _component, _field});
    }

    Prefab LoadPrefab(const std::string& assetPath) override {
        try {
            return Assets::LoadPrefab(assetPath);
        } catch (const LoadError& e) {
            FileBuilder::Fail(std::string("in template ") + e.what());
        }
    }

    GameObject& Build(const Json& node, Transform* parent, const std::string& parentPath) {
        _objectPath = parentPath;
        _component.clear();
        _field.clear();
        if (!node.is_object()) Fail("an object entry must be a JSON object");
        static const std::set<std::string> keys{"name",       "tag",      "layer",    "active",
                                                "persistent", "prefab",   "transform", "components",
                                                "children"};
        for (auto it = node.begin(); it != node.end(); ++it)
            if (!keys.count(it.key())) Fail("unknown key \"" + it.key() + "\"");

        std::string name = "Object";
        if (node.contains("name")) {
            if (!node["name"].is_string()) Fail("\"name\" must be a string");
            name = node["name"].get<std::string>();
        }
        _objectPath = parentPath.empty() ? name : parentPath + "/" + name;

        GameObject* object = nullptr;
        if (node.contains("prefab")) {
            if (!node["prefab"].is_string()) Fail("\"prefab\" must be an asset path");
            const std::string prefabPath = node["prefab"].get<std::string>();
            // A template that holds a copy of itself would never finish building.
            if (std::find(_nesting.begin(), _nesting.end(), prefabPath) != _nesting.end())
                Fail("template \"" + prefabPath + "\" contains a copy of itself");
            Prefab prefab = LoadPrefab(prefabPath);
            FileBuilder inner(_scene, prefab.Path(), true, _nesting);
            object = &inner.Build(prefab.Data()->root, parent, "");
            inner.ResolveAll();
            if (node.contains("name")) object->SetName(name);
            else _objectPath = parentPath.empty() ? object->Name() : parentPath + "/" + object->Name();
        } else {
            object = &_scene.CreateObject(name, parent);
        }
        // The file's own top objects, also when they are built under a parent (a copy of a template).
        if (_depth == 0) _roots.push_back(object);

        if (node.contains("tag")) {
            if (!node["tag"].is_string()) Fail("\"tag\" must be a string");
            object->SetTag(node["tag"].get<std::string>());
        }
        if (node.contains("layer")) {
            if (!node["layer"].is_string()) Fail("\"layer\" must be a layer name");
            const int layer = _scene.LayerIndex(node["layer"].get<std::string>());
            if (layer < 0) Fail("unknown layer \"" + node["layer"].get<std::string>() + "\"");
            object->SetLayer(layer);
        }
        if (node.contains("active")) {
            if (!node["active"].is_boolean()) Fail("\"active\" must be true or false");
            object->SetActive(node["active"].get<bool>());
        }
        if (node.contains("persistent")) {
            if (!node["persistent"].is_boolean()) Fail("\"persistent\" must be true or false");
            object->SetPersistent(node["persistent"].get<bool>());
        }
        if (node.contains("transform")) ReadTransform(node["transform"], object->GetTransform());
        if (node.contains("components")) {
            if (!node["components"].is_array()) Fail("\"components\" must be an array");
            for (const Json& entry : node["components"]) ReadComponent(entry, *object, node.contains("prefab"));
        }
        if (node.contains("children")) {
            if (!node["children"].is_array()) Fail("\"children\" must be an array");
            const std::string path = _objectPath;
            ++_depth;
            for (const Json& child : node["children"]) Build(child, &object->GetTransform(), path);
            --_depth;
            _objectPath = path;
        }
        return *object;
    }

    void RunChecks() {
        for (const auto& pending : _checks) {
            _objectPath = pending.objectPath;
            _component = pending.type->name;
            _field.clear();
            for (const auto& check : pending.type->checks)
                if (std::string error = check(*pending.component); !error.empty()) Fail(error);
        }
        _checks.clear();
    }

    void ResolveAll() {
        for (auto& p : _pending) {
            _objectPath = p.objectPath;
            _component = p.component;
            _field = p.field;
            if (!p.path) {
                p.assign(nullptr);
                continue;
            }
            GameObject* target = Lookup(*p.path);
            if (!target) Fail("no object at path \"" + *p.path + "\"");
            p.assign(target);
        }
        _pending.clear();
        RunChecks();
    }

    const std::vector<GameObject*>& Roots() const { return _roots; }

private:
    struct PendingRef {
        std::optional<std::string> path;
        std::function<void(GameObject*)> assign;
        std::string objectPath, component, field;
    };

    GameObject* Lookup(const std::string& path) const {
        if (_roots.empty()) return nullptr;
        if (_singleRoot) {
            if (path.empty() || path == ".") return _roots[0];
            Transform* t = _roots[0]->GetTransform().Find(path);
            return t ? &t->GetGameObject() : nullptr;
        }
        const size_t slash = path.find('/');
        const std::string first = path.substr(0, slash);
        for (GameObject* root : _roots)
            if (root->Name() == first) {
                if (slash == std::string::npos) return root;
                Transform* t = root->GetTransform().Find(path.substr(slash + 1));
                if (t) return &t->GetGameObject();
            }
        return nullptr;
    }

    void ReadTransform(const Json& t, Transform& transform) {
        _field = "transform";
        if (!t.is_object()) Fail("expected an object with position, rotation and scale");
        for (auto it = t.begin(); it != t.end(); ++it) {
            _field = "transform." + it.key();
            if (it.key() == "position") {
                glm::vec3 p;
                ReadValue(it.value(), p, *this);
                transform.SetLocalPosition(p);
            } else if (it.key() == "rotation") {
                glm::quat q;
                ReadValue(it.value(), q, *this);
                transform.SetLocalRotation(q);
            } else if (it.key() == "scale") {
                glm::vec3 s;
                if (it.value().is_number()) s = glm::vec3(it.value().get<float>());
                else ReadValue(it.value(), s, *this);
                transform.SetLocalScale(s);
            } else {
                Fail("unknown transform key");
            }
        }
        _field.clear();
    }

    void ReadComponent(const Json& entry, GameObject& object, bool overrideExisting) {
        _component.clear();
        _field.clear();
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
            Fail("a component entry needs a \"type\"");
        const std::string typeName = entry["type"].get<std::string>();
        _component = typeName;
        const ComponentType* type = ComponentRegistry::Get().Find(typeName);
        if (!type) Fail("unknown component type");
        Component* component = nullptr;
        if (overrideExisting)
            for (const auto& c : object.Components())
                if (std::type_index(typeid(*c)) == type->type) {
                    component = c.get();
                    break;
                }
        if (!component) component = &type->add(object);
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() == "type") continue;
            _field = it.key();
            if (it.key() == "enabled") {
                bool enabled = true;
                ReadValue(it.value(), enabled, *this);
                component->SetEnabled(enabled);
                continue;
            }
            const FieldInfo* field = type->FindField(it.key());
            if (!field) Fail("unknown field");
            field->read(*component, it.value(), *this);
        }
        _field.clear();
        _checks.push_back({component, type, _objectPath});
        _component.clear();
    }

    Scene& _scene;
    std::string _file;
    bool _singleRoot;
    std::vector<std::string> _nesting; // this file and the templates it is being built inside
    std::vector<GameObject*> _roots;
    int _depth = 0;
    std::vector<PendingRef> _pending;
    struct PendingCheck {
        Component* component;
        const ComponentType* type;
        std::string objectPath;
    };
    std::vector<PendingCheck> _checks;
    std::string _objectPath, _component, _field;
};

// Releases a creation hold even when building fails.
struct CreationHold {
    Scene& scene;
    explicit CreationHold(Scene& s) : scene(s) { scene.HoldCreation(); }
    ~CreationHold() { scene.ReleaseCreation(); }
};

std::map<std::string, std::shared_ptr<PrefabData>>& PrefabCache() {
    static std::map<std::string, std::shared_ptr<PrefabData>> cache;
    return cache;
}

// Builds a template once in a scratch scene, so a bad template fails when it is first named.
void CheckPrefab(const PrefabData& data) {
    Scene* current = Scene::Current();
    Scene scratch;
    if (current) {
        scratch.ApplySettings(current->Settings());
        current->MakeCurrent();
    }
    scratch.HoldCreation(); // never released: nothing in the scratch scene runs
    FileBuilder builder(scratch, data.path, true);
    builder.Build(data.root, nullptr, "");
    builder.ResolveAll();
}

// Removes whatever a failed build had made so far, so a bad file leaves nothing of itself behind.
class BuildGuard {
public:
    explicit BuildGuard(Scene& scene) : _scene(scene), _before(scene.Objects().size()) {}
    void Undo() {
        std::vector<Ref<GameObject>> made;
        for (size_t i = _before; i < _scene.Objects().size(); ++i) made.emplace_back(_scene.Objects()[i].get());
        for (auto& o : made)
            if (GameObject* object = o.Get(); object && !object->IsDestroying()) _scene.DestroyImmediate(*object);
    }

private:
    Scene& _scene;
    size_t _before;
};
} // namespace

GameObject& InstantiatePrefab(Scene& scene, const Prefab& prefab, Transform* parent) {
    CreationHold hold(scene);
    BuildGuard guard(scene);
    try {
        FileBuilder builder(scene, prefab.Path(), true);
        GameObject& root = builder.Build(prefab.Data()->root, parent, "");
        builder.ResolveAll();
        return root;
    } catch (...) {
        guard.Undo();
        throw;
    }
}

namespace Assets {
std::filesystem::path Root() { return gAssetRoot; }
void SetRoot(const std::filesystem::path& root) {
    gAssetRoot = root;
    PrefabCache().clear();
}

Prefab LoadPrefab(const std::string& assetPath) {
    auto& cache = PrefabCache();
    if (auto it = cache.find(assetPath); it != cache.end()) return Prefab(it->second);
    if (assetPath.empty() || assetPath.find("..") != std::string::npos || assetPath[0] == '/')
        throw LoadError("\"" + assetPath + "\": not an asset path under the assets folder");
    auto data = std::make_shared<PrefabData>();
    data->path = assetPath;
    data->root = ParseFile(gAssetRoot / assetPath, assetPath);
    cache[assetPath] = data; // before the check, so a template may name itself
    try {
        CheckPrefab(*data);
    } catch (...) {
        cache.erase(assetPath);
        throw;
    }
    return Prefab(data);
}
} // namespace Assets

namespace SceneFile {
namespace {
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
            if (!v.is_number() || v.get<float>() <= 0.0f) fail(key, "expected a positive number of seconds");
            settings.fixedStep = v.get<float>();
        } else if (key == "gravity") {
            if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
                fail(key, "expected [x, y, z]");
            settings.gravity = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        } else if (key == "layers" || key == "tags") {
            if (!v.is_array()) fail(key, "expected an array of names");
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
    if (ignored) {
        const std::string key = "ignoreCollisions";
        if (!ignored->is_array()) fail(key, "expected an array of layer-name pairs");
        for (const Json& pair : *ignored) {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                fail(key, "expected an array of layer-name pairs");
            auto index = [&](const Json& name) {
                for (size_t i = 0; i < settings.layers.size(); ++i)
                    if (settings.layers[i] == name.get<std::string>()) return static_cast<int>(i);
                fail(key, "unknown layer " + name.dump());
                return -1;
            };
            settings.ignoredLayerPairs.emplace_back(index(pair[0]), index(pair[1]));
        }
    }
    return settings;
}
} // namespace

void LoadSettings(Scene& scene, const std::filesystem::path& file) {
    const std::string shown = file.string();
    const Json root = ParseFile(file, shown);
    if (!root.is_object()) throw LoadError(shown + ": a scene file is a JSON object");
    if (root.contains("settings")) scene.ApplySettings(ReadSettings(root["settings"], shown));
}

void Load(Scene& scene, const std::filesystem::path& file) {
    const std::string shown = file.string();
    const Json root = ParseFile(file, shown);
    if (!root.is_object()) throw LoadError(shown + ": a scene file is a JSON object");
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "settings" && it.key() != "objects") throw LoadError(shown + ": unknown key \"" + it.key() + "\"");
    if (root.contains("settings")) scene.ApplySettings(ReadSettings(root["settings"], shown));
    scene.MakeCurrent();

    FileBuilder builder(scene, shown, false);
    CreationHold hold(scene);
    BuildGuard guard(scene);
    try {
        if (root.contains("objects")) {
            if (!root["objects"].is_array()) throw LoadError(shown + ": \"objects\" must be an array");
            for (const Json& node : root["objects"]) builder.Build(node, nullptr, "");
        }
        builder.ResolveAll();
    } catch (const LoadError&) {
        guard.Undo();
        throw;
    } catch (const std::exception& e) {
        guard.Undo();
        throw LoadError(shown + ": " + e.what());
    }
}

namespace {
class PathWriter : public WriteContext {
public:
    explicit PathWriter(const GameObject& root) : _root(root) {}
    std::string PathOf(const GameObject* object) const override {
        std::vector<std::string> names;
        for (const Transform* t = &object->GetTransform(); t && &t->GetGameObject() != &_root; t = t->Parent())
            names.push_back(t->GetGameObject().Name());
        std::string path;
        for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
        return path;
    }

private:
    const GameObject& _root;
};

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
        const ComponentType* type = ComponentRegistry::Get().Find(std::type_index(typeid(*c)));
        if (!type) continue;
        Json entry = Json::object();
        entry["type"] = type->name;
        if (!c->Enabled()) entry["enabled"] = false;
        for (const auto& f : type->fields) f.write(*c, entry[f.name], context);
        components.push_back(std::move(entry));
    }
    if (!components.empty()) node["components"] = std::move(components);
    Json children = Json::array();
    for (const Transform* child : t.Children()) children.push_back(WriteObject(child->GetGameObject(), context));
    if (!children.empty()) node["children"] = std::move(children);
    return node;
}
} // namespace

Json Write(const GameObject& root) { return WriteObject(root, PathWriter(root)); }
} // namespace SceneFile
