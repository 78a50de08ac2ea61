#pragma once
#include <memory>
#include <vector>

#include "platform/data/Reflection.h"
#include "platform/render/Material.h"
#include "ui/LevelColors.h"

// Gives the shared ground material a colour set picked at random for the run, and puts the material's
// own colour back when it goes.
class ViewManager : public Component {
    WR_COMPONENT(ViewManager)

    void OnStart() override;
    void OnDestroyed() override;

    // Colours the ground with a random entry of `_colors`; nothing with an empty list.
    void SetColors();

private:
    std::shared_ptr<Material> _ground;
    std::vector<LevelColors> _colors;
    glm::vec4 _initialColor{1.0f};
};
