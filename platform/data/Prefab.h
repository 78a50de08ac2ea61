#pragma once
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

class GameObject;
class Scene;
class Transform;
struct PrefabData;

// A data file that failed to load; the message names the file, the object path and the field.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A template asset (a prefab file under assets/), parsed and checked once, copied by instantiating it.
class Prefab {
public:
    Prefab() = default;
    explicit Prefab(std::shared_ptr<const PrefabData> data) : _data(std::move(data)) {}
    explicit operator bool() const { return _data != nullptr; }
    const std::string& Path() const; // asset path, "" when empty
    const PrefabData* Data() const { return _data.get(); }
    bool operator==(const Prefab& other) const { return _data == other._data; }

private:
    std::shared_ptr<const PrefabData> _data;
};

GameObject& InstantiatePrefab(Scene& scene, const Prefab& prefab, Transform* parent);

namespace Assets {
// The game's asset folder as built, for tools that work without a scene.
std::filesystem::path Root();
// The folder the scene's asset paths are relative to: the built one unless set for that scene.
std::filesystem::path Root(Scene& scene);
// Points the scene at another asset folder and forgets the templates it loaded.
void SetRoot(Scene& scene, const std::filesystem::path& root);
// Loads, parses and checks a template (cached by path in the scene); throws LoadError.
Prefab LoadPrefab(Scene& scene, const std::string& assetPath);
} // namespace Assets
