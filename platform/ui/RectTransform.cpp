/*
 * Resolves an element's anchors, pivot and offsets into a pixel rectangle. ScreenRect calls itself
 * on the nearest ancestor element, so a chain is resolved from the canvas downwards on every call
 * and nothing is cached.
 */
#include "platform/ui/RectTransform.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"

WR_REGISTER_COMPONENT(RectTransform) {
    type.Field("_anchorMin", &RectTransform::_anchorMin);
    type.Field("_anchorMax", &RectTransform::_anchorMax);
    type.Field("_pivot", &RectTransform::_pivot);
    type.Field("_anchoredPosition", &RectTransform::_anchoredPosition);
    type.Field("_sizeDelta", &RectTransform::_sizeDelta);
    type.Field("_safeArea", &RectTransform::_safeArea);
}

Canvas* RectTransform::GetCanvas() const {
    return GetGameObject().GetComponentInParent<Canvas>();
}

UiRect RectTransform::ScreenRect() const {
    Canvas* canvas = GetCanvas();
    if (!canvas) return {};
    const float scale = canvas->ScaleFactor();

    // The parent's rectangle: the nearest ancestor element's, else the canvas's whole screen.
    UiRect parent = canvas->ScreenRect();
    // An element on the canvas's own object lays out against the whole screen. For others the
    // climb stops at the canvas, after checking that object for a RectTransform as well.
    if (&canvas->GetGameObject() != &GetGameObject())
        for (Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
            GameObject& o = t->GetGameObject();
            if (auto* rect = o.GetComponent<RectTransform>()) {
                parent = rect->ScreenRect();
                break;
            }
            if (&o == &canvas->GetGameObject()) break;
        }
    if (_safeArea) {
        const float margin = canvas->SafeMarginPixels();
        parent.min += glm::vec2(margin);
        // A margin wider than the parent leaves an empty rectangle, not an inverted one.
        parent.max = glm::max(parent.max - glm::vec2(margin), parent.min);
    }

    const glm::vec2 parentSize = parent.Size();
    const glm::vec2 anchorLo = parent.min + parentSize * _anchorMin;
    const glm::vec2 anchorHi = parent.min + parentSize * _anchorMax;
    const glm::vec2 size = (anchorHi - anchorLo) + _sizeDelta * scale;
    // Along one axis, take a parent from 0 to 1000, anchors and pivot at 0.5, size 100, position
    // 10 and scale 2. The size is 200 and the pivot point 520, so the element spans 420 to 620.
    const glm::vec2 pivotPoint = anchorLo + (anchorHi - anchorLo) * _pivot + _anchoredPosition * scale;
    UiRect rect;
    rect.min = pivotPoint - size * _pivot;
    rect.max = rect.min + size;
    return rect;
}
