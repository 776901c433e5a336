// The datagram's length stack, compact values, and the walk over a received
// datagram's messages.
#include <gtest/gtest.h>

#include <vector>

#include "net/net_bytes.h"
#include "net/net_datagram.h"

namespace {

// The length counts the head byte and must be at least 1, since the type is written over the first
// byte. The 0xAB filler stands out from the length bytes in the cases below.
std::vector<u8> NetMessageOf(u8 type, u32 length) {
    std::vector<u8> m(length, 0xAB);
    m[0] = type;
    return m;
}

// Every message must pass Check before Append. Finish gives the size of the whole datagram, with
// its two header bytes and the stacked lengths.
std::vector<u8> DatagramOf(const std::vector<std::vector<u8>>& messages) {
    NetOutgoing out;
    for (const auto& m : messages) {
        EXPECT_EQ(out.Check(u32(m.size())), NetOutgoing::Fit::Fits);
        out.Append(m.data(), u32(m.size()));
    }
    const u32 n = out.Finish();
    return std::vector<u8>(out.bytes, out.bytes + n);
}

// Gives each message's length with its head byte counted, in sending order. A walk that breaks off
// keeps the lengths found so far.
std::vector<u32> WalkLengths(const std::vector<u8>& datagram, bool* malformed = nullptr) {
    NetMessageWalk walk;
    NetReader whole(datagram.data(), u32(datagram.size()));
    std::vector<u32> lengths;
    if (walk.Begin(whole)) {
        NetReader message;
        u8 type;
        while (walk.Next(message, type)) lengths.push_back(message.length);
    }
    // Next returns false both at a proper end and at a bad length, so only this flag, read after
    // the loop, tells them apart.
    if (malformed) *malformed = walk.malformed;
    return lengths;
}

TEST(NetDatagram, LengthStackTable) {
    struct Case {
        std::vector<u32> lengths;
        std::vector<u8> tail;  // the datagram's last bytes
        std::vector<u8> codings;  // each message's head byte coding
    };
    // Lengths lie at the end in reverse order, low byte first, so a reader takes the first
    // message's length from the very end. For 5, 300, 7 the tail is 2C 01 (300) and then 05. The
    // last message has no length, as it takes what remains.
    const Case cases[] = {
        {{9}, {0xAB}, {0x00}},                               // one message: no length bytes
        {{5, 300, 7}, {0x2C, 0x01, 0x05}, {0x20, 0x40, 0x00}},
        {{255, 1}, {0xFF}, {0x20, 0x00}},
        {{256, 1}, {0x00, 0x01}, {0x40, 0x00}},
        {{1, 1, 1}, {0x01, 0x01}, {0x20, 0x20, 0x00}},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<u8>> messages;
        u32 total = 2;
        for (size_t i = 0; i < c.lengths.size(); ++i) {
            messages.push_back(NetMessageOf(0x13, c.lengths[i]));
            total += c.lengths[i];
            // For 5, 300, 7 this makes 2 + 312 + 1 + 2 = 317 bytes.
            if (i + 1 < c.lengths.size()) total += c.lengths[i] < 256 ? 1 : 2;
        }
        const std::vector<u8> d = DatagramOf(messages);
        ASSERT_EQ(d.size(), total);
        EXPECT_EQ(std::vector<u8>(d.end() - c.tail.size(), d.end()), c.tail);
        EXPECT_EQ(d[0] | d[1] << 8, int(d.size() - 2));  // the length minus 2 while it is built
        u32 at = 2;
        for (size_t i = 0; i < c.lengths.size(); ++i) {
            // Bits 0x60 of the head byte say how the length is stored: 0x20 in one byte, 0x40 in
            // two, 0 for none. The other bits keep the type, so 0x13 with a one-byte length goes
            // out as 0x33.
            EXPECT_EQ(d[at] & 0x60, c.codings[i]) << "message " << i;
            EXPECT_EQ(d[at] & 0x9F, 0x13);
            at += c.lengths[i];
        }
        EXPECT_EQ(WalkLengths(d), c.lengths);
    }
}

TEST(NetDatagram, NineMessagesFillTheStackAndATenthWantsAFlush) {
    NetOutgoing out;
    const std::vector<u8> m = NetMessageOf(0x15, 3);
    for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(out.Check(3), NetOutgoing::Fit::Fits) << i;
        out.Append(m.data(), 3);
    }
    EXPECT_EQ(out.Check(3), NetOutgoing::Fit::FlushFirst);
    // TooLong wins over a full stack: 1303 bytes would not fit an empty datagram either, so
    // flushing first would not help.
    EXPECT_EQ(out.Check(1303), NetOutgoing::Fit::TooLong);
    const u32 n = out.Finish();
    // Nine messages push only eight lengths: 2 + 27 + 8 = 37 bytes.
    EXPECT_EQ(n, 2u + 9 * 3 + 8);
    EXPECT_EQ(WalkLengths(std::vector<u8>(out.bytes, out.bytes + n)).size(), 9u);
}

