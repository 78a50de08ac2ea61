/*
 * Fits a block of text into a box and places it by its alignment. The text is measured at size 1,
 * the requested size is lowered until the widest line and all lines together fit, and the block is
 * then positioned on each axis separately. The Text overload supplies the pixel size, box and
 * shared font, and gives an empty layout when there is no RectTransform or canvas.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>

#include "platform/render/FontAtlas.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
enum class Place { Start, Center, End };

Place Horizontal(TextAlignment a) {
    switch (a) {
    case TextAlignment::UpperLeft:
    case TextAlignment::MiddleLeft:
    case TextAlignment::LowerLeft:
        return Place::Start;
    case TextAlignment::UpperRight:
    case TextAlignment::MiddleRight:
    case TextAlignment::LowerRight:
        return Place::End;
    default:
        return Place::Center;
    }
}

// y runs up: upper text sits at the box's top end.
Place Vertical(TextAlignment a) {
    switch (a) {
    case TextAlignment::UpperLeft:
    case TextAlignment::UpperCenter:
    case TextAlignment::UpperRight:
        return Place::End;
    case TextAlignment::LowerLeft:
    case TextAlignment::LowerCenter:
    case TextAlignment::LowerRight:
        return Place::Start;
    default:
        return Place::Center;
    }
}

// Gives the block's lower edge on one axis. In a span from 0 to 100, an extent of 40 starts at 0,
// 60 or, centred, 30.
float Start(Place p, float lo, float hi, float extent) {
    return p == Place::Start ? lo : p == Place::End ? hi - extent : (lo + hi - extent) * 0.5f;
}
} // namespace

TextLayout LayOutText(std::string_view text, float fontSize, TextAlignment alignment, const UiRect& box,
                      const FontAtlas& font) {
    TextLayout out;
    if (text.empty() || fontSize <= 0.0f) return out;
    float widest = 0.0f; // at size 1
    int lines = 0;
    for (size_t start = 0;; ++lines) {
        const size_t end = text.find('\n', start);
        // On the last line `end` is npos, and substr cuts the oversized count to what remains.
        widest = std::max(widest, font.Width(text.substr(start, end - start), 1.0f));
        if (end == std::string_view::npos) {
            // Leaving by break skips the loop's own increment, so the last line is counted here. A
            // trailing newline therefore adds an empty line.
            ++lines;
            break;
        }
        start = end + 1;
    }
    // A line is as tall as the size: the font is scaled so that its ascent to descent is one size.
    float size = fontSize;
    const glm::vec2 room = box.Size();
    // Size 48 with a widest line of 10 in a room of 240 by 40 drops to 24 for the width, then to
    // 20 for two lines. A side without positive room sets no limit.
    if (widest > 0.0f && room.x > 0.0f) size = std::min(size, room.x / widest);
    if (room.y > 0.0f) size = std::min(size, room.y / float(lines));
    out.fontSize = size;
    const glm::vec2 extent(widest * size, size * float(lines));
    out.block.min = {Start(Horizontal(alignment), box.min.x, box.max.x, extent.x),
                     Start(Vertical(alignment), box.min.y, box.max.y, extent.y)};
    out.block.max = out.block.min + extent;
    return out;
}

TextLayout LayOutText(const Text& text) {
    const auto* rect = text.GetComponent<RectTransform>();
    const Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    if (!canvas) return {};
    // The font size is in canvas units but the box is in pixels, so the size is scaled first.
    return LayOutText(text.GetText(), text.FontSize() * canvas->ScaleFactor(), text.Alignment(),
                      rect->ScreenRect(), InterfaceFont());
}

const FontAtlas& InterfaceFont() {
    // The font is loaded once, on the first call, and the returned reference stays valid until
    // static destruction.
    static const FontAtlas font = [] {
        FontAtlas f;
        f.Load();
        return f;
    }();
    return font;
}
