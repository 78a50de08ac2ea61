#pragma once
#include <glm/vec2.hpp>

#include "platform/data/Reflection.h"
#include "platform/ui/UiRect.h"

class Canvas;

// Where a user-interface element sits inside its parent's rectangle (or the canvas's): anchors as
// fractions of the parent, a pivot as a fraction of the element, and offsets in canvas units.
// With both anchors equal the element has the size `_sizeDelta` and sits at `_anchoredPosition` from
// its anchor; with spread anchors it stretches and `_sizeDelta` is what it adds to the anchored span.
// With `_safeArea` the parent's rectangle is first shrunk by the canvas's safe margin on every side, so
// an element anchored to an edge keeps clear of it on any screen.
class RectTransform : public Component {
    WR_COMPONENT(RectTransform)

    // The element's rectangle in screen pixels.
    UiRect ScreenRect() const;
    // The canvas this element lays out on; null when it hangs under none.
    Canvas* GetCanvas() const;

    const glm::vec2& AnchorMin() const { return _anchorMin; }
    const glm::vec2& AnchorMax() const { return _anchorMax; }
    const glm::vec2& Pivot() const { return _pivot; }
    const glm::vec2& AnchoredPosition() const { return _anchoredPosition; }
    const glm::vec2& SizeDelta() const { return _sizeDelta; }
    void SetAnchors(const glm::vec2& min, const glm::vec2& max) {
        _anchorMin = min;
        _anchorMax = max;
    }
    void SetPivot(const glm::vec2& pivot) { _pivot = pivot; }
    void SetAnchoredPosition(const glm::vec2& position) { _anchoredPosition = position; }
    void SetSizeDelta(const glm::vec2& size) { _sizeDelta = size; }
    bool InSafeArea() const { return _safeArea; }
    void SetInSafeArea(bool inside) { _safeArea = inside; }

private:
    glm::vec2 _anchorMin{0.5f, 0.5f};
    glm::vec2 _anchorMax{0.5f, 0.5f};
    glm::vec2 _pivot{0.5f, 0.5f};
    glm::vec2 _anchoredPosition{0.0f};
    glm::vec2 _sizeDelta{100.0f, 100.0f};
    bool _safeArea = false;
};
