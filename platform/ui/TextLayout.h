#pragma once
#include <string_view>

#include "platform/ui/TextAlignment.h"
#include "platform/ui/UiRect.h"

class FontAtlas;
class Text;

// Where a screen text's lines go inside its box: the size they draw at and the block they cover (the
// widest line's advance by the lines' height, placed by the alignment). Text wider or taller than its box
// shrinks to fit it rather than run past it, so a long word or a narrow phone never clips.
struct TextLayout {
    float fontSize = 0.0f; // pixels
    UiRect block;          // pixels; empty for an empty text
};

TextLayout LayOutText(std::string_view text, float fontSize, TextAlignment alignment, const UiRect& box,
                      const FontAtlas& font);
// A text component as the interface draws it: its RectTransform's box, its font size in canvas units.
TextLayout LayOutText(const Text& text);

// The font the interface measures and draws with, loaded once on first use (no text fits without it).
const FontAtlas& InterfaceFont();
