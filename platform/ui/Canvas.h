#pragma once
#include <glm/vec2.hpp>

#include "platform/data/Reflection.h"
#include "platform/ui/UiRect.h"

// The root of a user-interface tree. Layout works in canvas units laid out for `_referenceResolution`;
// the canvas scales them to the window by blending between matching its width (0) and its height (1)
// logarithmically, so a portrait layout keeps its proportions on any window.
class Canvas : public Component {
    WR_COMPONENT(Canvas)

    // Pixels per canvas unit for the current screen size.
    float ScaleFactor() const;
    glm::vec2 ScreenSize() const;
    // The whole screen, in pixels.
    UiRect ScreenRect() const;
    // Canvases with a higher order draw above (and take touches before) lower ones.
    int SortOrder() const { return _sortOrder; }
    const glm::vec2& ReferenceResolution() const { return _referenceResolution; }

    void SetReferenceResolution(const glm::vec2& size) { _referenceResolution = size; }
    void SetMatchWidthOrHeight(float match) { _matchWidthOrHeight = match; }

private:
    glm::vec2 _referenceResolution{1080.0f, 1920.0f};
    float _matchWidthOrHeight = 0.5f;
    int _sortOrder = 0;
};
