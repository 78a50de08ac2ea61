#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/gl/GlProgram.h"

// Textures by asset name: "" is plain white, "checker" a built-in grid, anything else
// assets/textures/<name>.png (white, with a warning, when it cannot be read).
class TextureCache {
public:
    const GlTexture& Get(const std::string& name);

private:
    std::unordered_map<std::string, std::unique_ptr<GlTexture>> _textures;
};
