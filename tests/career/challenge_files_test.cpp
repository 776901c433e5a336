// The boxes and arrows files of a challenge's course: a good file reads
// back as written, and every damaged one is refused with why.
#include <gtest/gtest.h>

#include <cstring>

#include "career/challenges/box_files.h"
#include "core/files/le_bytes.h"

namespace challenge_files_test {

using BoxFiles::ArrowRecord;
using BoxFiles::BoxRecord;

// Builds box and arrow records in memory, writes them to bytes and hands those bytes to the
// readers, so no file on disk takes part. Record supplies a box with two parameters, arrow and
// then speed, and the byte offsets used further down depend on that order. Damage is done by
// patching, cutting or lengthening a good byte vector. A refused boxes file is checked by its
// message and by the output list, which must come back empty.
BoxRecord Record(const char* kind) {
    BoxRecord r;
    std::snprintf(r.kind, sizeof r.kind, "%s", kind);
    r.centre = Vec3(10, 2, -4);
    r.half = Vec3(6, 3, 2);
    r.axis = Vec3(0.6f, 0, 0.8f);
    r.AddParam("arrow", "2");
    r.AddParam("speed", "45.5");
    return r;
}

TEST(ChallengeFiles, AGoodBoxesFileReadsBackAsWritten) {
    const std::vector<BoxRecord> written = {Record("speed"), Record("start_timer")};
    const std::vector<u8> bytes = BoxFiles::WriteBoxes(written);
    std::vector<BoxRecord> read;
    std::string why;
    ASSERT_TRUE(BoxFiles::ReadBoxes(bytes.data(), bytes.size(), &read, &why)) << why;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_STREQ(read[1].kind, "start_timer");
    EXPECT_EQ(read[0].paramCount, 2);
    EXPECT_STREQ(read[0].Param("speed"), "45.5");
    EXPECT_STREQ(read[0].Param("when"), "") << "a missing key gives an empty value";
    EXPECT_EQ(read[0].centre, Vec3(10, 2, -4));
    EXPECT_EQ(read[0].axis, Vec3(0.6f, 0, 0.8f));
}

TEST(ChallengeFiles, AGoodArrowsFileReadsBackAsWritten) {
    ArrowRecord a;
    a.position = Vec3(1, 2, 3);
    std::snprintf(a.kind, sizeof a.kind, "uturn");
    a.number = 7;
    // The same arrow goes in twice, so reading the second one shows that the reader steps over
    // exactly one record.
    const std::vector<u8> bytes = BoxFiles::WriteArrows({a, a});
    std::vector<ArrowRecord> read;
    std::string why;
    ASSERT_TRUE(BoxFiles::ReadArrows(bytes.data(), bytes.size(), &read, &why)) << why;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_STREQ(read[1].kind, "uturn");
    EXPECT_EQ(read[1].number, 7);
}

TEST(ChallengeFiles, DamagedFilesAreRefused) {
    const std::vector<u8> good = BoxFiles::WriteBoxes({Record("enter")});
    // "enter" and its zero end at byte 18; P follows.
    const size_t pAt = 12 + 6;
    std::vector<u8> p17 = good;
    // A record holds at most sixteen parameters, so 17 is the first count past the limit.
    LeBytes::StoreU32(p17.data() + pAt, 17);
    std::vector<u8> negative = good;
    // All bits set is -1 as a signed count, so a check against the upper limit alone would let it
    // through.
    LeBytes::StoreU32(negative.data() + pAt, 0xFFFFFFFFu);
    // The first value ("2") made sixteen characters long.
    std::vector<u8> longValue = good;
    // P takes four bytes and the key "arrow" with its zero takes six, so the first value begins at
    // 18 + 4 + 6 = 28.
    const size_t valueAt = pAt + 4 + 6;
    longValue.erase(longValue.begin() + long(valueAt));
    const char sixteen[] = "1234567890123456";
    // Only the sixteen characters go in, without the array's own zero; the zero that ended "2"
    // stays behind them and ends the longer value.
    longValue.insert(longValue.begin() + long(valueAt), sixteen, sixteen + 16);
    std::vector<u8> hugeCount = good;
    // The number of boxes is the four bytes at offset 8, just before the first record at 12. The
    // file holds one box and now claims two.
    LeBytes::StoreU32(hugeCount.data() + 8, 2);
    std::vector<u8> unknown = BoxFiles::WriteBoxes({Record("hover")});
    std::vector<u8> noZero = good;
    // Fourteen bytes are the twelve before the first record and the letters "en". The complaint is
    // about the count, as two bytes are too few for the one box claimed.
    noZero.resize(14);
    const struct {
        const char* name;
        std::vector<u8> bytes;
        const char* why;
    } cases[] = {
        {"P = 17", p17, "parameters"},
        {"P below zero", negative, "parameters"},
        {"a 16-character value", longValue, "longer than 15"},
        {"a truncated record", std::vector<u8>(good.begin(), good.end() - 5), "cut short"},
        {"N past the file", hugeCount, "more than the file holds"},
        {"an unknown kind", unknown, "unknown kind"},
        {"a good box, then an unknown kind", BoxFiles::WriteBoxes({Record("enter"), Record("hover")}),
         "unknown kind"},
        {"a kind without its zero", noZero, "more than the file holds"},
        {"no header", std::vector<u8>(good.begin(), good.begin() + 7), "header"},
    };
    for (const auto& c : cases) {
        // A list that held boxes: a refused file leaves it empty, never
        // with the boxes read before the fault.
        std::vector<BoxRecord> read(2);
        std::string why;
        EXPECT_FALSE(BoxFiles::ReadBoxes(c.bytes.data(), c.bytes.size(), &read, &why)) << c.name;
        // Part of the message is looked for, so a file refused for some other fault still fails
        // its case.
        EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
        EXPECT_TRUE(read.empty()) << c.name;
    }
    ArrowRecord a;
    std::snprintf(a.kind, sizeof a.kind, "down");
    const std::vector<u8> arrows = BoxFiles::WriteArrows({a});
    std::vector<u8> hugeArrows = arrows;
    // An arrows file starts with its count at byte 0, with no header before it as in a boxes file.
    LeBytes::StoreU32(hugeArrows.data(), 1000000);
    std::vector<ArrowRecord> read;
    std::string why;
    EXPECT_FALSE(BoxFiles::ReadArrows(hugeArrows.data(), hugeArrows.size(), &read, &why));
    EXPECT_FALSE(BoxFiles::ReadArrows(arrows.data(), arrows.size() - 2, &read, &why));
    EXPECT_TRUE(read.empty() || read.size() <= 1);
}

TEST(ChallengeFiles, FifteenCharactersAndSixteenParametersStillRead) {
    BoxRecord r = Record("enter");
    // Record has already added two parameters; a count of 0 frees all sixteen places for the loop.
    r.paramCount = 0;
    // AddParam gives a repeated key a place of its own, so one key can fill the record.
    for (int i = 0; i < BoxFiles::kMaxParams; ++i) ASSERT_TRUE(r.AddParam("k", "123456789012345"));
    EXPECT_FALSE(r.AddParam("k", "1")) << "a seventeenth is refused";
    const std::vector<u8> bytes = BoxFiles::WriteBoxes({r});
    std::vector<BoxRecord> read;
    std::string why;
    ASSERT_TRUE(BoxFiles::ReadBoxes(bytes.data(), bytes.size(), &read, &why)) << why;
    EXPECT_EQ(read[0].paramCount, 16);
    EXPECT_STREQ(read[0].params[15].value, "123456789012345");
}

}  // namespace challenge_files_test
