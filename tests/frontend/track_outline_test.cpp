// Circuit outlines: what is kept of a spline file, the box's scale and
// aspect, outlines too small to draw, the mirror, ranges that wrap and the
// vertex cap; and the seventeen generated circuits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/files/file_system.h"
#include "core/files/file_task.h"
#include "core/files/le_bytes.h"
#include "core/memory/memory_context.h"
#include "frontend/frontend_tracks.h"
#include "track/track_outline.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_mounts.h"
#include "track/circuit_table.h"
#include "track/spline_sample.h"

namespace track_outline_test {

// Checks how a circuit's spline file becomes a flat outline, and how that outline is placed and
// walked for drawing. The fixture's tests build a file from a list of Points, put it on a
// temporary mount, load it with FrontendTracks::LoadOne and check what was kept or where it is
// placed. The walk test sets its outline straight on vectors, with no file, and the last test
// loads each row of the circuit table from the build folder. Loading runs between a Push and a Pop
// of the main memory context, done by the fixture or, in the last test, by hand.
struct Point {
    f32 x, z;
};

// A spline file: the lap length, then one sample a point heading along +x.
std::string SplineBytes(const std::vector<Point>& points, u32 tail = 0) {
    // Four bytes of header, with the records following directly. The lap length stays 1000
    // whatever the points are.
    std::string bytes(4, '\0');
    LeBytes::StoreU32(reinterpret_cast<u8*>(bytes.data()), 0x447A0000u);  // 1000.0f
    for (const Point& p : points) {
        SplineSample s;
        // The height is 0 throughout: an outline is flat and holds a sample's x in its x and the
        // sample's z in its y.
        s.centre = Vec3(p.x, 0.0f, p.z);
        s.forward = Vec3(1.0f, 0.0f, 0.0f);
        u8 record[SplineSample::kBytes];
        SplineSample::Encode(s, record);
        bytes.append(reinterpret_cast<const char*>(record), sizeof record);
    }
    bytes.append(tail, '\x7F');
    return bytes;
}

class TrackOutlineTest : public ::testing::Test {
protected:
    void SetUp() override { Mem::MainContext().Push(0); }
    void TearDown() override { Mem::MainContext().Pop(); }

    // The path has to match the one LoadOne forms from the identifier "t". Each call puts its file
    // at that same path, so a test can load several in turn. False means the outline was refused.
    bool Load(const std::vector<Point>& points, TrackOutline& outline, u32 tail = 0) {
        mounts.Put("pcdata/tracks/t/t.spline", SplineBytes(points, tail));
        return FrontendTracks::LoadOne("t", outline, "data(noassert)|", 1);
    }

