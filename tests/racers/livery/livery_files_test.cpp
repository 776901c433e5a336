// The livery's records and files read from small hand-made bytes: the
// record's text without its zero, sources of too many levels, fonts of the
// wrong glyph count, logo areas whose vertex count comes from the file's
// size, and what a preview keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/files/le_bytes.h"
#include "racers/livery/livery_files.h"
#include "racers/livery/livery_record.h"

namespace livery_files_test {

// Appends the word through LeBytes, so the hand-made files have the same byte order on any host.
void Put32(std::vector<u8>& b, u32 v) {
    u8 w[4];
    LeBytes::StoreU32(w, v);
    b.insert(b.end(), w, w + 4);
}

// A source of width x height with `levels` stored (each filled with its
// level number), its level-count word saying `count`.
std::vector<u8> Source(u32 width, u32 height, u32 levels, u32 count) {
    std::vector<u8> b;
    Put32(b, 0);
    Put32(b, width);
    Put32(b, height);
    Put32(b, count);
    // The smallest level goes first and level 0 last. Filling each with its own number lets a test
    // see which of the file's levels was kept; with levels 0 the result is the 16-byte header
    // alone.
    for (u32 l = levels; l-- > 0;) b.insert(b.end(), size_t(Livery::SourceLevelBytes(width, height, l)), u8(l));
    return b;
}

// Each glyph is its width, its height and a level count of 2, then the half-size level filled with
// 1 and the full-size one filled with 0. At size 8 that is 12 + 16 + 64 bytes, one byte per texel.
std::vector<u8> FontOf(u32 count, u32 size) {
    std::vector<u8> b;
    Put32(b, count);
    for (u32 g = 0; g < count; ++g) {
        Put32(b, size);
        Put32(b, size);
        Put32(b, 2);
        b.insert(b.end(), size_t(Livery::GlyphLevelBytes(size, size, 1)), 1);
        b.insert(b.end(), size_t(Livery::GlyphLevelBytes(size, size, 0)), 0);
    }
    return b;
}

TEST(LiveryRecord, ATextWithoutItsZeroDrawsThreeCharacters) {
    struct Case {
        const char* what;
        u8 text[4];
        const char* drawn;
    };
    const Case cases[] = {
        {"two digits", {'4', '2', 0, 0}, "42"},
        {"three digits", {'1', '2', '3', 0}, "123"},
        {"four bytes, no zero", {'1', '2', '3', '4'}, "123"},
        {"empty", {0, '7', '7', '7'}, ""},
    };
    // The text starts at byte 16, after the base word and three colours of four bytes. Writing the
    // record back must give the same bytes, including the fourth character that is not drawn and
    // whatever follows a leading zero.
    for (const Case& c : cases) {
        u8 bytes[Livery::Record::kBytes] = {};
        std::memcpy(bytes + 16, c.text, 4);
        const Livery::Record r = Livery::ReadRecord(bytes);
        char drawn[Livery::kTextChars + 1];
        EXPECT_EQ(Livery::DrawnText(r, drawn), std::strlen(c.drawn)) << c.what;
        EXPECT_STREQ(drawn, c.drawn) << c.what;
        u8 back[Livery::Record::kBytes];
        Livery::WriteRecord(r, back);
        EXPECT_EQ(std::memcmp(back, bytes, sizeof bytes), 0) << c.what << ": the record's bytes kept";
    }
}

// Comparison covers the text's four bytes and not only the string up to its zero, so records that
// draw alike can still differ.
TEST(LiveryRecord, RecordsCompareAndCopyTheirSixteenBytes) {
    Livery::Record a;
    a.base = 3;
    a.colours[1] = Livery::Colour{1, 2, 3, 4};
    // memcpy, because a string copy would stop at the inner zero and lose the X.
    std::memcpy(a.text, "12\0X", 4);
    Livery::Record b;
    Livery::CopyRecord(&b, a);
    EXPECT_TRUE(Livery::SameRecord(a, b));
    b.text[3] = 'Y';  // past the zero, yet part of the record
    EXPECT_FALSE(Livery::SameRecord(a, b));
    // Starts again from an equal copy, so that the alpha is the only difference left. The check
    // relies on a new record's alpha not being 0.
    b = a;
    b.colours[2].a = 0;
    EXPECT_FALSE(Livery::SameRecord(a, b));
}

// With every byte after the first word an 'A', there is no zero to stop a read that runs on: only
// the limit of nine ends the text. The buffer has a tenth byte for the closing zero.
TEST(LiveryRecord, ALogoElementsTextIsAtMostNineBytes) {
    u8 bytes[Livery::LogoText::kBytes];
    std::memset(bytes, 'A', sizeof bytes);
    LeBytes::StoreU32(bytes, 1);
    const Livery::LogoText e = Livery::ReadLogoText(bytes);
    char text[Livery::LogoText::kTextBytes + 1];
    EXPECT_EQ(Livery::LogoTextString(e, text), 9u);
    EXPECT_STREQ(text, "AAAAAAAAA");
    EXPECT_EQ(e.colour.r, 'A') << "the colour follows the nine bytes";
    u8 back[Livery::LogoText::kBytes];
    Livery::WriteLogoText(e, back);
    EXPECT_EQ(std::memcmp(back, bytes, sizeof bytes), 0);
}

TEST(LiverySource, TheLevelCountAndSizeAreChecked) {
    struct Case {
        const char* what;
        std::vector<u8> bytes;
        bool reads;
    };
    std::vector<u8> cut = Source(64, 64, 7, 7);
    cut.pop_back();
    // The whole header is 16 bytes; cut to 12 it lacks the level-count word.
    std::vector<u8> headerOnly = Source(64, 64, 0, 0);
    headerOnly.resize(12);
    // The stored levels and the count word are set apart, so a file can claim more than it holds.
    // The last two rows show that only the top level must be whole blocks: 6 x 4 is refused on
    // top, while 6 x 2 is accepted below 12 x 4.
    const Case cases[] = {
        {"a full chain of 7", Source(64, 64, 7, 7), true},
        {"10 levels", Source(512, 512, 10, 10), true},
        {"11 levels", Source(1024, 1024, 11, 11), false},
        {"a count of 11 over 10 levels", Source(512, 512, 10, 11), false},
        {"a count of 0", Source(64, 64, 0, 0), false},
        {"one byte short", cut, false},
        {"a header cut short", headerOnly, false},
        {"a width of 0", Source(0, 64, 0, 1), false},
        {"a width past 4096", Source(8192, 4, 0, 1), false},
        {"6 x 4: a top level of part of a block", Source(6, 4, 1, 1), false},
        {"12 x 4 with two levels, the second 6 x 2", Source(12, 4, 2, 2), true},
    };
    for (const Case& c : cases) {
        Livery::Bitmap b;
        std::string why;
        EXPECT_EQ(Livery::ParseSource(c.bytes.data(), c.bytes.size(), 0, 2048, false, &b, &why), c.reads)
            << c.what << ": " << why;
    }
}

// A level is as many whole blocks of 4 x 4 as the writer walks: a side
// that is not a multiple of 4 takes its last block whole (6 x 4 is two
// blocks, not 15 bytes), a side below 4 one block.
TEST(LiverySource, ALevelHoldsTheWholeBlocksTheWriterWalks) {
    struct Case {
        u32 width, height, level;
        u64 bytes;
    };
    // Both sides are divided by 4 rounding up, and a block is 10 bytes. Level 1 of 12 x 4 is 6 x
    // 2, two blocks or 20 bytes; level 8 of 256 x 256 is a single texel and still takes 10.
    const Case cases[] = {
        {6, 4, 0, 20},   {12, 4, 0, 30}, {12, 4, 1, 20},        {5, 5, 0, 40},   {4, 4, 0, 10},
        {2, 2, 0, 10},   {1, 1, 0, 10},  {256, 256, 0, 40960}, {256, 256, 8, 10}, {4096, 8, 0, 20480},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Livery::SourceLevelBytes(c.width, c.height, c.level), c.bytes)
            << c.width << " x " << c.height << " level " << c.level;
    }
    // A 12 x 4 source of two levels sized the earlier way (w x h x 5 / 8:
    // 15 bytes for the 6 x 2 level) is short of its second block.
    std::vector<u8> earlier = Source(12, 4, 0, 2);
    // The two levels need 20 + 30 bytes, so these 45 are 5 short.
    earlier.insert(earlier.end(), 15 + 30, 0);
    Livery::Bitmap b;
    std::string why;
    EXPECT_FALSE(Livery::ParseSource(earlier.data(), earlier.size(), 0, 2048, false, &b, &why));
}

