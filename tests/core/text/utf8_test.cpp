/*
 * Checks how UTF-8 text and single characters are handled when the input is good, broken or
 * over-long. The decoding tables run the same bytes through several routines, which must agree on
 * the value and on where a character ends. Comparing, searching, indexing and editing build on
 * that step: they count in code points, while offsets and the size changes that edits return are
 * in bytes. Several checks edit one buffer in turn, so their order matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "core/text/utf8.h"

TEST(Utf8, NextDecodesAndStopsAtBadBytes) {
    struct Case {
        const char* what;
        const char* text;
        u32 want;
        long advance;
    };
    // Some literals are split because a hex escape takes all hex digits that follow: "\xC3A" would
    // be one escape, not byte 0xC3 and then A. A lone continuation byte gives its low six bits, so
    // 0x80 gives 0 with an advance of 1; a result of 0 alone does not mean the end.
    const Case cases[] = {
        {"ascii", "A", 'A', 1},
        {"two bytes", "\xC3\xA9", 0xE9, 2},
        {"three bytes", "\xE2\x82\xAC", 0x20AC, 3},
        {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
        {"five bytes", "\xF8\x88\x80\x80\x80", 0x200000, 5},
        {"six bytes", "\xFC\x84\x80\x80\x80\x80", 0x4000000, 6},
        {"bad second byte", "\xC3" "A", '?', 1},
        {"bad third byte", "\xE2\x82" "A", '?', 2},
        {"truncated at the end", "\xC3", '?', 1},
        {"truncated three bytes", "\xE2\x82", '?', 2},
        {"lone continuation", "\x80", 0x00, 1},
        {"lone continuation high", "\xBF" "x", 0x3F, 1},
        {"terminator", "", 0, 0},
    };
    for (const Case& c : cases) {
        const char* p = c.text;
        // Next moves p itself, so the advance is measured against c.text. CharLength and Decode
        // must report the same step and value from the start of the text.
        EXPECT_EQ(Utf8::Next(p), c.want) << c.what;
        EXPECT_EQ(p - c.text, c.advance) << c.what;
        EXPECT_EQ(Utf8::CharLength(c.text), static_cast<u32>(c.advance)) << c.what;
        EXPECT_EQ(Utf8::Decode(c.text), c.want) << c.what;
    }
    // The next decode after a bad byte starts at that byte.
    const char* p = "\xC3" "A";
    Utf8::Next(p);
    EXPECT_EQ(Utf8::Next(p), static_cast<u32>('A'));
    // A truncated sequence never walks past the terminator.
    const char* q = "\xE2\x82";
    Utf8::Next(q);
    EXPECT_EQ(Utf8::Next(q), 0u);
    EXPECT_EQ(Utf8::Next(q), 0u);
    EXPECT_EQ(*q, 0);
}

// A value spelt longer than it needs, or a surrogate half, is no character:
// "\xC0\xAF" read as "/" would turn one file name into a folder and a name.
// The whole sequence is one "?", and nothing of it is read again.
TEST(Utf8, OverlongAndSurrogateFormsDecodeAsOneQuestionMark) {
    struct Case {
        const char* what;
        const char* text;
        long advance;
    };
    // The rows sit at the edges of what each length may carry. "\xE0\x9F\xBF" gives 0x1F * 64 +
    // 0x3F = 0x7FF, which fits in two bytes, so three are too many.
    const Case cases[] = {
        {"slash in two bytes", "\xC0\xAF", 2},
        {"zero in two bytes", "\xC0\x80", 2},
        {"largest overlong of two", "\xC1\xBF", 2},
        {"slash in three bytes", "\xE0\x80\xAF", 3},
        {"three bytes under 0x800", "\xE0\x9F\xBF", 3},
        {"four bytes under 0x10000", "\xF0\x8F\xBF\xBF", 4},
        {"five bytes under 0x200000", "\xF8\x87\xBF\xBF\xBF", 5},
        {"six bytes under 0x4000000", "\xFC\x83\xBF\xBF\xBF\xBF", 6},
        {"first surrogate", "\xED\xA0\x80", 3},
        {"last surrogate", "\xED\xBF\xBF", 3},
    };
    for (const Case& c : cases) {
        const char* p = c.text;
        EXPECT_EQ(Utf8::Next(p), static_cast<u32>('?')) << c.what;
        EXPECT_EQ(p - c.text, c.advance) << c.what;
        EXPECT_EQ(Utf8::Length(c.text), 1u) << c.what;
    }
    // The shortest forms on either side still decode.
    EXPECT_EQ(Utf8::Decode("\xC2\x80"), 0x80u);
    EXPECT_EQ(Utf8::Decode("\xE0\xA0\x80"), 0x800u);
    EXPECT_EQ(Utf8::Decode("\xED\x9F\xBF"), 0xD7FFu);
    EXPECT_EQ(Utf8::Decode("\xEE\x80\x80"), 0xE000u);
    EXPECT_EQ(Utf8::Decode("\xF0\x90\x80\x80"), 0x10000u);
    EXPECT_EQ(Utf8::FindLastChar("a\xC0\xAF" "b", '/'), nullptr);
}

TEST(Utf8, EncodeLengthsAndRoundTrip) {
    const std::pair<u32, u32> lengths[] = {
        {0x7F, 1},       {0x80, 2},       {0x7FF, 2},        {0x800, 3},        {0xFFFF, 3},      {0x10000, 4},
        {0x1FFFFF, 4},   {0x200000, 5},   {0x3FFFFFF, 5},    {0x4000000, 6},    {0x7FFFFFFF, 6},  {0xFFFFFFFF, 7},
    };
    for (auto [c, len] : lengths) EXPECT_EQ(Utf8::EncodedLength(c), len) << std::hex << c;

    // The longest form is seven bytes, for values above 0x7FFFFFFF, so eight leave room for a zero
    // after it.
    char buf[8];
    EXPECT_EQ(Utf8::Encode(buf, 0xE9), 2u);
    EXPECT_EQ(std::memcmp(buf, "\xC3\xA9", 2), 0);
    EXPECT_EQ(Utf8::Encode(buf, 0x20AC), 3u);
    EXPECT_EQ(std::memcmp(buf, "\xE2\x82\xAC", 3), 0);

    // The counter has 64 bits so that it can pass 0xFFFFFFFF and end the loop instead of wrapping.
    // The steps (1, 2, 4, 7, 11, 17) go from 0xA003 straight to 0xF005, over the surrogates; a
    // step that landed there would fail, because Next turns a surrogate into "?".
    for (u64 c = 1; c <= 0xFFFFFFFFull; c = c * 3 / 2 + 1) {
        std::memset(buf, 0, sizeof buf);
        const u32 n = Utf8::Encode(buf, static_cast<u32>(c));
        const char* p = buf;
        EXPECT_EQ(Utf8::Next(p), static_cast<u32>(c)) << std::hex << c;
        EXPECT_EQ(static_cast<u32>(p - buf), n) << std::hex << c;
    }
}

TEST(Utf8, LengthCompareAndFind) {
    EXPECT_EQ(Utf8::Length("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), 4u);
    EXPECT_EQ(Utf8::Length("\xC3" "A"), 2u);  // "?" then "A"
    EXPECT_EQ(Utf8::Length("a\x80" "b"), 3u);

    EXPECT_EQ(Utf8::CompareN("abc", "abd", 2), 0);
    EXPECT_LT(Utf8::CompareN("abc", "abd", 3), 0);
    EXPECT_LT(Utf8::CompareN("ab", "abc", 5), 0);
    EXPECT_GT(Utf8::CompareN("\xC4\x80", "\xC3\xBF", 1), 0);  // by code point
    EXPECT_EQ(Utf8::CompareN("ab", "ab", 10), 0);
    // 0x80 decodes to 0, the same value as the terminator, so the decoded value alone cannot tell
    // the comparison where a text ends.
    EXPECT_NE(Utf8::CompareN("abc", "abc\x80", 10), 0);  // a stray byte is not the end
    EXPECT_EQ(Utf8::CompareNoCase("\xC3\x89" "COLE", "\xC3\xA9" "cole"), 0);
    EXPECT_NE(Utf8::CompareNoCase("ecole", "\xC3\xA9" "cole"), 0);
    EXPECT_EQ(Utf8::CompareNNoCase("\xC3\x80" "Bc", "\xC3\xA0" "bD", 2), 0);
    // Both sides are folded before they are ordered: as written, "c" (0x63) would sort after "D"
    // (0x44).
    EXPECT_LT(Utf8::CompareNNoCase("\xC3\x80" "Bc", "\xC3\xA0" "bD", 3), 0);

    const char* s = "a\xC3\xA9" "a\xC3\xA9";
    // In s the two-byte character stands at 1 and 4 and the terminator at 6. A search for 0 finds
    // the terminator, as strrchr does.
    EXPECT_EQ(Utf8::FindLastChar(s, 0xE9), s + 4);
    EXPECT_EQ(Utf8::FindLastChar(s, 'a'), s + 3);
    EXPECT_EQ(Utf8::FindLastChar(s, 'z'), nullptr);
    EXPECT_EQ(Utf8::FindLastChar(s, 0), s + 6);
    const char* t = "a\xC3\xA9" "b\xC3\xA9";
    EXPECT_EQ(Utf8::FindString(t, "b\xC3\xA9"), t + 3);
    EXPECT_EQ(Utf8::FindString(t, ""), t);
    EXPECT_EQ(Utf8::FindString(t, "bb"), nullptr);
    EXPECT_EQ(Utf8::FindString(t, "\xA9"), nullptr);  // matches start on code points only
}

TEST(Utf8, IndexingSetAtAndRemoveAt) {
    const char* s = "a\xC3\xA9" "b";
    // s has three code points in four bytes. Index 3 is the terminator at offset 4 and still a
    // position, index 4 is not; negative indexes count back from the end, so -1 is "b" at offset
    // 3.
    const std::pair<i32, i32> offsets[] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, -1}, {-1, 3}, {-3, 0}, {-4, -1}};
    for (auto [index, want] : offsets) EXPECT_EQ(Utf8::ByteOffset(s, index), want) << index;
    EXPECT_EQ(Utf8::GetAt(s, 1), 0xE9u);
    EXPECT_EQ(Utf8::GetAt(s, -1), static_cast<u32>('b'));
    EXPECT_EQ(Utf8::GetAt(s, 9), 0u);

    char buf[32] = "a\xC3\xA9" "b";
    // SetAt returns by how many bytes the text grew or shrank, here 1 - 2 = -1, and moves the tail
    // to fit. The buffer must have room for any growth.
    EXPECT_EQ(Utf8::SetAt(buf, 1, 'e'), -1);  // shrinks
    EXPECT_STREQ(buf, "aeb");
    EXPECT_EQ(Utf8::SetAt(buf, 0, 0x20AC), 2);  // grows
    EXPECT_STREQ(buf, "\xE2\x82\xAC" "eb");
    EXPECT_EQ(Utf8::SetAt(buf, -1, 0x1F600), 3);
    EXPECT_STREQ(buf, "\xE2\x82\xAC" "e\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8::SetAt(buf, 1, 'E'), 0);
    EXPECT_STREQ(buf, "\xE2\x82\xAC" "E\xF0\x9F\x98\x80");
    // Three code points are left, so index 3 is the terminator. ByteOffset accepts that position,
    // but SetAt and RemoveAt leave the text alone there and return 0.
    EXPECT_EQ(Utf8::SetAt(buf, 3, 'x'), 0);  // the terminator is not a code point
    EXPECT_EQ(Utf8::SetAt(buf, 10, 'x'), 0);
    EXPECT_STREQ(buf, "\xE2\x82\xAC" "E\xF0\x9F\x98\x80");

    EXPECT_EQ(Utf8::RemoveAt(buf, 0), -3);
    EXPECT_STREQ(buf, "E\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8::RemoveAt(buf, -1), -4);
    EXPECT_STREQ(buf, "E");
    EXPECT_EQ(Utf8::RemoveAt(buf, 1), 0);
    EXPECT_STREQ(buf, "E");
}

// The case maps follow upper/lower pairs: ASCII, Latin-1 (not the multiply
// and divide signs), the even/odd pairs of Latin Extended-A with the odd/even
// run in the middle, and capital Y with diaeresis.
TEST(Char, CaseMapsOverLatin1AndExtendedA) {
    std::map<u32, u32> lowerOf;
    for (u32 c = 'A'; c <= 'Z'; ++c) lowerOf[c] = c + 32;
    for (u32 c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7) lowerOf[c] = c + 32;
    for (u32 c = 0x100; c <= 0x136; c += 2) lowerOf[c] = c + 1;
    // From here the upper-case letters have odd numbers, until 0x14A turns back to even. 0x138 and
    // 0x149 lie between the runs and have no partner.
    for (u32 c = 0x139; c <= 0x147; c += 2) lowerOf[c] = c + 1;
    for (u32 c = 0x14A; c <= 0x176; c += 2) lowerOf[c] = c + 1;
    lowerOf[0x178] = 0xFF;
    for (u32 c = 0x179; c <= 0x17D; c += 2) lowerOf[c] = c + 1;
    std::map<u32, u32> upperOf;
    for (auto [upper, lower] : lowerOf) upperOf[lower] = upper;

    for (u32 c = 0; c <= 0x17F; ++c) {
        // count is asked first because operator[] would add a missing key with the value 0.
        const u32 wantLower = lowerOf.count(c) ? lowerOf[c] : c;
        const u32 wantUpper = upperOf.count(c) ? upperOf[c] : c;
        EXPECT_EQ(Char::ToLower(c), wantLower) << std::hex << c;
        EXPECT_EQ(Char::ToUpper(c), wantUpper) << std::hex << c;
    }
    EXPECT_EQ(Char::ToLower(0x178), 0xFFu);
    EXPECT_EQ(Char::ToUpper(0x101), 0x100u);
    for (u32 c : {0xDFu, 0x138u, 0x149u, 0x17Fu, 0x180u, 0x391u}) {
        EXPECT_EQ(Char::ToLower(c), c) << std::hex << c;
        EXPECT_EQ(Char::ToUpper(c), c) << std::hex << c;
    }
}

TEST(Char, Classes) {
    for (char c : {' ', '\t', '\r', '\n', '\f', '\v'}) EXPECT_TRUE(Char::IsSpace(c)) << c;
    for (u32 c : {0u, u32{'a'}, 0xA0u, 0x3000u}) EXPECT_FALSE(Char::IsSpace(c)) << c;
    for (u32 c = '0'; c <= '9'; ++c) EXPECT_TRUE(Char::IsDigit(c));
    for (u32 c : {u32{'/'}, u32{':'}, u32{'a'}, 0x660u}) EXPECT_FALSE(Char::IsDigit(c)) << c;
}

TEST(Utf8, CaseInPlace) {
    // Each changed letter keeps its byte length, as editing in place needs: 0xFF and its upper
    // case 0x178 both take two bytes. Sharp s (0xC3 0x9F) has no partner and stays.
    char buf[64] = "stra\xC3\x9F" "e \xC3\xBF \xC4\xB3 \xC5\xBE!";
    Utf8::ToUpperInPlace(buf);
    EXPECT_STREQ(buf, "STRA\xC3\x9F" "E \xC5\xB8 \xC4\xB2 \xC5\xBD!");
    Utf8::ToLowerInPlace(buf);
    EXPECT_STREQ(buf, "stra\xC3\x9F" "e \xC3\xBF \xC4\xB3 \xC5\xBE!");
    // Broken and over-long sequences are left as they are.
    char bad[16] = "A\xC3" "Z\xC1\x81";
    Utf8::ToLowerInPlace(bad);
    EXPECT_STREQ(bad, "a\xC3" "z\xC1\x81");
}

TEST(Utf8, Conversions) {
    char out[16];
    EXPECT_EQ(Utf8::FromLatin1(out, sizeof out, "\xE9t\xE9"), 5u);
    EXPECT_STREQ(out, "\xC3\xA9t\xC3\xA9");
    // Room for 4 means 3 bytes and the terminator: 2 for the first letter and 1 for t. The last
    // letter is dropped whole, not cut in half.
    EXPECT_EQ(Utf8::FromLatin1(out, 4, "\xE9t\xE9"), 3u);  // the last one does not fit
    EXPECT_STREQ(out, "\xC3\xA9t");

    const u16 wide[] = {0x41, 0x20AC, 0xD83D, 0};
    EXPECT_EQ(Utf8::FromWide(out, sizeof out, wide), 7u);
    EXPECT_STREQ(out, "A\xE2\x82\xAC\xED\xA0\xBD");  // the lone surrogate as its own code point

    u16 units[8];
    EXPECT_EQ(Utf8::ToWide(units, 8, "A\xF0\x9F\x98\x80\xC3\xA9"), 3u);
    EXPECT_EQ(units[0], 0x41);
    EXPECT_EQ(units[1], 0xF600);  // low 16 bits
    EXPECT_EQ(units[2], 0xE9);
    EXPECT_EQ(units[3], 0);
    EXPECT_EQ(Utf8::ToWide(units, 2, "abc"), 1u);
    EXPECT_EQ(units[1], 0);

    EXPECT_EQ(Utf8::ToLatin1(out, sizeof out, "a\xC3\xA9\xE2\x82\xAC"), 3u);
    EXPECT_STREQ(out, "a\xE9\x7F");
    EXPECT_EQ(Utf8::ToLatin1(out, 2, "abc"), 1u);
    EXPECT_STREQ(out, "a");
}
