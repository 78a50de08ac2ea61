#pragma once
#include <glm/vec4.hpp>
#include <memory>
#include <string>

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
