/*
 * Turns the widget trees of the active root canvases into one flat list of shapes.
 * BuildInterfaceShapes picks and sorts the canvases, then a single Builder appends to the output
 * vector, whose order is the drawing order: what is pushed earlier lies underneath. Visit hands a
 * Style by value down the tree, so a button can shift, grey or fade its descendants without
 * touching its siblings. Rectangles of panels, buttons, shadows and sliders all go through Rect.
 */
#include "platform/render/InterfaceShapes.h"

#include <algorithm>

#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

namespace {
// Canvas units of the look, scaled to pixels by the canvas.
constexpr float PanelRadius = 28.0f;
constexpr float ShadowOffset = 6.0f;
constexpr float ShadowBlur = 22.0f;
constexpr float ButtonLip = 0.09f; // of the button's height

struct Style {
    glm::vec2 offset{0.0f}; // a pressed button moves its whole subtree down
    float alpha = 1.0f;     // a button that cannot be pressed fades its subtree
    bool grey = false;
};

// Blends 65% towards the luma and keeps alpha; the weights add up to 1, so greys stay as they are.
// Pure red has luma 0.3 and becomes (0.545, 0.195, 0.195).
glm::vec4 Greyed(glm::vec4 c) {
    const float luma = c.x * 0.3f + c.y * 0.59f + c.z * 0.11f;
    return {glm::mix(glm::vec3(c), glm::vec3(luma), 0.65f), c.w};
}

glm::vec4 Darker(const glm::vec4& c, float factor) {
    return {glm::vec3(c) * factor, c.w};
}

class Builder {
public:
    explicit Builder(std::vector<InterfaceShape>& out) : _out(out) {}

    // Scale and screen size must be set before the walk, since radii, shadows and font sizes
    // depend on them.
    void Canvas(::Canvas& canvas) {
        _scale = canvas.ScaleFactor();
        _screen = canvas.ScreenSize();
        Visit(canvas.GetGameObject(), {});
    }

private:
    void Visit(GameObject& object, Style style) {
        // Returning here prunes the whole subtree, whereas an object without a RectTransform draws
        // nothing but still has its children visited.
        if (!object.ActiveSelf() || object.IsDestroying()) return;
        if (const RectTransform* rect = object.GetComponent<RectTransform>()) {
            UiRect r = rect->ScreenRect();
            r.min += style.offset;
            r.max += style.offset;
            const Button* button = object.GetComponent<Button>();
            if (button && !button->Enabled()) button = nullptr;
            if (button && !button->Interactable()) {
                style.alpha *= button->StateTint().w;
                style.grey = true;
            }
            const Image* image = object.GetComponent<Image>();
            if (image && image->Enabled()) DrawImage(*image, button, r, style);
            if (const Slider* slider = object.GetComponent<Slider>(); slider && slider->Enabled())
                DrawSlider(*slider, r, style);
            if (const Text* text = object.GetComponent<Text>(); text && text->Enabled())
                DrawText(*text, r, style);
            // Set after the object's own drawing, so it moves just the children. Lip depends on
            // the height alone, so DrawImage sinks the face by the same amount; y points up, hence
            // the minus.
            if (button && button->IsPressed() && image && image->Enabled()) style.offset.y -= Lip(r);
        }
        for (Transform* child : object.GetTransform().Children())
            Visit(child->GetGameObject(), style);
    }

    // At least 3 pixels, so small buttons keep a visible lip: a height of 60 gives 5.4, while a
    // height of 20 would give 1.8 and gets 3.
    float Lip(const UiRect& r) const { return std::max(3.0f, r.Size().y * ButtonLip); }

    glm::vec4 Tone(glm::vec4 color, const Style& style) const {
        if (style.grey) color = Greyed(color);
        color.w *= style.alpha;
        return color;
    }

    // Half a pixel of slack absorbs rounding: on a screen 1920 wide, a right edge at 1919.5 still
    // counts.
    bool CoversScreen(const UiRect& r) const {
        return r.min.x <= 0.5f && r.min.y <= 0.5f && r.max.x >= _screen.x - 0.5f &&
               r.max.y >= _screen.y - 0.5f;
    }

    // The first match wins: an explicit radius (negative means automatic) capped at half the
    // shorter side, then 35% of that side for buttons, square corners for full-screen images, and
    // the panel radius capped at a quarter. At scale 1, a 200 by 60 button gets 21 and a 400 by 80
    // panel gets min(28, 20) = 20.
    float Radius(const Image& image, const Button* button, const UiRect& r) const {
        const float shorter = std::min(r.Size().x, r.Size().y);
        if (image.CornerRadius() >= 0.0f) return std::min(image.CornerRadius() * _scale, shorter * 0.5f);
        if (button) return shorter * 0.35f;
        if (CoversScreen(r)) return 0.0f;
        return std::min(PanelRadius * _scale, shorter * 0.25f);
    }