    TempMounts mounts{"track_outline"};
    TestSupport::LogCapture log;
};

TEST_F(TrackOutlineTest, EveryFifthSampleIsKeptAndCentredOnItsBox) {
    std::vector<Point> points;
    // The samples reach x 11 but the last one kept is at 10. The box has to come from the kept
    // points; over all the samples its centre would be 5.5, not 5.
    for (int i = 0; i < 12; ++i) points.push_back({f32(i), f32(i % 3)});
    TrackOutline outline;
    // A short tail after the last record is not a sample.
    ASSERT_TRUE(Load(points, outline, 30));
    ASSERT_EQ(outline.count, 3);
    // Points 0, 5 and 10: x 0, 5, 10 and z 0, 2, 1, centred on (5, 1).
    EXPECT_FLOAT_EQ(outline.points[0].x, -5.0f);
    EXPECT_FLOAT_EQ(outline.points[1].x, 0.0f);
    EXPECT_FLOAT_EQ(outline.points[2].x, 5.0f);
    EXPECT_FLOAT_EQ(outline.points[0].y, -1.0f);
    EXPECT_FLOAT_EQ(outline.points[1].y, 1.0f);
    // The scale is one over the longer side of the box, here 10 against 2, and the aspect is width
    // over height.
    EXPECT_FLOAT_EQ(outline.scale, 1.0f / 10.0f);
    EXPECT_FLOAT_EQ(outline.aspect, 10.0f / 2.0f);
    // Heading along +x, the side is +z (forward crossed with up).
    EXPECT_FLOAT_EQ(outline.sides[0].x, 0.0f);
    EXPECT_FLOAT_EQ(outline.sides[0].y, 1.0f);
}

TEST_F(TrackOutlineTest, ASquareHasTheScaleOfItsSideAndAspectOne) {
    // A square of side 40, one sample a metre, every fifth kept.
    std::vector<Point> points;
    // The corners fall on samples 0, 40, 80 and 120, all multiples of five, so they are kept and
    // the box is exactly 40 by 40. The 160 samples leave 32 points.
    for (int i = 0; i < 40; ++i) points.push_back({f32(i), 0.0f});
    for (int i = 0; i < 40; ++i) points.push_back({40.0f, f32(i)});
    for (int i = 0; i < 40; ++i) points.push_back({40.0f - f32(i), 40.0f});
    for (int i = 0; i < 40; ++i) points.push_back({0.0f, 40.0f - f32(i)});
    TrackOutline outline;
    ASSERT_TRUE(Load(points, outline));
    EXPECT_EQ(outline.count, 32);
    EXPECT_FLOAT_EQ(outline.scale, 1.0f / 40.0f);
    EXPECT_FLOAT_EQ(outline.aspect, 1.0f);
}

TEST_F(TrackOutlineTest, OutlinesTooSmallToDrawAreRefusedAndFlatOnesStayFinite) {
    struct Case {
        const char* what;
        std::vector<Point> points;
        bool loads;
        f32 scale, aspect;
    };
    // Samples 0 and 5 are the first two kept, so six samples are the fewest that load. A box
    // without height would divide by zero, so its aspect is 1; the line along x still has the
    // scale of its length, 1/5, and with no size at all the scale is 1 too.
    const Case cases[] = {
        {"no sample", {}, false, 0, 0},
        {"one sample", {{3, 4}}, false, 0, 0},
        {"five samples keep one point", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, false, 0, 0},
        {"two points in one place", std::vector<Point>(6, Point{7, 7}), true, 1.0f, 1.0f},
        {"a straight line along x", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, true, 1.0f / 5.0f, 1.0f},
    };
    for (const Case& c : cases) {
        TrackOutline outline;
        EXPECT_EQ(Load(c.points, outline), c.loads) << c.what;
        if (!c.loads) {
            // A refused outline is left with no points and a null pointer, so a caller can test
            // either one.
            EXPECT_EQ(outline.count, 0) << c.what;
            EXPECT_EQ(outline.points, nullptr) << c.what;
            continue;
        }
        EXPECT_FLOAT_EQ(outline.scale, c.scale) << c.what;
        EXPECT_FLOAT_EQ(outline.aspect, c.aspect) << c.what;
    }
    // The drawers draw nothing for a refused outline.
    TrackOutline::DrawDefault(nullptr, Vec2{0.5f, 0.4f}, 0.3f, 0);
    // No recorder is installed here: the calls pass by returning, with a null outline and a range
    // that would wrap.
    TrackOutline::DrawRange(nullptr, Vec2{0.5f, 0.4f}, 0.3f, 10, 3, Colour{}, Colour{}, 0);
}

TEST_F(TrackOutlineTest, MirroringTwiceGivesThePictureBackAndTurningKeepsDistances) {
    std::vector<Point> points;
    // Ten points are kept, and their x values (0, 8, 15, 4, 9, 13, 16, 1, 2, 2) are not symmetric
    // about the middle, 8, so a mirror that did nothing would be noticed.
    for (int i = 0; i < 50; ++i) points.push_back({f32(i * i % 17), f32(i)});
    TrackOutline outline;
    ASSERT_TRUE(Load(points, outline));
    const Vec2 at{0.5f, 0.4f};
    // Copies, so that the flip leaves the loaded outline as it was for the comparisons below.
    std::vector<Vec2> flippedPoints(outline.points, outline.points + outline.count);
    std::vector<Vec2> flippedSides(outline.sides, outline.sides + outline.count);
    for (Vec2& p : flippedPoints) p.x = -p.x;
    for (Vec2& s : flippedSides) s.x = -s.x;
    // Takes over the count, scale and aspect; only the two pointers change. They point into the
    // vectors above, which must not be resized while flipped is in use.
    TrackOutline flipped = outline;
    flipped.points = flippedPoints.data();
    flipped.sides = flippedSides.data();
    for (i32 i = 0; i < outline.count; ++i) {
        const TrackOutline::Placed plain = TrackOutline::Place(outline, i, at, 0.3f, 0.0f, 0);
        const TrackOutline::Placed once = TrackOutline::Place(outline, i, at, 0.3f, 0.0f, TrackOutline::kMirrored);
        // The mirror reflects about the place drawn at, not about the screen's edge: with at.x
        // 0.5, a point at 0.6 goes to 0.4.
        EXPECT_NEAR(once.centre.x - at.x, -(plain.centre.x - at.x), 1e-6f);
        EXPECT_FLOAT_EQ(once.centre.y, plain.centre.y);
        EXPECT_FLOAT_EQ(once.side.x, -plain.side.x);
        // The data is already flipped in x, so the mirror flag undoes it and the plain picture has
        // to come back.
        const TrackOutline::Placed twice = TrackOutline::Place(flipped, i, at, 0.3f, 0.0f, TrackOutline::kMirrored);
        EXPECT_NEAR(twice.centre.x, plain.centre.x, 1e-6f);
        EXPECT_FLOAT_EQ(twice.centre.y, plain.centre.y);
        EXPECT_FLOAT_EQ(twice.side.x, plain.side.x);
        const TrackOutline::Placed turned = TrackOutline::Place(outline, i, at, 0.3f, 0.4f, 0);
        EXPECT_NEAR(std::hypot(turned.centre.x - at.x, turned.centre.y - at.y),
                    std::hypot(plain.centre.x - at.x, plain.centre.y - at.y), 1e-5f)
            << "turning about the centre keeps the distance";
    }
}

TEST(TrackOutlineWalk, RangesWrapAndStopAtTheVertexCap) {
    // The points can all be zero, because Walk gives out indices and the cases check nothing else.
    std::vector<Vec2> points(20), sides(20);
    TrackOutline outline;
    outline.points = points.data();
    outline.sides = sides.data();
    outline.count = 20;
    // Sized to the cap, which is the most entries Walk writes.
    i32 out[TrackOutline::kMaxVertices];
    struct Case {
        i32 first, last;
        std::vector<i32> walk;
    };
    // An empty walk here does not mean that nothing is expected: it marks the two long cases,
    // which the loop picks out by their first value and checks by count.
    const Case cases[] = {
        {0, 19, {}},  // the whole loop: 0..19
        {10, 3, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 1, 2, 3}},
        {5, 6, {5, 6}},
        {-4, 1, {0, 1}},      // first clamped up
        {18, 50, {18, 19}},   // last clamped down
        {99, 99, {}},         // both clamped to 19: once round and 19 again
    };
    for (const Case& c : cases) {
        const i32 n = TrackOutline::Walk(outline, c.first, c.last, out);
        if (c.first == 0 && c.last == 19) {
            ASSERT_EQ(n, 20);
            for (i32 i = 0; i < 20; ++i) EXPECT_EQ(out[i], i);
        } else if (c.first == 99) {
            // One more than the count, because the starting point is written at both ends and
            // closes the loop. The range 0 to 19 also goes once round but does not repeat its
            // start, so it gives 20.
            ASSERT_EQ(n, 21);
            EXPECT_EQ(out[0], 19);
            EXPECT_EQ(out[1], 0);
            EXPECT_EQ(out[20], 19);
        } else {
            // The range 10 to 3 runs to the end of the outline, ten entries, and goes on from 0
            // for four more.
            EXPECT_EQ(std::vector<i32>(out, out + n), c.walk) << c.first << ".." << c.last;
        }
    }
    // A long outline: the walk stops at the cap.
    std::vector<Vec2> many(2000), manySides(2000);
    // Both arrays are exchanged together with the count, so that every index below the count stays
    // inside them.
    outline.points = many.data();
    outline.sides = manySides.data();
    outline.count = 2000;
    EXPECT_EQ(TrackOutline::Walk(outline, 0, 1999, out), TrackOutline::kMaxVertices);
    // The walk starts at 0, so each slot holds its own index. The last one being the cap less one
    // shows that a long outline is cut off at its end, not thinned out.
    EXPECT_EQ(out[TrackOutline::kMaxVertices - 1], TrackOutline::kMaxVertices - 1);
    // Fewer than two points: nothing.
    outline.count = 1;
    EXPECT_EQ(TrackOutline::Walk(outline, 0, 0, out), 0);
}

TEST(TrackOutlineCircuits, EveryGeneratedCircuitHasAnOutline) {
    // The program folder is set before Start, and both are undone at the end because the file
    // system is shared by the whole process.
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
    FileSystem::Start();
    Mem::MainContext().Push(0);
    for (i32 i = 0; i < CircuitTable::kRows; ++i) {
        TrackOutline outline;
        ASSERT_TRUE(FrontendTracks::LoadOne(CircuitTable::Row(i)->identifier, outline, "data(noassert)|", 1)) << i;
        EXPECT_GT(outline.count, 20) << i;
        // Within the cap, a walk from the first point to the last covers the whole circuit without
        // being cut short.
        EXPECT_LE(outline.count, TrackOutline::kMaxVertices) << i;
        EXPECT_GT(outline.scale, 0.0f) << i;
        // Together with the next line this holds the box to sides of which neither is five times
        // the other.
        EXPECT_GT(outline.aspect, 0.2f) << i;
        EXPECT_LT(outline.aspect, 5.0f) << i;
    }
    Mem::MainContext().Pop();
    FileSystem::ClearMounts();
    FileSystem::SetProgramFolder(nullptr);
}

}  // namespace track_outline_test
