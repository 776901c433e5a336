// The LZSS bit stream, pinned by hand-written blocks read through the "lzss"
// mount, and our encoder's output for the same text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/file_error.h"
#include "tests/core/files/archive_fixture.h"
#include "tools/ark_pack/lz_encode.h"

namespace {

using ArchiveTest::Mounts;

std::string Block(u32 size, std::vector<u8> body) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(char(size >> (8 * i)));
    s.append(body.begin(), body.end());
    return s;
}

struct Fixture {
    const char* what;
    std::string block;
    std::string text;
};

// Literal bytes written at 4078 (0xFEE): b1 = 0xEE, b2 = 0xF0 | (length - 3).
const std::vector<Fixture>& Fixtures() {
    static const std::vector<Fixture> fixtures = {
        {"flags least significant bit first: literal, literal, reference",
         Block(6, {0x03, 'x', 'y', 0xEE, 0xF1}), "xyxyxy"},
        {"length nibble 0 copies 3 bytes", Block(4, {0x01, 'a', 0xEE, 0xF0}), "aaaa"},
        {"length nibble 15 copies 18 bytes", Block(19, {0x01, 'a', 0xEE, 0xFF}), std::string(19, 'a')},
        {"a reference to window bytes never written gives zeros",
         Block(8, {0x00, 0x00, 0x02, 0xFA, 0xF0}), std::string(8, '\0')},
        {"a second flag byte after eight items",
         Block(9, {0xFF, '1', '2', '3', '4', '5', '6', '7', '8', 0x01, '9'}), "123456789"},
        {"the twelve position bits: b1 low byte, b2 high nibble",
         Block(7, {0x0F, 'a', 'b', 'c', 'd', 0xEF, 0xF0}), "abcdbcd"},
    };
    return fixtures;
}

TEST(ArchiveLzss, HandWrittenBlocksDecodeWholeAndByteByByte) {
    Mounts mounts("lzss_fixtures");
    for (const Fixture& f : Fixtures()) {
        SCOPED_TRACE(f.what);
        mounts.Put("pcdata/f.lz", f.block);
        FileReader reader;
        ASSERT_TRUE(reader.Open("lzss|data|f.lz"));
        EXPECT_EQ(reader.Stream()->Size(), f.text.size());
        EXPECT_EQ(ArchiveTest::ReadRest(reader.Stream()), f.text);
        // A read may stop in the middle of a reference and go on from there.
        ASSERT_TRUE(reader.Open("lzss|data|f.lz"));
        EXPECT_EQ(ArchiveTest::ReadRest(reader.Stream(), 1), f.text);
        EXPECT_EQ(reader.Stream()->ReadU8(), 0) << "past the end";
        EXPECT_EQ(reader.Stream()->Error(), FileError::END_OF_FILE);
    }
}

TEST(ArchiveLzss, OurEncoderWritesThePinnedStream) {
    // Greedy matches at the nearest distance give exactly the fixtures.
    EXPECT_EQ(ArchiveTest::Text(ArkPack::PackLzss(reinterpret_cast<const u8*>("xyxyxy"), 6)), Fixtures()[0].block);
    EXPECT_EQ(ArchiveTest::Text(ArkPack::PackLzss(reinterpret_cast<const u8*>("aaaa"), 4)), Fixtures()[1].block);
    const std::string zeros(8, '\0');
    // Zeros match the zero-filled window before the data.
    const std::string packed = ArchiveTest::Text(ArkPack::PackLzss(reinterpret_cast<const u8*>(zeros.data()), 8));
    EXPECT_EQ(packed.size(), 4u + 1 + 2);
}

TEST(ArchiveLzss, TruncatedDataFailsWithEndOfFile) {
    Mounts mounts("lzss_short");
    mounts.Put("pcdata/f.lz", Block(10, {0xFF, 'a', 'b'}));
    FileReader reader;
    ASSERT_TRUE(reader.Open("lzss(noassert)|data(noassert)|f.lz"));
    char out[10];
    EXPECT_LT(reader.Stream()->Read(out, 10), 10u);
    EXPECT_EQ(reader.Stream()->Error(), FileError::END_OF_FILE);
    // No size word at all: the open fails.
    mounts.Put("pcdata/g.lz", "ab");
    EXPECT_FALSE(reader.Open("lzss(noassert)|data(noassert)|g.lz"));
}

TEST(ArchiveLzss, SeeksForwardByDecodingAndBackwardByRestarting) {
    Mounts mounts("lzss_seek");
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i) + "\n";
    const std::vector<u8> packed = ArkPack::PackLzss(reinterpret_cast<const u8*>(text.data()), text.size());
    mounts.Put("pcdata/t.lz", ArchiveTest::Text(packed));
    FileReader reader;
    ASSERT_TRUE(reader.Open("lzss|data|t.lz"));
    Stream* s = reader.Stream();
    EXPECT_FALSE(s->CanSeek());
    ASSERT_TRUE(s->Seek(30000, false));
    EXPECT_EQ(s->Tell(), 30000u);
    EXPECT_EQ(char(s->ReadU8()), text[30000]);
    // Far behind the current buffer: decoding starts over from the block.
    ASSERT_TRUE(s->Seek(7, false));
    EXPECT_EQ(s->Tell(), 7u);
    char four[4];
    ASSERT_EQ(s->Read(four, 4), 4u);
    EXPECT_EQ(std::string(four, 4), text.substr(7, 4));
    EXPECT_EQ(ArchiveTest::ReadRest(s), text.substr(11));
}

}  // namespace
