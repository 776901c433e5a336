// The start files of a circuit read onto the loaded track: positions found
// on the spline and dropped onto the collision mesh, the direction taken
// from the spline with flag bit 0, the up vector replaced, a file of count 0,
// and a file short of its count refused with nothing kept.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "core/files/le_bytes.h"
#include "tests/track/track_fixture.h"
#include "track/spline.h"
#include "track/track.h"

namespace start_positions_test {

using track_test::TrackFolder;

struct Record {
    Vec3 position, direction, up;
};

// u32 count, then the records' nine floats each.
std::vector<u8> StartFile(u32 count, const std::vector<Record>& records) {
    std::vector<u8> out(4);
    LeBytes::StoreU32(out.data(), count);
    for (const Record& r : records) {
        for (const Vec3& v : {r.position, r.direction, r.up}) {
            for (f32 f : {v.x, v.y, v.z}) {
                out.resize(out.size() + 4);
                LeBytes::StoreU32(out.data() + out.size() - 4, std::bit_cast<u32>(f));
            }
        }
    }
    return out;
}

class StartPositions : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Track::LoadCurrent()); }
    // Reads the file's bytes as a start file with the flags.
    bool Read(const std::vector<u8>& bytes, u32 flags) {
        folder_.Put("starts/test.start", bytes);
        for (StartPosition& s : out_) s = StartPosition{Vec3(9, 9, 9), Vec3(9, 9, 9), Vec3(9, 9, 9)};
        count_ = -1;
        return Track::current->LoadStartPositions("starts/test.start", flags, out_, 8, &count_);
    }
    // Sample k's centre lifted 5 above the road, facing across the track
    // and upside down.
    static Record Above(i32 k) {
        const SplineSample& s = Spline::samples[k];
        return {s.centre + Vec3(0, 5, 0), Vec3(s.forward.z, 0, -s.forward.x), Vec3(0, -1, 0)};
    }

    TrackFolder folder_;
    StartPosition out_[8];
    i32 count_ = -1;
};

TEST_F(StartPositions, ANormalFileWithAndWithoutTheSplinesDirection) {
    const i32 samples[3] = {10, 40, 70};
    std::vector<Record> records;
    for (i32 k : samples) records.push_back(Above(k));
    for (u32 flags : {0u, 1u}) {
        ASSERT_TRUE(Read(StartFile(3, records), flags)) << flags;
        ASSERT_EQ(count_, 3);
        for (i32 i = 0; i < 3; ++i) {
            const SplineSample& s = Spline::samples[samples[i]];
            const StartPosition& p = out_[i];
            EXPECT_FLOAT_EQ(p.position.x, s.centre.x);
            EXPECT_FLOAT_EQ(p.position.z, s.centre.z);
            EXPECT_NEAR(p.position.y, s.centre.y, 0.5f) << "dropped onto the road";
            EXPECT_EQ(p.up, Vec3(0, 1, 0));
            if (flags & 1u) {
                EXPECT_GT(Vec3::Dot(p.direction, s.forward), 0.99f) << "the spline's way at " << samples[i];
            } else {
                EXPECT_EQ(p.direction, records[size_t(i)].direction) << "the file's own";
            }
        }
        EXPECT_EQ(out_[3].position, Vec3(9, 9, 9)) << "nothing past the count";
    }
}

TEST_F(StartPositions, AFileOfCountZeroGivesOneAtTheSplinePointNearestTheOrigin) {
    ASSERT_TRUE(Read(StartFile(0, {}), 0));
    ASSERT_EQ(count_, 1);
    i32 nearest = 0;
    for (i32 k = 1; k < Spline::count; ++k) {
        if (Vec3::Length(Spline::samples[k].centre) < Vec3::Length(Spline::samples[nearest].centre)) nearest = k;
    }
    EXPECT_LT(Vec3::Length(out_[0].position - Spline::samples[nearest].centre), 3.0f);
    EXPECT_GT(Vec3::Dot(out_[0].direction, Spline::samples[nearest].forward), 0.99f);
    EXPECT_EQ(out_[0].up, Vec3(0, 1, 0));
}

TEST_F(StartPositions, AFileShortOfItsCountIsRefusedWithNothingKept) {
    struct Case {
        const char* what;
        std::vector<u8> bytes;
    };
    std::vector<u8> cut = StartFile(2, {Above(10), Above(20)});
    cut.resize(cut.size() - 4);
    const Case cases[] = {
        {"no count", {1, 0}},
        {"count 3, two records", StartFile(3, {Above(10), Above(20)})},
        {"the second record cut short", cut},
        {"a count past any file", StartFile(0xFFFFFFFFu, {Above(10)})},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Read(c.bytes, 1)) << c.what;
        EXPECT_EQ(count_, 0) << c.what;
    }
    EXPECT_FALSE(Track::current->LoadStartPositions("starts/none.start", 1, out_, 8, &count_)) << "no file";
    EXPECT_EQ(count_, 0);
}

TEST_F(StartPositions, MorePositionsThanRoomKeepTheFirst) {
    std::vector<Record> records;
    for (i32 k = 0; k < 10; ++k) records.push_back(Above(5 * k));
    ASSERT_TRUE(Read(StartFile(10, records), 0));
    EXPECT_EQ(count_, 8);
    EXPECT_FLOAT_EQ(out_[7].position.x, Spline::samples[35].centre.x);
}

// The track load reads the grid and the qualifying start this way: a
// short grid file fails the load.
TEST(StartPositionsLoad, AShortGridFileFailsTheLoad) {
    TrackFolder folder;
    folder.Put("starts/short.start", StartFile(4, {}));
    GameSettings::startPointFile.Set("starts/short.start");
    EXPECT_FALSE(Track::LoadCurrent());
    EXPECT_EQ(TrackGlobals::gridCount, 0);
}

}  // namespace start_positions_test
