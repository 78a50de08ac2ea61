#pragma once
#include <glm/vec3.hpp>

#include "platform/data/Reflection.h"
#include "platform/tween/Tween.h"

// A gate's short scale pulse whenever a runner passes it.
class MultiplierAnimController : public Component {
    WR_COMPONENT(MultiplierAnimController)

    void PlayFeedback();

    void OnCreated() override;

private:
    Ref<GameObject> _view;
    Tween _animTween;
    glm::vec3 _initialScale{1.0f};
    glm::vec3 _animScale{1.3f};
};
