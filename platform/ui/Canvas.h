#pragma once
#include <glm/vec2.hpp>

#include "platform/data/Reflection.h"
#include "platform/ui/UiRect.h"

// The root of a user-interface tree. Layout works in canvas units laid out for `_referenceResolution`;
// the canvas scales them to the window by blending between matching its width (0) and its height (1)
// logarithmically, so a portrait layout keeps its proportions on any window. With `_minSize` the scale
// never leaves the screen fewer canvas units than that on either side (a landscape window keeps room for
// a portrait layout's top and bottom rows). Elements that ask for it lay out inside the safe area: the
// screen less `_safeMargin` (a fraction of the shorter side) on every side.
class Canvas : public Component {
    WR_COMPONENT(Canvas)

    // Pixels per canvas unit for the current screen size.
    float ScaleFactor() const;
    glm::vec2 ScreenSize() const;
    // The whole screen, in pixels.
    UiRect ScreenRect() const;
    // The screen less the safe margin, in pixels.
    UiRect SafeRect() const;
    float SafeMarginPixels() const;
    // Canvases with a higher order draw above (and take touches before) lower ones.
    int SortOrder() const { return _sortOrder; }
    const glm::vec2& ReferenceResolution() const { return _referenceResolution; }

    void SetReferenceResolution(const glm::vec2& size) { _referenceResolution = size; }
    void SetMatchWidthOrHeight(float match) { _matchWidthOrHeight = match; }
    void SetMinSize(const glm::vec2& size) { _minSize = size; }
    void SetSafeMargin(float fraction) { _safeMargin = fraction; }

private:
    glm::vec2 _referenceResolution{1080.0f, 1920.0f};
    float _matchWidthOrHeight = 0.5f;
    int _sortOrder = 0;
    glm::vec2 _minSize{0.0f}; // canvas units the screen keeps at least; 0 = no bound
    float _safeMargin = 0.0f; // of the screen's shorter side
};
