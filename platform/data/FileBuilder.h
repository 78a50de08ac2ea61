/*
 * Turns a parsed JSON tree into live objects in two passes. Build() creates objects and reads
 * their components, while references to other objects and component checks are only queued.
 * ResolveAll() then looks up the references and runs the checks, so it must follow the last
 * Build(). The current object, component and field are tracked throughout, so an error can say
 * where it happened. Errors are thrown as LoadError and leave half-built objects in the scene,
 * which BuildGuard can remove while CreationHold keeps creation held.
 */
#pragma once
// Building objects from data files: shared by template loading and scene files. Only the data layer
// includes this.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/data/Reflection.h"
#include "platform/scene/Scene.h"

// A template is kept as parsed JSON, and each copy is built from it afresh. The path also names
// the template in error messages.
struct PrefabData {
    std::string path;
    Json root;
};

namespace DataDetail {
Json ParseFile(const std::filesystem::path& file, const std::string& shownName);

// Builds one file's object tree into a scene and resolves its object paths.
class FileBuilder : public ReadContext {
public:
    // Objects are built in `scene`; names of assets mean those of `assetScene` (the scene itself, unless a
    // template is checked in a scratch scene for another).
    FileBuilder(Scene& scene, std::string file, bool singleRoot, std::vector<std::string> nesting = {},
                Scene* assetScene = nullptr)
        : _scene(scene), _assetScene(assetScene ? *assetScene : scene), _file(std::move(file)),
          _singleRoot(singleRoot), _nesting(std::move(nesting)) {
        // The file joins its own nesting list, so a template that names itself is caught as well
        // as one that returns through others.
        _nesting.push_back(_file);
    }

    Scene* AssetScene() override { return &_assetScene; }

    // Builds the message from whichever parts of the current place are set, for example:
    // cars.json: Road/Car: component Wheel: field "radius": expected a number. Code that moves on
    // to another object, component or field must update those strings, or errors point to the
    // wrong place.
    [[noreturn]] void Fail(const std::string& message) const override {
        std::string where = _file;
        if (!_objectPath.empty()) where += ": " + _objectPath;
        if (!_component.empty()) where += ": component " + _component;
        if (!_field.empty()) where += ": field \"" + _field + "\"";
        throw LoadError(where + ": " + message);
    }

    void ResolveObject(const Json& path, std::function<void(GameObject*)> assign) override {
        if (!path.is_null() && !path.is_string()) Fail("expected an object path, got " + path.dump());
        // The target may come later in the file, so only its path is stored, with the place that
        // asked for it. A null path is kept as an empty optional, apart from an empty string,
        // which can name the root.
        _pending.push_back({path.is_null() ? std::optional<std::string>() : path.get<std::string>(),
                            std::move(assign), _objectPath, _component, _field});
    }

    Prefab LoadPrefab(const std::string& assetPath) override {
        try {
            return Assets::LoadPrefab(_assetScene, assetPath);
        } catch (const LoadError& e) {
            // Wraps the template's own message, so the error names both the place that used the
            // template and the fault inside it.
            FileBuilder::Fail(std::string("in template ") + e.what());
        }
    }

