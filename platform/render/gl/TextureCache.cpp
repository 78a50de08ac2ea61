/*
 * Loads each texture on its first request and keeps it for the cache's lifetime. That first
 * request creates the texture on the GPU, so it needs a current GL context.
 */
#include "platform/render/gl/TextureCache.h"

#include <spdlog/spdlog.h>
#include <stb_image.h>
#include <vector>

#include "platform/data/Prefab.h"

// The reference stays valid while the cache lives: nothing is removed, and the map holds pointers,
// so growing it moves no texture. Failed loads are kept as white too, so each warns once.
const GlTexture& TextureCache::Get(const std::string& name) {
    auto it = _textures.find(name);
    if (it != _textures.end()) return *it->second;
    auto texture = std::make_unique<GlTexture>();
    if (name == "checker") {
        const int n = 64;
        std::vector<unsigned char> pixels(n * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Squares of 8 texels: (0,0) gives 215, (8,0) gives 255 and (8,8) gives 215 again.
                const unsigned char v = ((x / 8 + y / 8) % 2) ? 255 : 215;
                unsigned char* p = &pixels[(y * n + x) * 4];
                p[0] = p[1] = p[2] = v;
                p[3] = 255;
            }
        texture->Create(n, n, 4, pixels.data(), true, true);
    } else {
        int w = 0, h = 0, channels = 0;
        unsigned char* pixels = nullptr;
        if (!name.empty()) {
            const std::string path = (_assets / "textures" / (name + ".png")).string();
            // stb_image starts at the top row, while Create expects rows from the bottom.
            stbi_set_flip_vertically_on_load(1);
            // The 4 forces RGBA output whatever the file holds; `channels` receives the file's own
            // count.
            pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
            if (!pixels) spdlog::warn("texture \"{}\" cannot be read from {}; drawing white", name, path);
        }
        if (pixels) {
            texture->Create(w, h, 4, pixels, true, true);
            stbi_image_free(pixels);
        } else {
            const unsigned char white[4] = {255, 255, 255, 255};
            texture->Create(1, 1, 4, white);
        }
    }
    return *_textures.emplace(name, std::move(texture)).first->second;
}
