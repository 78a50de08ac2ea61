#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

class Scene;

// The runner looks the player can own and wear: a body colour and, for some, a small extra (a hat, a
// cheeky face, a coloured trail). Purely visual: a look changes no collider and no rule of the game.
struct RunnerLookInfo {
    std::string id;   // stored in `Skin` and `SkinsOwned`
    std::string name; // shown in the shop
    int price = 0;    // coins
    glm::vec4 body{1.0f};
    glm::vec4 hat{0.0f};   // alpha 0: no hat
    bool face = false;     // blushing cheeks and a smile
    glm::vec4 trail{0.0f}; // alpha 0: the plain white trail
    std::string extras;    // one line for the shop: "cap", "trail", ...
};

namespace Looks {
// Every look in shop order; the first is owned from the start and costs nothing.
const std::vector<RunnerLookInfo>& All();
// The look's place in All(), or -1 for an id that names none.
int IndexOf(const std::string& id);
// The materials every runner shares ("Runner" for the body, "RunnerHat", "RunnerCheek") take the look's
// colours, so every runner of the crowd shows it, the ones made later too.
void PaintMaterials(Scene& scene, int look);
} // namespace Looks