    // Builds one entry and, through recursion, its children. The entry's keys are checked before
    // its object is created, so a misspelt key fails early.
    GameObject& Build(const Json& node, Transform* parent, const std::string& parentPath) {
        _objectPath = parentPath;
        _component.clear();
        _field.clear();
        if (!node.is_object()) Fail("an object entry must be a JSON object");
        static const std::set<std::string> keys{"name",   "tag",       "layer",      "active",  "persistent",
                                                "prefab", "transform", "components", "children"};
        for (auto it = node.begin(); it != node.end(); ++it)
            if (!keys.count(it.key())) Fail("unknown key \"" + it.key() + "\"");

        std::string name = "Object";
        if (node.contains("name")) {
            if (!node["name"].is_string()) Fail("\"name\" must be a string");
            name = node["name"].get<std::string>();
        }
        // The child "Car" of "Road" gets the path "Road/Car"; a top entry's path is just its name.
        _objectPath = parentPath.empty() ? name : parentPath + "/" + name;

        GameObject* object = nullptr;
        if (node.contains("prefab")) {
            if (!node["prefab"].is_string()) Fail("\"prefab\" must be an asset path");
            const std::string prefabPath = node["prefab"].get<std::string>();
            // A template that holds a copy of itself would never finish building.
            if (std::find(_nesting.begin(), _nesting.end(), prefabPath) != _nesting.end())
                Fail("template \"" + prefabPath + "\" contains a copy of itself");
            Prefab prefab = LoadPrefab(prefabPath);
            // A template gets its own builder, so its object paths resolve inside its own tree and
            // cannot reach objects of the file that uses it. It takes over the nesting list, to
            // catch cycles, and the asset scene.
            FileBuilder inner(_scene, prefab.Path(), true, _nesting, &_assetScene);
            object = &inner.Build(prefab.Data()->root, parent, "");
            // Runs before the keys below are applied, so the template must pass its own checks: a
            // required field cannot be left for the using file to fill in.
            inner.ResolveAll();
            // Without a name of its own the entry keeps the template's, and the path used in
            // errors is corrected to match.
            if (node.contains("name"))
                object->SetName(name);
            else
                _objectPath = parentPath.empty() ? object->Name() : parentPath + "/" + object->Name();
        } else {
            object = &_scene.CreateObject(name, parent);
        }
        // The file's own top objects, also when they are built under a parent (a copy of a template).
        if (_depth == 0) _roots.push_back(object);

        // From here on the keys work alike on new objects and template copies; on a copy they
        // replace what the template set, and keys left out keep it.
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
            for (const Json& entry : node["components"])
                ReadComponent(entry, *object, node.contains("prefab"));
        }
        if (node.contains("children")) {
            if (!node["children"].is_array()) Fail("\"children\" must be an array");
            if (_depth >= MaxObjectDepth)
                Fail("children nested deeper than " + std::to_string(MaxObjectDepth) + " levels");
            // Each child's Build() overwrites the current path, so a copy is kept to pass to the
            // next child and to restore afterwards.
            const std::string path = _objectPath;
            // Depth above zero keeps the children out of the list of top objects.
            ++_depth;
            for (const Json& child : node["children"])
                Build(child, &object->GetTransform(), path);
            --_depth;
            _objectPath = path;
        }
        return *object;
    }

    void RunChecks() {
        // Runs once references are assigned, so a required object field is judged by its final
        // value. For each component, required fields are tested before its own checks, which can
        // then count on them being set.
        for (const auto& pending : _checks) {
            _objectPath = pending.objectPath;
            _component = pending.type->name;
            for (const FieldInfo& field : pending.type->fields)
                if (field.required && !field.isSet(*pending.component)) {
                    _field = field.name;
                    Fail("required, and not set");
                }
            // A component's own check concerns the whole component, so its error names no field.
            _field.clear();
            for (const auto& check : pending.type->checks)
                if (std::string error = check(*pending.component); !error.empty()) Fail(error);
        }
        _checks.clear();
    }

