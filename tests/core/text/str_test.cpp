/*
 * Checks the Str string helpers and the Mem byte helpers against literal results. Bounded copies
 * and appends are tried on multi-byte UTF-8, where a cut has to fall between code points. The
 * bounded copy and the pattern fill run over buffers set to a known byte, so a write outside the
 * range shows.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/memory/mem_ops.h"
#include "core/text/str.h"

TEST(Str, CopyNWritesAtMostNBytesInAll) {
    struct Case {
        const char* src;
        size_t n;
        const char* want;
    };
    // Here n includes the terminator: with n = 4, abcdef keeps three letters.
    const Case cases[] = {
        {"abcdef", 1, ""},
        {"abcdef", 4, "abc"},
        {"abc", 4, "abc"},
        {"abc", 10, "abc"},
        {"a\xC3\xA9", 3, "a"},  // the two-byte code point does not fit before the terminator
        {"a\xC3\xA9", 4, "a\xC3\xA9"},
        {"\xE2\x82\xAC" "b", 3, ""},
    };
    for (const Case& c : cases) {
        char dst[16];
        std::memset(dst, 'X', sizeof dst);
        Str::CopyN(dst, c.src, c.n);
        EXPECT_STREQ(dst, c.want) << c.src << " n=" << c.n;
        // Starts at n, so bytes between the terminator and n are left open: abc with n = 10 may
        // change bytes 4 to 9.
        for (size_t i = c.n; i < sizeof dst; ++i) EXPECT_EQ(dst[i], 'X') << c.src << " n=" << c.n << " byte " << i;
    }
    char dst[4] = {'X', 'X', 'X', 'X'};
    Str::CopyN(dst, "abc", 0);
    EXPECT_EQ(dst[0], 'X');
}

TEST(Str, CopyAppendAndLength) {
    char buf[32];
    Str::Copy(buf, "ab");
    EXPECT_EQ(Str::Length(buf), 2u);
    Str::Append(buf, "\xC3\xA9");
    EXPECT_STREQ(buf, "ab\xC3\xA9");
    EXPECT_EQ(Str::Length(buf), 4u);
    // At most n bytes appended, whole code points only.
    Str::Copy(buf, "ab");
    // Unlike CopyN, n leaves out the terminator. After cd one byte remains, too few for the
    // two-byte letter.
    Str::AppendN(buf, "cd\xC3\xA9" "f", 3);
    EXPECT_STREQ(buf, "abcd");
    Str::AppendN(buf, "\xC3\xA9" "f", 3);
    EXPECT_STREQ(buf, "abcd\xC3\xA9" "f");
    Str::AppendN(buf, "zz", 0);
    EXPECT_STREQ(buf, "abcd\xC3\xA9" "f");
}

TEST(Str, CompareIsByBytes) {
    EXPECT_EQ(Str::Compare("abc", "abc"), 0);
    EXPECT_LT(Str::Compare("abc", "abd"), 0);
    EXPECT_LT(Str::Compare("ab", "abc"), 0);
    EXPECT_EQ(Str::Compare("b", "a"), 1);
    EXPECT_GT(Str::Compare("\xC3\xA9", "z"), 0);  // bytes compare unsigned
}

TEST(Str, FindChar) {
    const char* s = "a\xC3\xA9" "b\xC3\xA9";
    EXPECT_EQ(Str::FindChar(s, 0xE9), s + 1);
    EXPECT_EQ(Str::FindChar(s, 'b'), s + 3);
    EXPECT_EQ(Str::FindChar(s, 0), s + 6);
    EXPECT_EQ(Str::FindChar(s, 'z'), nullptr);
    // A stray continuation byte is not taken for the terminator.
    const char* stray = "a\x80" "b";
    EXPECT_EQ(Str::FindChar(stray, 0), stray + 3);
}

TEST(Mem, CopyMoveSetCompare) {
    char buf[16] = "abcdefgh";
    // Copying upwards byte by byte would overwrite c and d before they were read.
    Mem::Move(buf + 2, buf, 6);  // overlapping, destination above
    EXPECT_STREQ(buf, "ababcdef");
    Mem::Move(buf, buf + 2, 6);  // overlapping, destination below
    EXPECT_EQ(std::memcmp(buf, "abcdefef", 8), 0);
    Mem::Copy(buf, "xyz", 3);
    EXPECT_EQ(std::memcmp(buf, "xyzdefef", 8), 0);
    Mem::Set(buf, '-', 2);
    EXPECT_EQ(std::memcmp(buf, "--zdefef", 8), 0);
    EXPECT_EQ(Mem::Compare("abc", "abd", 3), 'c' - 'd');
    EXPECT_EQ(Mem::Compare("abc", "abd", 2), 0);
    EXPECT_EQ(Mem::Compare("\xFF", "\x01", 1), 0xFF - 1);
}

TEST(Mem, Fill32KeepsThePatternPhase) {
    alignas(4) u8 buf[16];
    std::memset(buf, 0xEE, sizeof buf);
    // The pattern follows the address, not the start of the fill: offset 1 in the aligned buffer
    // gets the pattern's second byte, 0x22, and nine bytes end at offset 9.
    Mem::Fill32(buf + 1, 0x44332211u, 9);
    const u8 want[16] = {0xEE, 0x22, 0x33, 0x44, 0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(std::memcmp(buf, want, sizeof buf), 0);
}
