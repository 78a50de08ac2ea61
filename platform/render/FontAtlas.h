#pragma once
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

// A font baked into a one-channel bitmap (Latin-1 characters) for text quads at any size.
class FontAtlas {
public:
    static constexpr const char* DefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr float BakeSize = 48.0f; // pixel height of the baked glyphs

    // Reads and bakes the font; false (and an empty atlas) when the file cannot be read.
    bool Load(const std::string& path = DefaultFontPath);
    bool Loaded() const { return !_chars.empty(); }

    struct Quad {
        glm::vec2 min, max;     // pixels, y up
        glm::vec2 uvMin, uvMax; // atlas coordinates, v from the bitmap's top row
    };
    // Glyph quads of one line of UTF-8 text at `size` pixels, its baseline starting at `origin`.
    std::vector<Quad> Layout(std::string_view text, float size, glm::vec2 origin) const;
    float Width(std::string_view text, float size) const;
    float Ascent(float size) const { return _ascent * size / BakeSize; }
    float Descent(float size) const { return _descent * size / BakeSize; } // negative

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<unsigned char>& Bitmap() const { return _bitmap; } // rows from the top

    // Unicode code points of UTF-8 text; invalid bytes read as '?'.
    static std::vector<uint32_t> Decode(std::string_view text);

private:
    struct PackedChar {
        unsigned short x0, y0, x1, y1;
        float xoff, yoff, xadvance, xoff2, yoff2;
    };
    static constexpr uint32_t FirstChar = 32, CharCount = 224; // space to ÿ
    const PackedChar* Find(uint32_t codePoint) const;

    int _width = 1024, _height = 1024;
    std::vector<unsigned char> _bitmap;
    std::vector<PackedChar> _chars;
    float _ascent = 0.0f, _descent = 0.0f;
};
