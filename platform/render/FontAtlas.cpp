/*
 * Bakes one range of a font's characters into a bitmap and lays out text as textured quads from
 * it. Load fills the bitmap and a table with one entry per character. Width and Layout then decode
 * UTF-8 and look each code point up in that table, adding up advances in baked pixels and scaling
 * to the asked size.
 */
#include "platform/render/FontAtlas.h"

#include <fstream>
#include <iterator>
#include <stb_rect_pack.h>
#include <stb_truetype.h>

bool FontAtlas::Load(const std::string& path) {
    // Emptied first and refilled only at the end, so a failed load leaves no characters behind.
    _chars.clear();
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
        return false;

    _bitmap.assign(size_t(_width) * _height, 0);
    std::vector<stbtt_packedchar> packed(CharCount);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, _bitmap.data(), _width, _height, 0, 2, nullptr)) return false;
    stbtt_PackSetOversampling(&pack, 2, 2);
    const int ok = stbtt_PackFontRange(&pack, ttf.data(), 0, BakeSize, FirstChar, CharCount, packed.data());
    stbtt_PackEnd(&pack);
    // Zero means that some character did not fit the bitmap, which fails the whole load.
    if (!ok) return false;

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, BakeSize);
    _ascent = ascent * scale;
    _descent = descent * scale;
    _chars.reserve(CharCount);
    for (const stbtt_packedchar& c : packed)
        _chars.push_back({c.x0, c.y0, c.x1, c.y1, c.xoff, c.yoff, c.xadvance, c.xoff2, c.yoff2});
    return true;
}

std::vector<uint32_t> FontAtlas::Decode(std::string_view text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // The last byte of the sequence sits at i + extra, so one cut off by the end of the text
        // becomes a question mark.
        if (extra < 0 || (extra > 0 && i + extra >= text.size())) {
            out.push_back('?');
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(valid ? cp : '?');
        // A broken sequence skips only its lead byte, so C3 41 reads as a question mark and then
        // A.
        i += valid ? extra + 1 : 1;
    }
    return out;
}

const FontAtlas::PackedChar* FontAtlas::Find(uint32_t cp) const {
    // Indexes without a check on the table, so callers test Loaded() first.
    if (cp >= FirstChar && cp < FirstChar + CharCount) return &_chars[cp - FirstChar];
    return &_chars['?' - FirstChar];
}

float FontAtlas::Width(std::string_view text, float size) const {
    if (!Loaded()) return 0.0f;
    float x = 0.0f;
    for (uint32_t cp : Decode(text))
        x += Find(cp)->xadvance;
    return x * size / BakeSize;
}

std::vector<FontAtlas::Quad> FontAtlas::Layout(std::string_view text, float size, glm::vec2 origin) const {
    std::vector<Quad> quads;
    if (!Loaded()) return quads;
    const float s = size / BakeSize;
    float x = 0.0f;
    for (uint32_t cp : Decode(text)) {
        const PackedChar& c = *Find(cp);
        // Blanks draw nothing but still move the pen.
        if (c.x1 > c.x0 && cp != ' ' && cp != 0xA0) {
            // The atlas's y runs down; ours runs up.
            Quad q;
            // yoff2 is the lower edge, measured down from the baseline, so negated it gives the
            // quad's bottom; uvMin takes y1 to match.
            q.min = origin + glm::vec2(x + c.xoff, -c.yoff2) * s;
            q.max = origin + glm::vec2(x + c.xoff2, -c.yoff) * s;
            q.uvMin = {float(c.x0) / _width, float(c.y1) / _height};
            q.uvMax = {float(c.x1) / _width, float(c.y0) / _height};
            quads.push_back(q);
        }
        x += c.xadvance;
    }
    return quads;
}