    void ResolveAll() {
        for (auto& p : _pending) {
            // Restores the place where the reference was read; otherwise a missing target would be
            // blamed on whatever was built last.
            _objectPath = p.objectPath;
            _component = p.component;
            _field = p.field;
            // An explicit null still calls the setter, so it can clear a reference that a template
            // had set.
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
        // With a single root, paths start below it and leave out its name: "Car" is its child, and
        // an empty path or "." is the root itself.
        if (_singleRoot) {
            if (path.empty() || path == ".") return _roots[0];
            Transform* t = _roots[0]->GetTransform().Find(path);
            return t ? &t->GetGameObject() : nullptr;
        }
        // With several roots the first part picks one: "Road/Car" looks for "Car" under the root
        // named "Road".
        const size_t slash = path.find('/');
        const std::string first = path.substr(0, slash);
        for (GameObject* root : _roots)
            if (root->Name() == first) {
                if (slash == std::string::npos) return root;
                Transform* t = root->GetTransform().Find(path.substr(slash + 1));
                // Roots may share a name, so when the rest of the path is not found under this one
                // the search goes on to the next.
                if (t) return &t->GetGameObject();
            }
        return nullptr;
    }

    void ReadTransform(const Json& t, Transform& transform) {
        _field = "transform";
        if (!t.is_object()) Fail("expected an object with position, rotation and scale");
        for (auto it = t.begin(); it != t.end(); ++it) {
            // Set for each key, so an error reads "transform.scale" and not just "transform".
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
                // One number scales all axes alike: 2 becomes (2, 2, 2).
                if (it.value().is_number())
                    s = glm::vec3(ReadNumber(it.value(), *this));
                else
                    ReadValue(it.value(), s, *this);
                transform.SetLocalScale(s);
            } else {
                Fail("unknown transform key");
            }
        }
        _field.clear();
    }

    // Reads one entry into a component. On a template copy, `overrideExisting` makes the entry
    // change the component already there instead of adding a second; fields it does not mention
    // keep the template's values.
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
        // The exact runtime type must match, so a derived component is not taken for its base. The
        // search stops at the first match, so a second component of the same type cannot be
        // reached this way.
        if (overrideExisting)
            for (const auto& c : object.Components())
                if (const Component& held = *c; std::type_index(typeid(held)) == type->type) {
                    component = c.get();
                    break;
                }
        if (!component) component = &type->add(object);
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() == "type") continue;
            _field = it.key();
            // Handled for every component before its fields are looked up, so a registered field
            // called "enabled" would never be read.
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
        // Checks wait until references are resolved. An overridden template component is queued
        // here again, so its new values are checked too.
        _checks.push_back({component, type, _objectPath});
        _component.clear();
    }

    Scene& _scene;
    Scene& _assetScene;
    std::string _file;
    bool _singleRoot;
    std::vector<std::string> _nesting; // this file and the templates it is being built inside
    std::vector<GameObject*> _roots;
    // Levels of children being built in this file; a nested template's builder starts again from
    // 0.
    int _depth = 0;
    // Object trees are walked recursively (building, placement updates): bound their depth.
    static constexpr int MaxObjectDepth = 64;
    std::vector<PendingRef> _pending;
    struct PendingCheck {
        Component* component;
        const ComponentType* type;
        std::string objectPath;
    };
    std::vector<PendingCheck> _checks;
    // The place Fail() reports; an empty string means that part does not apply.
    std::string _objectPath, _component, _field;
};

// Releases a creation hold even when building fails.
struct CreationHold {
    // Declare it outside the try block, as InstantiatePrefab() does, so that the hold still stands
    // while a failed build is undone.
    Scene& scene;
    explicit CreationHold(Scene& s) : scene(s) { scene.HoldCreation(); }
    ~CreationHold() { scene.ReleaseCreation(); }
};

// Removes whatever a failed build had made so far, so a bad file leaves nothing of itself behind.
class BuildGuard {
public:
    // Remembers how many objects there were and takes those after that point as the build's own,
    // so it must be made before the first object is built.
    explicit BuildGuard(Scene& scene) : _scene(scene), _before(scene.Objects().size()) {}
    // Not called by a destructor: whoever catches the failure must call it.
    void Undo() {
        // References are gathered before anything is destroyed, because destroying an object can
        // change the list being walked and can take its children with it. Each one is then checked
        // again, and those already gone are skipped.
        std::vector<Ref<GameObject>> made;
        for (size_t i = _before; i < _scene.Objects().size(); ++i)
            made.emplace_back(_scene.Objects()[i].get());
        for (auto& o : made)
            if (GameObject* object = o.Get(); object && !object->IsDestroying())
                _scene.DestroyImmediate(*object);
    }

private:
    Scene& _scene;
    size_t _before;
};
} // namespace DataDetail
