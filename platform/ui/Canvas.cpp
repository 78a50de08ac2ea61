#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(Canvas) {
    type.Field("_referenceResolution", &Canvas::_referenceResolution);
    type.Field("_matchWidthOrHeight", &Canvas::_matchWidthOrHeight).Slider(0.0f, 1.0f);
    type.Field("_sortOrder", &Canvas::_sortOrder);
}

glm::vec2 Canvas::ScreenSize() const {
    const glm::ivec2 size = GetScene().Service<Input>().ScreenSize();
    return {static_cast<float>(std::max(size.x, 1)), static_cast<float>(std::max(size.y, 1))};
}

float Canvas::ScaleFactor() const {
    const glm::vec2 screen = ScreenSize();
    const glm::vec2 ref = glm::max(_referenceResolution, glm::vec2(1.0f));
    const float match = std::clamp(_matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / ref.x);
    const float logHeight = std::log2(screen.y / ref.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

UiRect Canvas::ScreenRect() const {
    return {{0.0f, 0.0f}, ScreenSize()};
}