    void Rect(const UiRect& r, float radius, const glm::vec4& color, float softness = 0.0f) {
        // Callers may pass inverted or fully transparent rects, such as a slider fill narrower
        // than its inset; they are dropped here.
        if (color.w <= 0.0f || r.Size().x <= 0.0f || r.Size().y <= 0.0f) return;
        InterfaceShape s;
        s.kind = InterfaceShape::Kind::Rect;
        s.min = r.min;
        s.max = r.max;
        s.radius = radius;
        s.softness = softness;
        s.color = color;
        _out.push_back(std::move(s));
    }

    void Shadow(const UiRect& r, float radius, float alpha) {
        const glm::vec2 drop(0.0f, -ShadowOffset * _scale);
        Rect({r.min + drop, r.max + drop}, radius, {0.1f, 0.1f, 0.25f, 0.22f * alpha}, ShadowBlur * _scale);
    }

    void DrawImage(const Image& image, const Button* button, UiRect r, const Style& style) {
        glm::vec4 color = image.Color();
        if (button) color *= button->StateTint();
        color = Tone(color, style);
        if (color.w <= 0.0f) return;
        // A textured image returns early, with no shadow, lip or rounded corners.
        if (!image.Texture().empty()) {
            InterfaceShape s;
            s.kind = InterfaceShape::Kind::Image;
            s.min = r.min;
            s.max = r.max;
            s.color = color;
            s.texture = image.Texture();
            _out.push_back(std::move(s));
            return;
        }
        const float radius = Radius(image, button, r);
        const bool solid = color.w > 0.6f && !CoversScreen(r);
        if (button && solid) {
            // A raised face on a darker lip; pressed, the face sinks onto the lip.
            const float lip = Lip(r);
            const UiRect base{r.min - glm::vec2(0.0f, lip), r.max - glm::vec2(0.0f, lip)};
            if (!button->IsPressed()) Shadow(base, radius, color.w);
            Rect(base, radius, Darker(color, 0.72f));
            if (button->IsPressed()) r = base;
            Rect(r, radius, color);
            // A soft highlight across the face's upper half.
            const UiRect gloss{{r.min.x + lip, r.min.y + r.Size().y * 0.5f},
                               {r.max.x - lip, r.max.y - lip * 0.5f}};
            Rect(gloss, radius - lip * 0.5f, {1.0f, 1.0f, 1.0f, 0.1f * color.w}, lip);
            return;
        }
        if (solid) Shadow(r, radius, color.w);
        Rect(r, radius, color);
    }

    void DrawSlider(const Slider& slider, const UiRect& r, const Style& style) {
        const float radius = r.Size().y * 0.5f;
        Rect(r, radius, Tone(slider.BackgroundColor(), style));
        // The fill sits inside the track, inset so the track frames it.
        const float inset = std::min(r.Size().y * 0.14f, 6.0f * _scale);
        UiRect fill = slider.FillRect();
        fill.min += style.offset + glm::vec2(inset);
        fill.max += style.offset - glm::vec2(inset);
        // Gives back the right inset unless the fill nears the track's end. With a track from 0 to
        // 200, an inset of 5 and a fill ending at 100, 95 goes back to 100, while a full one stays
        // at 195.
        fill.max.x = std::min(fill.max.x + inset, r.max.x - inset);
        if (slider.NormalizedValue() <= 0.0f) return;
        Rect(fill, radius - inset, Tone(slider.FillColor(), style));
    }

    void DrawText(const Text& text, const UiRect& r, const Style& style) {
        if (text.GetText().empty()) return;
        InterfaceShape s;
        s.kind = InterfaceShape::Kind::Text;
        s.min = r.min;
        s.max = r.max;
        s.color = Tone(text.Color(), style);
        s.text = text.GetText();
        // Shrunk to fit its box, as the layout check measures it.
        s.fontSize =
            LayOutText(text.GetText(), text.FontSize() * _scale, text.Alignment(), r, InterfaceFont())
                .fontSize;
        s.alignment = text.Alignment();
        if (s.color.w > 0.0f && s.fontSize > 0.0f) _out.push_back(std::move(s));
    }

    std::vector<InterfaceShape>& _out;
    float _scale = 1.0f;
    glm::vec2 _screen{1.0f};
};
} // namespace

std::vector<InterfaceShape> BuildInterfaceShapes(Scene& scene) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : scene.FindAll<Canvas>()) {
        Transform* parent = c->GetTransform().Parent();
        // A canvas nested under another is reached by the outer canvas's walk; listing it too
        // would draw it twice.
        const bool root = !parent || !parent->GetGameObject().GetComponentInParent<Canvas>();
        if (root && c->Enabled() && c->GetGameObject().ActiveInHierarchy() &&
            !c->GetGameObject().IsDestroying())
            canvases.push_back(c);
    }
    // Stable, so canvases with equal sort order keep the order FindAll gave.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortOrder() < b->SortOrder(); });
    std::vector<InterfaceShape> shapes;
    Builder builder(shapes);
    for (Canvas* c : canvases)
        builder.Canvas(*c);
    return shapes;
}
