#pragma once
#include <glm/vec4.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

class ReadContext;
class WriteContext;

// A surface look: colour and shading switches. Shared by every renderer that names it, so changing
// the colour of a shared material changes all of them.
class Material {
public:
    std::string name;
    glm::vec4 color{1.0f};
    bool unlit = false;       // no lighting (effects, markings)
    bool transparent = false; // blended, drawn after opaque objects
    std::string texture;      // optional texture asset name ("checker", ...)

    std::shared_ptr<Material> Copy() const { return std::make_shared<Material>(*this); }
};

// Data files name a material by its asset name (see MaterialLibrary): every field naming it gets the one
// shared instance. Null means none.
void ReadValue(const nlohmann::json& v, std::shared_ptr<Material>& out, ReadContext& c);
void WriteValue(nlohmann::json& v, const std::shared_ptr<Material>& in, const WriteContext& c);
