#pragma once
#include "platform/data/Reflection.h"

// Builds a level template under the level container and removes the previous one.
class LevelLoader : public Component {
    WR_COMPONENT(LevelLoader)

    // The built level's root, or null for an empty template.
    GameObject* LoadLevel(const Prefab& levelTemplate);
    void UnloadCurrentLevel();

private:
    Ref<GameObject> _levelContainer;
};
