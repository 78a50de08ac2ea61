/*
 * Keeps the fixed catalogue of runner looks and copies one look's colours onto the shared
 * materials. A look's position in the catalogue is the number the reward code passes around, while
 * its id is what gets stored, so IndexOf is the way back from a stored id to a position.
 */
#include "meta/Looks.h"
#include <glm/vec3.hpp>

#include "platform/render/Material.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/scene/Scene.h"

namespace {
// Each byte of the 0xRRGGBB value is divided by 255: 0xffc61a gives red 1.0, green 198/255 and
// blue 26/255.
glm::vec4 Hex(unsigned rgb, float alpha = 1.0f) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
}
} // namespace

namespace Looks {
const std::vector<RunnerLookInfo>& All() {
    static const std::vector<RunnerLookInfo> looks{
        {"sunny", "Sunny", 0, Hex(0xffc61a), {}, false, {}, ""},
        {"mint", "Mint", 150, Hex(0x3ddc97), {}, false, {}, ""},
        {"berry", "Berry", 250, Hex(0xff5fa2), {}, false, Hex(0xff9ccc, 0.8f), "pink trail"},
        {"sky", "Sky", 400, Hex(0x4fb3ff), Hex(0xe8323c), false, {}, "red cap"},
        {"grape", "Grape", 600, Hex(0x9b6bff), {}, true, {}, "happy face"},
        {"lava", "Lava", 800, Hex(0xff6a3d), Hex(0x2a2530), false, Hex(0xffb020, 0.85f), "cap, fire trail"},
        {"snow", "Snow", 1000, Hex(0xf2f5ff), Hex(0x2e9bff), true, Hex(0xbfe6ff, 0.8f), "cap, face, trail"},
        {"gold", "Gold", 1500, Hex(0xffd700), Hex(0xb8860b), true, Hex(0xfff2a0, 0.9f), "cap, face, trail"}};
    return looks;
}

int IndexOf(const std::string& id) {
    const auto& looks = All();
    for (size_t i = 0; i < looks.size(); ++i)
        if (looks[i].id == id) return static_cast<int>(i);
    return -1;
}

void PaintMaterials(Scene& scene, int look) {
    if (look < 0 || look >= static_cast<int>(All().size())) return;
    const RunnerLookInfo& info = All()[static_cast<size_t>(look)];
    MaterialLibrary& library = scene.Service<MaterialLibrary>();
    if (auto body = library.Find("Runner")) body->color = info.body;
    // A look without a hat has alpha 0 here, so alpha is set to 1 and the material stays opaque;
    // RunnerLook hides the hat object instead.
    if (auto hat = library.Find("RunnerHat")) hat->color = glm::vec4(glm::vec3(info.hat), 1.0f);
}
} // namespace Looks
