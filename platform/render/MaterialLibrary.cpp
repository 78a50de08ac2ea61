/*
 * Keeps one shared material instance per name and fills the set from materials.json the first time
 * a lookup or listing needs it. Reading a material field turns a name into that instance through
 * the scene's library, and writing turns it back into the name. One lock covers the map and the
 * loaded flag; a reload only clears the flag, so the next lookup or listing does the reading.
 */
#include "platform/render/MaterialLibrary.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/data/Reflection.h"
#include "platform/scene/Scene.h"

namespace {
// Field reading for the material file: failures name the file and the material.
class MaterialFileContext : public ReadContext {
public:
    explicit MaterialFileContext(std::string file) : _file(std::move(file)) {}
    // Empty while the file as a whole is checked, then set for each entry, giving for example:
    // materials.json: material "Lava": unknown field "glow".
    std::string where;
    [[noreturn]] void Fail(const std::string& message) const override {
        throw LoadError(_file + (where.empty() ? "" : ": " + where) + ": " + message);
    }
    void ResolveObject(const Json&, std::function<void(GameObject*)>) override {
        Fail("materials cannot refer to objects");
    }
    Prefab LoadPrefab(const std::string&) override {
        throw LoadError(_file + ": materials cannot refer to templates");
    }

private:
    std::string _file;
};

std::shared_ptr<Material> MakeDefault() {
    auto m = std::make_shared<Material>();
    m->name = "Default";
    return m;
}
} // namespace

MaterialLibrary::MaterialLibrary(Scene& scene) : SceneService(scene) {
    // Present before any file is read, so this name resolves even without materials.json; an entry
    // of the same name changes its values in place.
    _materials["Default"] = MakeDefault();
}

// The caller must hold _lock, as this changes the map and the flag without taking it.
void MaterialLibrary::LoadFileLocked() {
    if (_fileLoaded) return;
    // Set before reading, so a missing or failing file is not tried again until Reload.
    _fileLoaded = true;
    const std::filesystem::path file = Assets::Root(GetScene()) / "materials.json";
    if (!std::filesystem::exists(file)) return;
    MaterialFileContext context("materials.json");
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    Json root;
    try {
        root = Json::parse(buffer.str());
    } catch (const Json::parse_error& e) {
        context.Fail("syntax error at byte " + std::to_string(e.byte));
    }
    if (!root.is_object()) context.Fail("expected an object of materials by name");
    for (auto it = root.begin(); it != root.end(); ++it) {
        context.where = "material \"" + it.key() + "\"";
        if (!it.value().is_object()) context.Fail("expected an object");
        // Starts from defaults and is copied over only once every field has been read: a field
        // removed from the file falls back to its default on reload, and a bad entry leaves the
        // shared instance as it was.
        auto material = std::make_shared<Material>();
        material->name = it.key();
        for (auto f = it.value().begin(); f != it.value().end(); ++f) {
            if (f.key() == "color")
                ReadValue(f.value(), material->color, context);
            else if (f.key() == "unlit")
                ReadValue(f.value(), material->unlit, context);
            else if (f.key() == "transparent")
                ReadValue(f.value(), material->transparent, context);
            else if (f.key() == "texture")
                ReadValue(f.value(), material->texture, context);
            else
                context.Fail("unknown field \"" + f.key() + "\"");
        }
        // A name that is already shared keeps its instance, so renderers holding it see the new values.
        if (auto existing = _materials.find(it.key()); existing != _materials.end())
            *existing->second = *material;
        else
            _materials[it.key()] = material;
    }
}

std::shared_ptr<Material> MaterialLibrary::Find(const std::string& name) {
    std::lock_guard<std::mutex> guard(_lock);
    LoadFileLocked();
    auto it = _materials.find(name);
    return it == _materials.end() ? nullptr : it->second;
}

// The material must not be null. Renderers holding an earlier instance of this name keep that one,
// since the map entry is replaced, not overwritten.
void MaterialLibrary::Register(const std::string& name, std::shared_ptr<Material> material) {
    std::lock_guard<std::mutex> guard(_lock);
    material->name = name;
    _materials[name] = std::move(material);
}

std::vector<std::string> MaterialLibrary::Names() {
    std::lock_guard<std::mutex> guard(_lock);
    LoadFileLocked();
    std::vector<std::string> names;
    for (const auto& [name, material] : _materials)
        names.push_back(name);
    return names;
}

// Materials no longer in the file stay in the map with their last values.
void MaterialLibrary::Reload() {
    std::lock_guard<std::mutex> guard(_lock);
    _fileLoaded = false;
}

void ReadValue(const Json& v, std::shared_ptr<Material>& out, ReadContext& c) {
    if (v.is_null()) {
        out = nullptr;
        return;
    }
    if (!v.is_string()) c.Fail("expected a material name, got " + v.dump());
    Scene* scene = c.AssetScene();
    if (!scene) c.Fail("this file cannot name materials");
    try {
        out = scene->Service<MaterialLibrary>().Find(v.get<std::string>());
    } catch (const LoadError& e) {
        // Raised again through the caller's context, so a fault in materials.json is reported by
        // the file that named the material.
        c.Fail(e.what());
    }
    if (!out) c.Fail("unknown material \"" + v.get<std::string>() + "\"");
}

void WriteValue(Json& v, const std::shared_ptr<Material>& in, const WriteContext&) {
    if (in)
        v = in->name;
    else
        v = nullptr;
}
