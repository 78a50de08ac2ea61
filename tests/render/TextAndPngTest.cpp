/*
 * Bakes the default font, then measures, lays out and decodes text with it, and writes a tiny PNG
 * that stb_image reads back. Decoding is static and needs no loaded font. The image case works in
 * a temporary folder named after the process id, so two runs at once keep apart.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stb_image.h>

#include "platform/render/FontAtlas.h"
#include "platform/render/PngFile.h"

TEST(FontAtlas, BakesDejaVuAndLaysOutText) {
    FontAtlas font;
    ASSERT_TRUE(font.Load());
    EXPECT_GT(font.Width("Level 12", 40.0f), font.Width("Level 1", 40.0f));
    EXPECT_NEAR(font.Width("Level", 80.0f), 2.0f * font.Width("Level", 40.0f), 1e-3f);
    EXPECT_FLOAT_EQ(font.Width("", 40.0f), 0.0f);
    // Spaces make no quad; every glyph sits on the baseline's side of the origin and in order.
    const auto quads = font.Layout("A b", 40.0f, {10.0f, 100.0f});
    ASSERT_EQ(quads.size(), 2u);
    // The second quad is the b, since the space between gives none.
    EXPECT_LT(quads[0].max.x, quads[1].min.x);
    // Here y grows downwards and the given point is level with the top of the A, which must be
    // over 18 high: it starts by 102 at the latest and ends past 120.
    EXPECT_NEAR(quads[0].min.y, 100.0f, 2.0f);
    EXPECT_GT(quads[0].max.y, 120.0f);
    // The baked bitmap holds ink.
    size_t ink = 0;
    for (unsigned char v : font.Bitmap())
        ink += v > 128;
    EXPECT_GT(ink, 1000u);
}

TEST(FontAtlas, MissingFontLoadsNothing) {
    FontAtlas font;
    EXPECT_FALSE(font.Load("/nonexistent/font.ttf"));
    EXPECT_FALSE(font.Loaded());
    EXPECT_TRUE(font.Layout("abc", 20.0f, {0, 0}).empty());
}

TEST(FontAtlas, DecodesUtf8) {
    // C3 A9 joins the low bits 3 and 29 hex into E9. A broken sequence gives one question mark,
    // and the byte that broke it is decoded afresh. The FF string is split because a hex escape
    // would swallow the a as another digit.
    const struct {
        const char* text;
        std::vector<uint32_t> codes;
    } cases[] = {
        {"Ab", {'A', 'b'}},
        {"\xC3\xA9t\xC3\xA9", {0xE9, 't', 0xE9}}, // été
        {"\xE2\x82\xAC", {0x20AC}},               // euro sign
        {"\xC3", {'?'}},                          // cut short
        {"\xFF"
         "a",
         {'?', 'a'}},          // invalid lead byte
        {"\xC3(", {'?', '('}}, // bad continuation
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontAtlas::Decode(c.text), c.codes) << c.text;
}

TEST(PngFile, WritesAReadableImageAndItsFolder) {
    const auto dir = std::filesystem::temp_directory_path() / ("wr-png-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto file = dir / "ScreenShots" / "shot_3x2.png";
    // Six different opaque pixels, 3 * 2 * 4 = 24 bytes, so swapped rows, columns or channels
    // would show.
    const std::vector<unsigned char> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                             9,   9, 9, 255, 8, 8,   8, 255, 7, 7, 7,   255};
    // ScreenShots does not exist yet, so the writer has to make it.
    ASSERT_TRUE(WritePng(file, 3, 2, rgba));
    int w = 0, h = 0, n = 0;
    // The 4 asks for RGBA whatever the file stores, which is why 24 bytes can be read below.
    unsigned char* read = stbi_load(file.c_str(), &w, &h, &n, 4);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(std::vector<unsigned char>(read, read + 24), rgba);
    stbi_image_free(read);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
    // Three bytes cannot fill the 24 that a 3 by 2 image needs.
    EXPECT_FALSE(WritePng(dir / "short.png", 3, 2, {1, 2, 3}));
    std::filesystem::remove_all(dir);
}
