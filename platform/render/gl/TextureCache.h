#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/gl/GlProgram.h"

// Textures by asset name: "" is plain white, "checker" a built-in grid, anything else
// textures/<name>.png under the asset folder (white, with a warning, when it cannot be read).
class TextureCache {
public:
    explicit TextureCache(std::filesystem::path assets) : _assets(std::move(assets)) {}
    const GlTexture& Get(const std::string& name);

private:
    std::filesystem::path _assets;
    std::unordered_map<std::string, std::unique_ptr<GlTexture>> _textures;
};
