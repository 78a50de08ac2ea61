/*
 * Turns the window size into the canvas scale and the pixel rectangles that layout starts from.
 * Every result is computed from the current screen size on each call, so a resize needs no
 * notification.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(Canvas) {
    type.Field("_referenceResolution", &Canvas::_referenceResolution);
    type.Field("_matchWidthOrHeight", &Canvas::_matchWidthOrHeight).Slider(0.0f, 1.0f);
    type.Field("_sortOrder", &Canvas::_sortOrder);
    type.Field("_minSize", &Canvas::_minSize);
    type.Field("_safeMargin", &Canvas::_safeMargin).Slider(0.0f, 0.2f);
}

glm::vec2 Canvas::ScreenSize() const {
    const glm::ivec2 size = GetScene().Service<Input>().ScreenSize();
    // At least one pixel per side keeps the logarithms in ScaleFactor finite.
    return {static_cast<float>(std::max(size.x, 1)), static_cast<float>(std::max(size.y, 1))};
}

float Canvas::ScaleFactor() const {
    const glm::vec2 screen = ScreenSize();
    const glm::vec2 ref = glm::max(_referenceResolution, glm::vec2(1.0f));
    const float match = std::clamp(_matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / ref.x);
    const float logHeight = std::log2(screen.y / ref.y);
    // For a 1080x1920 reference on a 1920x1080 screen the ratios are 1.78 and 0.56. Their
    // logarithms cancel at match 0.5, giving scale 1. A minimum height of 1920 then lowers it to
    // 0.5625.
    float scale = std::exp2(logWidth + (logHeight - logWidth) * match);
    if (_minSize.x > 0.0f) scale = std::min(scale, screen.x / _minSize.x);
    if (_minSize.y > 0.0f) scale = std::min(scale, screen.y / _minSize.y);
    return scale;
}

float Canvas::SafeMarginPixels() const {
    const glm::vec2 screen = ScreenSize();
    // The 0.45 cap stops opposite margins from meeting, so SafeRect keeps a positive size.
    return std::clamp(_safeMargin, 0.0f, 0.45f) * std::min(screen.x, screen.y);
}

UiRect Canvas::SafeRect() const {
    const float margin = SafeMarginPixels();
    return {glm::vec2(margin), ScreenSize() - glm::vec2(margin)};
}

UiRect Canvas::ScreenRect() const {
    return {{0.0f, 0.0f}, ScreenSize()};
}
