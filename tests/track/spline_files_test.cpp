// The spline's three files: the circuits the sample-data build writes, our
// writer's round trip through the game's reader, and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/file_error.h"
#include "core/files/file_system.h"
#include "core/files/file_task.h"
#include "core/files/le_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/track/spline_fixture.h"

namespace spline_test {

using TestSupport::LogCapture;

// Checks the spline loaders by turning plans and hand-built bytes into real files, reading them
// back through the file system and comparing the Spline globals with the source. All the tests but
// the sample-data one start with the SplineFiles fixture, which holds the temporary mounts and the
// memory level, so it must exist before a file is put or loaded. A Reader then opens one file for
// a direct call to Spline::Load, LoadTurns or LoadSplits. The refusal tests load good data first
// and afterwards check that it is still there, so the order of the steps matters.
std::vector<u8> U32s(std::initializer_list<u32> values) {
    std::vector<u8> out;
    for (u32 v : values) {
        out.resize(out.size() + 4);
        LeBytes::StoreU32(out.data() + out.size() - 4, v);
    }
    return out;
}

// Opens pcdata/<relative> through the data mount without the read-error
// hook, for the loader to read.
struct Reader {
    FileReader reader;
    // The joined path is a temporary string that lives until the whole statement ends, so the
    // pointer from c_str() stays valid throughout Open.
    explicit Reader(const std::string& relative) { reader.Open(("data(noassert)|" + relative).c_str(), 1); }
};

TEST(SplineFiles, TheSampleDataCircuitsLoadWithSamplesEveryFiveMetres) {
    // This test reads the build's own data and has no fixture, so it sets the program folder
    // before Start, pushes a memory level itself and undoes both at the end.
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
    FileSystem::Start();
    Mem::MainContext().Push(0);
    // The expected lap is the sample count times the 5 m spacing: 220 x 5 = 1100 and 1000 x 5 =
    // 5000.
    const struct {
        Circuit::SplinePlan plan;
        i32 samples;
        f32 lapLength;
    } circuits[] = {{Circuit::OvalPlan(), 220, 1100.0f}, {Circuit::LoopPlan(), 1000, 5000.0f}};
    for (const auto& c : circuits) {
        // The first sample's centre is passed as the start line, which is why startLinePosition is
        // expected to be 0 below.
        ASSERT_TRUE(Circuit::LoadSpline(c.plan.name.c_str(), c.plan.samples[0].centre)) << c.plan.name;
        ASSERT_EQ(Spline::count, c.samples) << c.plan.name;
        EXPECT_FLOAT_EQ(Spline::lapLength, c.lapLength) << c.plan.name;
        EXPECT_GE(Spline::turnCount, 2u) << c.plan.name;
        EXPECT_EQ(Spline::splitCount, 2u) << c.plan.name;
        EXPECT_EQ(Spline::startLinePosition, 0) << c.plan.name;
        // Splits are stored in units of 1/65536 of a lap, so a split at fraction 0.25 becomes
        // 16384; the tolerance of 1 allows for rounding to a whole number.
        EXPECT_NEAR(Spline::splits[0], c.plan.samples[c.plan.splits[0]].lapFraction * 65536.0f, 1) << c.plan.name;
        for (i32 i = 0; i < Spline::count; ++i) {
            const SplineSample& s = Spline::samples[i];
            // The remainder closes the loop: on the oval, sample 219 is measured against sample 0.
            const SplineSample& next = Spline::samples[(i + 1) % Spline::count];
            // Arc length 5 m; the chord across a bend is a little shorter.
            const f32 step = Vec3::Length(next.centre - s.centre);
            ASSERT_GT(step, 4.99f) << c.plan.name << " sample " << i;
            ASSERT_LT(step, 5.001f) << c.plan.name << " sample " << i;
            ASSERT_NEAR(s.lapFraction, f32(i) / f32(Spline::count), 1e-6f);
            ASSERT_NEAR(Vec3::Length(s.forward), 1.0f, 1e-5f);
            // A turnIndex of -1 marks a sample in no turn; any other index must find an entry,
            // since TurnAt gives null outside the table.
            ASSERT_TRUE(s.turnIndex == -1 || Spline::TurnAt(s.turnIndex)) << c.plan.name << " sample " << i;
            ASSERT_GT(Spline::segmentLength[i], 4.0f) << "no racing-line step reaches 10 m";
            ASSERT_LT(Spline::segmentLength[i], 6.0f);
        }
    }
    Mem::MainContext().Pop();
    EXPECT_EQ(Spline::count, 0) << "the spline went with its memory level";
    EXPECT_EQ(Spline::samples, nullptr);
    // The mounts and the folder are global, so they are cleared here to keep later tests from
    // finding the sample data.
    FileSystem::ClearMounts();
    FileSystem::SetProgramFolder(nullptr);
}

TEST(SplineFiles, WhatTheWriterWritesTheReaderReadsBitForBit) {
    SplineFiles files;
    Circuit::SplinePlan plan = Circuit::LoopPlan(240, 3);
    // These values make sample 5 differ from its neighbours in the small byte fields, so a field
    // dropped or shifted on the way through the file shows in the comparison.
    plan.samples[5].pairB[1] = 17;
    plan.samples[5].byteC = 200;
    plan.samples[5].spare[2] = 9;
    ASSERT_TRUE(files.Load(plan));
    ASSERT_EQ(Spline::count, 240);
    for (i32 i = 0; i < Spline::count; ++i) {
        u8 written[SplineSample::kBytes], read[SplineSample::kBytes];
        // Both sides are encoded again and compared as bytes, which is stricter than comparing
        // floats (0 and -0 differ) and leaves out any padding in the struct.
        SplineSample::Encode(plan.samples[i], written);
        SplineSample::Encode(Spline::samples[i], read);
        ASSERT_EQ(std::memcmp(written, read, sizeof written), 0) << "sample " << i;
    }
    // The counts must match before the loop, because it runs to the loaded count while indexing
    // the plan's turns.
    ASSERT_EQ(Spline::turnCount, plan.turns.size());
    for (u32 i = 0; i < Spline::turnCount; ++i) {
        EXPECT_EQ(std::string(Spline::turns[i].name), plan.turns[i].name);
        EXPECT_EQ(Spline::turns[i].value, plan.turns[i].kind);
    }
}

TEST(SplineFiles, ASplineWithFewerThanThreeSamplesIsAReadErrorAndTheLoadedOneStays) {
    SplineFiles files;
    ASSERT_TRUE(files.Load(Circuit::OvalPlan()));
    // The address is kept as well as the count, so a refused load that swapped in another array of
    // 220 samples would still be caught.
    const SplineSample* loaded = Spline::samples;
    const std::vector<u8> three = Circuit::EncodeSpline(Circuit::LoopPlan(3));
    for (u32 samples : {0u, 1u, 2u}) {
        LogCapture log;
        // Each count is tried with whole samples and again one byte short of the next: for 2
        // samples that is 156 and 231 bytes, where three samples need 232.
        for (u32 size : {4 + 76 * samples, 4 + 76 * samples + 75}) {
            files.Put("tracks/short/short.spline", std::vector<u8>(three.begin(), three.begin() + size));
            Reader r("tracks/short/short.spline");
            EXPECT_FALSE(Spline::Load(r.reader)) << samples << " samples";
            EXPECT_EQ(r.reader.Error(), FileError::END_OF_FILE);
        }
        EXPECT_NE(log.Text().find("at least 3 needed"), std::string::npos) << log.Text();
        EXPECT_EQ(Spline::samples, loaded);
        EXPECT_EQ(Spline::count, 220);
    }
    files.Put("tracks/short/short.spline", {});
    Reader empty("tracks/short/short.spline");
    EXPECT_FALSE(Spline::Load(empty.reader));

    // Exactly three samples is the smallest file accepted, so this pins the other side of the
    // limit.
    files.Put("tracks/short/short.spline", three);
    Reader r("tracks/short/short.spline");
    EXPECT_TRUE(Spline::Load(r.reader));
    EXPECT_EQ(Spline::count, 3);
}

TEST(SplineFiles, BytesShortOfAWholeSampleAtTheEndAreNotReadAsOne) {
    // 4 + 4 x 76 - 2 bytes: the file size divided by 76 says four samples,
    // but the fourth would run two bytes past the end.
    SplineFiles files;
    const std::vector<u8> four = Circuit::EncodeSpline(Circuit::LoopPlan(4));
    // Remainders 0 to 3 give 232 to 235 bytes, where dividing with or without the count's four
    // bytes yields three; 74 gives 306 bytes, where the two disagree.
    for (u32 extra : {0u, 1u, 2u, 3u, 74u}) {
        files.Put("tracks/cut/cut.spline", std::vector<u8>(four.begin(), four.begin() + 4 + 76 * 3 + extra));
        Reader r("tracks/cut/cut.spline");
        ASSERT_TRUE(Spline::Load(r.reader)) << extra;
        EXPECT_EQ(Spline::count, 3) << extra;
        // The leftover bytes must not be asked for at all, since reading them as a sample would
        // run into the end and set an error.
        EXPECT_EQ(r.reader.Error(), FileError::OK) << extra;
    }
}

TEST(SplineFiles, TurnFiles) {
    SplineFiles files;
    ASSERT_TRUE(files.Load(Circuit::OvalPlan()));
    const std::string longName(80, 'x');
    // The finished file has 101 bytes: 4 for the count, 80 + 1 + 4 for the long name's record and
    // 7 + 1 + 4 for Hairpin's.
    std::vector<u8> two = U32s({2});
    two.insert(two.end(), longName.begin(), longName.end());
    two.push_back(0);
    const std::vector<u8> value7 = U32s({7});
    two.insert(two.end(), value7.begin(), value7.end());
    for (char c : std::string("Hairpin")) two.push_back(u8(c));
    two.push_back(0);
    const std::vector<u8> value9 = U32s({9});
    two.insert(two.end(), value9.begin(), value9.end());

    // A count of 0 still gives one stand-by turn, named "test turn" with value 0, so index 0 can
    // be looked up even then.
    files.Put("t/none.spline_turns", U32s({0}));
    Reader none("t/none.spline_turns");
    ASSERT_TRUE(Spline::LoadTurns(none.reader));
    ASSERT_EQ(Spline::turnCount, 1u);
    EXPECT_STREQ(Spline::TurnAt(0)->name, "test turn");
    EXPECT_EQ(Spline::TurnAt(0)->value, 0u);
    EXPECT_EQ(Spline::TurnAt(1), nullptr);
    EXPECT_EQ(Spline::TurnAt(-1), nullptr);

    // A name longer than its field is cut at 59 characters and the next
    // record is read where it lies.
    files.Put("t/long.spline_turns", two);
    Reader longNames("t/long.spline_turns");
    ASSERT_TRUE(Spline::LoadTurns(longNames.reader));
    ASSERT_EQ(Spline::turnCount, 2u);
    EXPECT_EQ(std::string(Spline::turns[0].name), longName.substr(0, 59));
    // Reading 7 here shows that the loader skipped the 21 characters it cut and the closing zero
    // before taking the value.
    EXPECT_EQ(Spline::turns[0].value, 7u);
    EXPECT_STREQ(Spline::turns[1].name, "Hairpin");
    EXPECT_EQ(Spline::turns[1].value, 9u);

    // Damaged files are refused and the table stays.
    const struct {
        const char* what;
        std::vector<u8> bytes;
    } bad[] = {
        {"no count", {1, 0}},
        {"more turns than bytes", U32s({1000000})},
        {"a name without its end", {1, 0, 0, 0, 'a', 'b', 'c', 'd', 'e'}},
        {"a value cut short", {1, 0, 0, 0, 'a', 0, 1, 2, 3}},
        {"a second record missing", std::vector<u8>(two.begin(), two.end() - 12)},
    };
    // Each case is loaded over the two turns read above, so a loader that wrote into the table
    // before finding the damage would fail here. The last case keeps 101 - 12 = 89 bytes, which
    // ends exactly after the first record.
    for (const auto& b : bad) {
        files.Put("t/bad.spline_turns", b.bytes);
        Reader r("t/bad.spline_turns");
        EXPECT_FALSE(Spline::LoadTurns(r.reader)) << b.what;
        EXPECT_NE(r.reader.Error(), FileError::OK) << b.what;
        EXPECT_EQ(Spline::turnCount, 2u) << b.what;
        EXPECT_STREQ(Spline::turns[1].name, "Hairpin") << b.what;
    }
}

TEST(SplineFiles, SplitsAreLapPositionsFromTheStartLineAndAtMostFour) {
    SplineFiles files;
    ASSERT_TRUE(files.Load(Circuit::OvalPlan()));
    // Start line at sample 55, a quarter of the lap in.
    Spline::SetStartLine(Spline::samples[55].centre);
    EXPECT_EQ(Spline::startSegment, 54) << "a sample's centre ends its previous segment";
    EXPECT_EQ(Spline::startLinePosition, 16384);

    LogCapture log;
    // After the count come six sample numbers, measured from the line at sample 55: (110 - 55) /
    // 220 of a lap is 16384, 165 gives 32768, 275 wraps to 55 and gives 0, and sample 0 lies 165
    // samples on, giving 49152. Samples 1 and 2 are dropped.
    files.Put("t/six.spline_splits", U32s({6, 110, 165, 220 + 55, 0, 1, 2}));
    Reader six("t/six.spline_splits");
    ASSERT_TRUE(Spline::LoadSplits(six.reader));
    ASSERT_EQ(Spline::splitCount, 4u);
    EXPECT_EQ(Spline::splits[0], 16384);
    EXPECT_EQ(Spline::splits[1], 32768);
    EXPECT_EQ(Spline::splits[2], 0) << "sample numbers wrap round the spline";
    EXPECT_EQ(Spline::splits[3], 49152);
    EXPECT_NE(log.Text().find("6 splits given, the first 4 kept"), std::string::npos) << log.Text();

    files.Put("t/cut.spline_splits", U32s({3, 10}));
    Reader cut("t/cut.spline_splits");
    EXPECT_FALSE(Spline::LoadSplits(cut.reader));
    EXPECT_EQ(Spline::splitCount, 4u) << "a refused file leaves the table";
}

TEST(SplineFiles, TheReverseTrackCheatRewritesTheSamples) {
    SplineFiles files;
    Circuit::SplinePlan plan = Circuit::LoopPlan(300, 11);
    for (SplineSample& s : plan.samples) {
        s.negativeEdge = -5.0f;
        s.positiveEdge = 7.0f;
        s.pairA[0] = 10;
        s.pairA[1] = 20;
        s.pairB[0] = 30;
        s.pairB[1] = 40;
        s.byteC = 50;
    }
    // The switch must be set before the load, because the samples are reversed while loading; the
    // fixture's destructor puts it back.
    Cheats::initReverseTrack.Set(true);
    ASSERT_TRUE(files.Load(plan));
    const i32 n = Spline::count;
    for (i32 i = 0; i < n; ++i) {
        // The order is turned end for end: with 300 samples, loaded sample 0 comes from plan
        // sample 299.
        const SplineSample& before = plan.samples[n - 1 - i];
        const SplineSample& s = Spline::samples[i];
        ASSERT_EQ(s.centre, before.centre) << i;
        EXPECT_EQ(s.forward, -before.forward);
        EXPECT_EQ(s.lineDirection, -before.lineDirection);
        EXPECT_EQ(s.signedValue, -before.signedValue);
        EXPECT_EQ(s.lapFraction, 1.0f - before.lapFraction);
        // The edges change sides and keep their signs.
        EXPECT_EQ(s.negativeEdge, -7.0f);
        EXPECT_EQ(s.positiveEdge, 5.0f);
        EXPECT_EQ(s.pairA[0], 20);
        EXPECT_EQ(s.pairA[1], 10);
        EXPECT_EQ(s.pairB[0], 40);
        EXPECT_EQ(s.pairB[1], 30);
        EXPECT_EQ(s.byteC, 50);
        EXPECT_EQ(s.turnIndex, before.turnIndex);
    }
    // The start line is the same place, now at the end of the fractions:
    // riding the reversed way from it counts a lap on coming round.
    EXPECT_EQ(Spline::startSegment, n - 2);
    BikeSplinePos cursor;
    // The ride begins at 8, past the line, and moves half a sample at a time to 303.5, so it
    // passes the line at sample 299 once. The cursor carries its state from call to call, so the
    // points must come in riding order.
    for (f32 at = 8; at < f32(n) + 4; at += 0.5f)
        Spline::FindNearest(cursor, PointOnLoadedSpline(at), true, true, nullptr);
    EXPECT_EQ(cursor.lapCounter, 1);
    EXPECT_EQ(cursor.highestLap, 1);
}

}  // namespace spline_test