TEST(NetDatagram, RoomCountsTheHeaderAndEveryLengthByte) {
    NetOutgoing out;
    // An empty datagram has room for its capacity of 1304 less the two header bytes.
    EXPECT_EQ(out.Check(1302), NetOutgoing::Fit::Fits);
    EXPECT_EQ(out.Check(1303), NetOutgoing::Fit::TooLong);
    EXPECT_EQ(out.Check(0), NetOutgoing::Fit::TooLong);
    const std::vector<u8> big = NetMessageOf(0x1B, 1000);
    out.Append(big.data(), 1000);
    // 2 header + 1000 + 2 for the length this pushes: 300 bytes remain.
    EXPECT_EQ(out.Check(301), NetOutgoing::Fit::FlushFirst);
    EXPECT_EQ(out.Check(300), NetOutgoing::Fit::Fits);
    const std::vector<u8> rest = NetMessageOf(0x1B, 300);
    out.Append(rest.data(), 300);
    const u32 n = out.Finish();
    EXPECT_EQ(n, NetOutgoing::kCapacity);
    EXPECT_EQ(WalkLengths(std::vector<u8>(out.bytes, out.bytes + n)), (std::vector<u32>{1000, 300}));
}

TEST(NetDatagram, LengthsThatDoNotAddUpAreMalformed) {
    struct Case {
        const char* name;
        std::vector<u8> bytes;
    };
    // In 0x35 the coding asks for a one-byte length, in 0x55 for a two-byte one; both are type
    // 0x15. In the third case the last byte claims 9 where two bytes are left.
    const Case cases[] = {
        {"header longer than the datagram", {0x05, 0x00, 0x15}},
        {"one byte", {0x01}},
        {"length past the end", {0x03, 0x00, 0x35, 0x00, 0x09}},
        {"length of zero", {0x03, 0x00, 0x35, 0x15, 0x00}},
        {"no room for its length byte", {0x01, 0x00, 0x35}},
        {"two-byte length without two bytes", {0x02, 0x00, 0x55, 0x01}},
        {"two-byte length past the end", {0x05, 0x00, 0x55, 0x15, 0x15, 0x00, 0x01}},
    };
    for (const Case& c : cases) {
        bool malformed = false;
        WalkLengths(c.bytes, &malformed);
        EXPECT_TRUE(malformed) << c.name;
    }
    // Starts as true so that the check below proves the walk cleared it.
    bool malformed = true;
    EXPECT_TRUE(WalkLengths({0x00, 0x00}).empty());
    WalkLengths({0x00, 0x00}, &malformed);
    EXPECT_FALSE(malformed) << "a datagram of no messages";
    // Coding 0x60 reads as "to the end".
    EXPECT_EQ(WalkLengths({0x02, 0x00, 0x75, 0x01}), std::vector<u32>{2});
}

TEST(NetBytes, CompactValuesTakeTheFewestBytes) {
    struct Case {
        u32 value;
        u32 bytes;
    };
    const Case cases[] = {{0, 1}, {255, 1}, {256, 2}, {0xFFFF, 2}, {0x10000, 3}, {0xFFFFFF, 3},
                          {0x1000000, 4}, {0xFFFFFFFF, 4}};
    for (const Case& c : cases) {
        u8 buffer[8] = {};
        NetWriter w(buffer, sizeof buffer);
        ASSERT_TRUE(w.Compact(37, c.value));
        EXPECT_EQ(w.used, 1 + c.bytes) << std::hex << c.value;
        // The key sits in the low six bits and the byte count less one in the top two: 256 needs
        // two bytes, so the head is 37 + 64 = 101.
        EXPECT_EQ(buffer[0], u8(37 | (c.bytes - 1) << 6));
        NetReader r(buffer, w.used);
        u8 key = 0;
        EXPECT_EQ(r.Compact(&key), c.value);
        EXPECT_EQ(key, 37);
        EXPECT_FALSE(r.failed);
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(NetBytes, ReadsPastTheEndGiveZerosAndAFlag) {
    const u8 bytes[] = {1, 2, 3};
    NetReader r(bytes, 3);
    EXPECT_EQ(r.U16(), 0x0201);
    // One byte is left and four are wanted: the read gives 0, not a partial value, and leaves the
    // reader at its end.
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.AtEnd());
    // One byte more than the four characters read, for the terminator.
    char text[5];
    NetReader t(reinterpret_cast<const u8*>("abcdefgh"), 8);
    EXPECT_TRUE(t.Text(text, 4));
    EXPECT_STREQ(text, "abcd");  // terminated though the wire had none

    u8 small[4];
    NetWriter w(small, 4);
    EXPECT_TRUE(w.U16(1));
    EXPECT_FALSE(w.U32(2));
    EXPECT_TRUE(w.overflow);
    // The refused write takes up nothing, though two bytes were still free.
    EXPECT_EQ(w.used, 2u);
}

TEST(NetBytes, WriteIfChangedNoticesOnlyDifferences) {
    u8 buffer[8] = {1, 2, 3, 4};
    NetWriter w(buffer, sizeof buffer);
    // With compare set, a write notes whether it alters the bytes already in the buffer. The value
    // below has the bytes 1, 2, 3, 4 in wire order, just what is there.
    w.compare = true;
    w.U32(0x04030201);
    EXPECT_FALSE(w.changed);
    w.U8(0);
    EXPECT_FALSE(w.changed);  // the byte there was 0 too
    w.Rewind();
    w.U8(1);
    // Replaces the 2 at the second byte, the first real difference.
    w.U8(9);
    EXPECT_TRUE(w.changed);
    EXPECT_EQ(buffer[1], 9);
    EXPECT_EQ(w.used, 2u);
}

}  // namespace
