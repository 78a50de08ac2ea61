#include "flow/LevelLoader.h"

#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(LevelLoader) {
    type.Field("_levelContainer", &LevelLoader::_levelContainer);
}

GameObject* LevelLoader::LoadLevel(const Prefab& levelTemplate) {
    if (!levelTemplate || !_levelContainer) return nullptr;
    GameObject& level = GetScene().Instantiate(levelTemplate, &_levelContainer->GetTransform());
    level.GetTransform().SetLocalPosition(glm::vec3(0.0f));
    return &level;
}

void LevelLoader::UnloadCurrentLevel() {
    if (!_levelContainer) return;
    // The old level goes at the end of the frame; the new one is added after it.
    Transform& container = _levelContainer->GetTransform();
    if (container.ChildCount() == 0) return;
    // Out of play at once: the new level's runner must not touch its gates, zones or markers.
    GameObject& old = container.GetChild(0)->GetGameObject();
    old.SetActive(false);
    GetScene().Destroy(old);
}