TEST(LiverySource, PreviewKeepsOneHalfSizeLevel) {
    const std::vector<u8> bytes = Source(64, 64, 7, 7);
    struct Case {
        const char* what;
        bool preview;
        i32 downsize;
        i32 size, levels;
        u8 firstLevel;
    };
    // The first level kept equals the number of levels dropped. A preview drops at least one, yet
    // with down-size 2 it drops two and not three: 64 becomes 16. A full load with down-size 1
    // keeps the remaining six of seven.
    const Case cases[] = {
        {"full", false, 0, 64, 7, 0},
        {"preview", true, 0, 32, 1, 1},
        {"preview with down-size 2", true, 2, 16, 1, 2},
        {"full with down-size 1", false, 1, 32, 6, 1},
    };
    for (const Case& c : cases) {
        Livery::Bitmap b;
        std::string why;
        ASSERT_TRUE(Livery::ParseSource(bytes.data(), bytes.size(), c.downsize, 2048, c.preview, &b, &why)) << why;
        EXPECT_EQ(b.width, c.size) << c.what;
        EXPECT_EQ(b.levels, c.levels) << c.what;
        ASSERT_FALSE(b.level[0].empty()) << c.what;
        EXPECT_EQ(b.level[0][0], c.firstLevel) << c.what << ": the file's level kept as level 0";
        EXPECT_EQ(b.level[0].size(), Livery::SourceLevelBytes(u32(c.size), u32(c.size), 0)) << c.what;
        // Slots past the kept levels must be empty, so nothing of the dropped levels stays behind.
        for (i32 l = c.levels; l < i32(Livery::kMaxLevels); ++l) EXPECT_TRUE(b.level[l].empty()) << c.what;
    }
}

