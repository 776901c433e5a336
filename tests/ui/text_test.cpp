// Fonts and text on a font built in memory: glyph lookup and its
// fall-backs, widths, word wrapping, the ellipsis of the wrapping draw,
// code offsets, and fonts whose files lack a record or the fall-back glyph.
#include <string>

#include "core/text/utf8.h"
#include "tests/ui/ui_fixture.h"
#include "ui/text_draw.h"
#include "ui/text_layout.h"

namespace text_test {

using UiTest::TestFont;

// 1/1000 of the screen a texel: a glyph advances 0.012, the gap is 0.00205.
TextStyle MilliStyle() {
    TextStyle s;
    s.scaleX = s.scaleY = 0.001f;
    return s;
}
// Glyph n starts n steps into a line, so n glyphs take n * kStep, less kGap where the gap after
// the last one is not counted.
constexpr f32 kAdvance = 0.012f, kGap = 0.00205f, kStep = kAdvance + kGap;

TEST(Font, GlyphLookupAndItsFallBacks) {
    // The object is never passed on: the static Font and UiText calls find its font for as long as
    // it lives, so it has to stay in scope while they are checked.
    TestFont font;
    f32 scale = 0;
    EXPECT_EQ(Font::GlyphIndex('a', &scale), 'a');
    EXPECT_EQ(scale, 1.0f);
    EXPECT_EQ(Font::GlyphIndex(0x3043, &scale), 129);
    EXPECT_EQ(scale, Font::kLargeGlyphScale);
    // scale still holds the large glyph's value on the first pass, so expecting 1 shows that a
    // miss writes it too rather than leaving it alone.
    for (u32 missing : {0x3041u, 0x3046u, 0x1000u, 0xFFFFu}) {
        EXPECT_EQ(Font::GlyphIndex(missing, &scale), Font::kNoGlyph) << missing;
        EXPECT_EQ(scale, 1.0f);
        EXPECT_EQ(Font::DrawnGlyph(missing, &scale), 127) << "a missing high code draws 127";
    }
    // Too narrow to draw (5 texels): 127 is drawn, the glyph's own advance kept.
    EXPECT_EQ(Font::DrawnGlyph('i', &scale), 127);
    EXPECT_EQ(Font::DrawnGlyph('j', &scale), 'j');
    EXPECT_EQ(Font::DrawnGlyph(0, &scale), 127) << "glyph 0 is never drawn";
    const TextStyle s = MilliStyle();
    // 'i' advances by its own 7 texels, not by the 12 of the glyph drawn in its place; otherwise
    // measured text and drawn text would part.
    EXPECT_NEAR(Font::GlyphAdvance(s, 'i'), 0.007f, 1e-7f);
    EXPECT_NEAR(Font::GlyphAdvance(s, 0x4000), kAdvance, 1e-7f);
    EXPECT_NEAR(Font::GlyphAdvance(s, 0x3042), kAdvance * 1.23f, 1e-7f);
    EXPECT_NEAR(TextStyle::FontHeight(s), 0.02f, 1e-7f);
    EXPECT_NEAR(TextStyle::LineHeight(s), 0.02005f, 1e-7f);
}

TEST(Font, AFontWithoutRecordZeroOrFallBackDrawsNothing) {
    const TextStyle s = MilliStyle();
    {
        // The two flags leave out record zero and glyph 127 in turn. Each font gets its own block,
        // so that it is gone before the next is built and before the checks without a font.
        TestFont font(false, true);
        f32 scale = 0;
        EXPECT_EQ(Font::GlyphIndex('a', &scale), Font::kNoGlyph);
        EXPECT_EQ(Font::DrawnGlyph('a', &scale), -1);
        // Glyphs that cannot be found advance by 0, yet the gaps between the three characters
        // still count: 2 * 0.00205 = 0.0041.
        EXPECT_EQ(UiText::Width(s, "abc"), 2 * kGap);
        EXPECT_EQ(Font::DrawnGlyph(0x3042, &scale), -1);
    }
    {
        TestFont font(true, false);
        f32 scale = 0;
        // 'i' is in this font but too narrow to draw, so it needs glyph 127 and gets -1; 'a' below
        // needs no fall-back and is unaffected.
        EXPECT_EQ(Font::DrawnGlyph('i', &scale), -1);
        EXPECT_EQ(Font::DrawnGlyph(0x4000, &scale), -1);
        EXPECT_EQ(Font::GlyphAdvance(s, 0x4000), 0.0f);
        EXPECT_EQ(Font::DrawnGlyph('a', &scale), 'a');
    }
    // No font at all.
    EXPECT_EQ(UiText::Width(s, "abc"), 2 * kGap);
    EXPECT_EQ(TextStyle::FontHeight(s), 0.0f);
}

TEST(UiTextWidth, EmptyOneAndMany) {
    TestFont font;
    const TextStyle s = MilliStyle();
    EXPECT_EQ(UiText::Width(s, ""), 0.0f);
    EXPECT_NEAR(UiText::Width(s, "a"), kAdvance, 1e-7f);
    // Width counts gaps between glyphs, none after the last: 0.036 + 0.0041 = 0.0401.
    EXPECT_NEAR(UiText::Width(s, "abc"), 3 * kAdvance + 2 * kGap, 1e-7f);
    EXPECT_NEAR(UiText::WidthN(s, "abcdef", 2), 2 * kAdvance + kGap, 1e-7f);
    // Unlike Width, CharAdvance includes the gap that follows the character.
    EXPECT_NEAR(UiText::CharAdvance(1857, s), 0.04f + kGap, 1e-7f) << "an icon";
    EXPECT_NEAR(UiText::CharAdvance(1856, s), kAdvance + kGap, 1e-7f) << "not an icon of the table";
}

struct WrapCase {
    const char* what;
    const char* text;
    f32 width, height;  // height in line heights
    std::vector<std::string> lines;
};

std::string LineText(const UiTextLayout& layout, u32 i) {
    // Lines are counted in characters, so the count is turned into bytes before the copy; a
    // negative offset gives an empty string.
    const i32 bytes = Utf8::ByteOffset(layout.lineStart[i], i32(layout.lineChars[i]));
    return std::string(layout.lineStart[i], size_t(bytes < 0 ? 0 : bytes));
}

TEST(UiTextLayoutTest, WordWrapping) {
    TestFont font;
    const TextStyle s = MilliStyle();
    const f32 lh = TextStyle::LineHeight(s);
    // At width 0.05 three letters take 3 * 0.01405 = 0.04215 and a fourth would reach 0.0562,
    // hence pieces of three. A height of 2.5 lines has room for two, so the second takes all the
    // remaining text, even past the box's width.
    const WrapCase cases[] = {
        {"fits", "ab cd", 1.0f, 10, {"ab cd"}},
        {"words move whole", "ab cd ef", 0.07f, 10, {"ab", "cd", "ef"}},
        {"a long word on an empty line is broken", "abcdefghjk", 0.05f, 10, {"abc", "def", "ghj", "k"}},
        {"a long word after a short one moves first", "ab cdefghjk", 0.05f, 10, {"ab", "cde", "fgh", "jk"}},
        {"overflow ends in one long line", "ab cd ef gh", 0.07f, 2.5f, {"ab", "cd ef gh"}},
        {"a box of one line takes it all", "ab cd ef gh", 0.07f, 1.0f, {"ab cd ef gh"}},
        {"a glyph wider than the box still moves on", "abc", 0.001f, 10, {"a", "b", "c"}},
        {"leading spaces stay on the first line", "  ab", 1.0f, 10, {"  ab"}},
        {"empty", "", 1.0f, 10, {}},
        {"a line break ends the line", "ab\ncd ef", 1.0f, 10, {"ab", "cd ef"}},
        {"two breaks leave an empty line", "ab\n\ncd", 1.0f, 10, {"ab", "", "cd"}},
        {"a break after a wrapped word", "ab cd\nef", 0.07f, 10, {"ab", "cd", "ef"}},
    };
    for (const WrapCase& c : cases) {
        UiTextLayout layout;
        UiTextLayout::LayoutWrapped(layout, c.text, s, c.width, c.height * lh);
        // This must stop the test on a mismatch, since the loop below indexes the expected lines
        // by the layout's count.
        ASSERT_EQ(layout.lineCount, c.lines.size()) << c.what;
        for (u32 i = 0; i < layout.lineCount; ++i) EXPECT_EQ(LineText(layout, i), c.lines[i]) << c.what << " " << i;
    }
    UiTextLayout layout;
    UiTextLayout::LayoutWrapped(layout, "abcdefghjk", s, 0.05f, 1.0f);
    // A line broken by wrapping keeps the gap after its last glyph in its width; the final
    // overflow line, checked next, is measured as Width does, without it.
    EXPECT_NEAR(layout.lineWidth[0], 3 * kStep, 1e-6f);
    UiTextLayout::LayoutWrapped(layout, "ab cd ef gh", s, 0.07f, 2.5f * lh);
    EXPECT_NEAR(layout.lineWidth[1], UiText::Width(s, "cd ef gh"), 1e-6f);
}

TEST(UiTextLayoutTest, AtMostSixtyFourLines) {
    TestFont font;
    std::string text;
    for (int i = 0; i < 100; ++i) text += "ab ";
    UiTextLayout layout;
    // Each "ab" takes 0.0281 of the 0.03, so every word needs its own line. The height has room
    // for thousands, which leaves the line limit as the one thing that stops the layout short of
    // 100.
    UiTextLayout::LayoutWrapped(layout, text.c_str(), MilliStyle(), 0.03f, 100.0f);
    EXPECT_EQ(layout.lineCount, 64u);
}

class TextDraw : public UiTest::UiRecordingTest {
protected:
    // The emitted count keeps running across draws, so the difference is taken. A plain function
    // pointer accepts only lambdas without captures, which is why the texts and styles they use
    // are static or literal.
    u64 Glyphs(void (*draw)()) {
        const u64 before = UiText::GlyphsEmitted();
        draw();
        return UiText::GlyphsEmitted() - before;
    }
};

TEST_F(TextDraw, OnlyTheBoxedDrawAddsAnEllipsis) {
    TestFont font;
    static TextStyle s;
    s = MilliStyle();
    // "abcdefgh" is 0.11035 wide; in 0.06 "..." (0.0401) leaves room for "a".
    EXPECT_EQ(Glyphs([] { UiText::Draw(Vec2{0.1f, 0.1f}, Vec2{0.16f, 0.2f}, s, "abcdefgh", 0); }), 4u);
    EXPECT_EQ(Glyphs([] { UiText::DrawLine(Vec2{0.1f, 0.1f}, s, "abcdefgh", 0); }), 8u);
    // kSingleLine ignores the box's width: all eight glyphs are drawn and nothing is shortened.
    EXPECT_EQ(Glyphs([] { UiText::Draw(Vec2{0.1f, 0.1f}, Vec2{0.16f, 0.2f}, s, "abcdefgh", UiText::kSingleLine); }),
              8u);
    // The wrapped draw shortens its last line.
    EXPECT_EQ(Glyphs([] { UiText::Draw(Vec2{0.1f, 0.1f}, Vec2{0.16f, 0.12f}, s, "ab cdefgh jk", UiText::kWrap); }),
              4u);
    // "..." alone does not fit: the line is drawn empty.
    EXPECT_EQ(Glyphs([] { UiText::Draw(Vec2{0.1f, 0.1f}, Vec2{0.13f, 0.2f}, s, "abcdefgh", 0); }), 0u);
    // Shadows double the glyphs; spaces and icons draw none.
    EXPECT_EQ(Glyphs([] { UiText::DrawLine(Vec2{0.1f, 0.1f}, s, "a b\xDD\x81", UiText::kShadow); }), 4u);
    // The text has one icon, but the shadowed draw queues it twice.
    EXPECT_EQ(UiText::QueuedIconCount(), 2u);
    UiText::ClearIcons();
    // The queue holds ten icons a frame; more are dropped, not written past it.
    std::string icons;
    // These two bytes are the UTF-8 form of code 1858, so twelve icons are asked for, two more
    // than fit.
    for (int i = 0; i < 12; ++i) icons += "\xDD\x82";
    static std::string line;
    line = icons;
    EXPECT_EQ(Glyphs([] { UiText::DrawLine(Vec2{0.1f, 0.1f}, s, line.c_str(), 0); }), 0u);
    EXPECT_EQ(UiText::QueuedIconCount(), UiText::kMaxQueuedIcons);
    UiText::ClearIcons();
    // The pin keeps text out of an untextured pass.
    Ui2D::SetModePinned(Ui2D::kUntextured);
    EXPECT_EQ(Glyphs([] { UiText::DrawLine(Vec2{0.1f, 0.1f}, s, "abc", 0); }), 0u);
    Ui2D::Reset();
}

TEST(UiTextOffset, CodesMoveIntoOtherGlyphRanges) {
    char out[16];
    // '0' is 48 and ':' is 58, so adding 341 gives 389 and 399. Both need two bytes in UTF-8, and
    // the returned 4 leaves out the terminator.
    EXPECT_EQ(UiText::OffsetChars("0:", 341, out, sizeof out), 4u);
    const char* p = out;
    EXPECT_EQ(Utf8::Next(p), 389u);
    EXPECT_EQ(Utf8::Next(p), 399u);
    // Never past the buffer, never half a code.
    EXPECT_EQ(UiText::OffsetChars("012", 336, out, 4), 2u);
    EXPECT_EQ(Utf8::Length(out), 1u);
    char text[16] = "24";
    // The text grows from two bytes to four as it is rewritten, so the size passed is that of the
    // whole array, not the string's length.
    UiText::OffsetCharsInPlace(text, 336, sizeof text);
    p = text;
    EXPECT_EQ(Utf8::Next(p), 386u);
    EXPECT_EQ(Utf8::Next(p), 388u);
    EXPECT_EQ(*p, '\0');
}

}  // namespace text_test