TEST(LiveryFont, TheGlyphCountMustBeTheFonts) {
    struct Case {
        const char* what;
        u32 inFile, wanted;
        bool reads;
    };
    const Case cases[] = {
        {"ten digits", 10, Livery::kBikeGlyphs, true},
        {"26 letters", 26, Livery::kRiderGlyphs, true},
        {"nine digits", 9, Livery::kBikeGlyphs, false},
        {"eleven digits", 11, Livery::kBikeGlyphs, false},
        {"ten letters", 10, Livery::kRiderGlyphs, false},
    };
    for (const Case& c : cases) {
        const std::vector<u8> bytes = FontOf(c.inFile, 8);
        Livery::Font f;
        std::string why;
        // Read as a preview, so an 8 x 8 glyph keeps only its 4 x 4 level, 16 bytes.
        EXPECT_EQ(Livery::ParseFont(bytes.data(), bytes.size(), c.wanted, 0, 2048, true, &f, &why), c.reads)
            << c.what << ": " << why;
        if (c.reads) {
            EXPECT_EQ(f.glyphs.size(), c.wanted);
            EXPECT_EQ(f.glyphs.back().width, 4) << c.what << ": preview glyphs at half size";
            EXPECT_EQ(f.glyphs.back().level[0].size(), 16u);
        }
    }
    std::vector<u8> cut = FontOf(10, 8);
    // The byte removed belongs to the last glyph's full-size level, which a read without preview
    // has to keep. The null passed for the reason shows that a caller need not ask for one.
    cut.pop_back();
    Livery::Font f;
    EXPECT_FALSE(Livery::ParseFont(cut.data(), cut.size(), 10, 0, 2048, false, &f, nullptr)) << "a short last glyph";
}

// A logo area: the triangles, then `vertices` vertices and `extra` bytes.
std::vector<u8> Area(const std::vector<u8>& triangles, u32 vertices, u32 extra = 0) {
    std::vector<u8> b;
    // Triangles are three one-byte vertex numbers each, so the count is the list's length divided
    // by 3.
    Put32(b, u32(triangles.size() / 3));
    for (f32 f : {0.1f, 0.2f, 0.3f, 0.4f}) Put32(b, std::bit_cast<u32>(f));
    b.insert(b.end(), triangles.begin(), triangles.end());
    // Each vertex is one word holding two 16-bit halves. The low half comes first in the file, so
    // the first value read back is 0x4000 for vertex 0.
    for (u32 v = 0; v < vertices; ++v) Put32(b, 0x40004000u + v);
    b.insert(b.end(), size_t(extra), 0);
    return b;
}

// The file stores no vertex count: it is what remains after the 20-byte header and the triangles,
// divided by 4. One triangle over three vertices is 35 bytes, and 35 - 20 - 3 = 12 gives 3; two
// bytes more leave 14, which does not divide.
TEST(LiveryLogoArea, TheVertexCountComesFromTheFileSize) {
    struct Case {
        const char* what;
        std::vector<u8> bytes;
        bool reads;
        u32 vertices;
    };
    std::vector<u8> shortHeader = Area({}, 0);
    shortHeader.pop_back();
    std::vector<u8> lyingCount = Area({0, 1, 2}, 0);
    // 1000 triangles would need 3000 bytes where the file has 3, so the count must be checked
    // against the size before the remainder is worked out.
    LeBytes::StoreU32(lyingCount.data(), 1000);
    const Case cases[] = {
        {"one triangle over three vertices", Area({0, 1, 2}, 3), true, 3},
        {"two triangles sharing an edge", Area({0, 1, 2, 0, 2, 3}, 4), true, 4},
        {"a vertex number past the last", Area({0, 1, 3}, 3), false, 0},
        {"a size that does not divide into vertices", Area({0, 1, 2}, 3, 2), false, 0},
        {"no triangles, no vertices", Area({}, 0), true, 0},
        {"a triangle count past the file", lyingCount, false, 0},
        {"a header cut short", shortHeader, false, 0},
    };
    for (const Case& c : cases) {
        Livery::LogoArea a;
        std::string why;
        EXPECT_EQ(Livery::ParseLogoArea(c.bytes.data(), c.bytes.size(), &a, &why), c.reads) << c.what << ": " << why;
        if (c.reads) {
            EXPECT_EQ(a.VertexCount(), c.vertices) << c.what;
            EXPECT_FLOAT_EQ(a.uMax, 0.3f) << c.what;
            // An area without vertices has no first coordinate to look at.
            if (c.vertices > 0) {
                EXPECT_EQ(a.uv[0], 0x4000) << c.what;
            }
        }
    }
}

}  // namespace livery_files_test
