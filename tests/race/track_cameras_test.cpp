// The trackside camera files: the chain of windows round the lap, the
// reverse-track swap, counts past the records and the spline positions.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "core/files/file_task.h"
#include "core/files/le_bytes.h"
#include "core/files/stream.h"
#include "tests/track/spline_fixture.h"
#include "tools/circuit/spline_builder.h"
#include "track/cheats.h"
#include "track/track_cameras.h"

namespace track_cameras_test {

// The tests build a camera file in memory, load it through the real reader and compare the look
// points that TrackCameras ends up with. A Cam holds just the fields that the chain of windows
// depends on; TrackCamsFile turns a list of them into bytes, and the fixture's Read stores, opens
// and loads those and returns each camera's pair of x values. The loaded cameras are static state,
// so the fixture loads the oval's spline before each test and clears the cameras after it.
struct Cam {
    u32 flags;
    f32 before;  // lookBefore = (before, 0, 0)
    f32 after;   // the file's lookAfter = (after, 0, 0)
};

void Put(std::vector<u8>& out, u32 v) {
    out.resize(out.size() + 4);
    LeBytes::StoreU32(out.data() + out.size() - 4, v);
}

// A ".trackcams" file of the cameras, with the count given.
std::vector<u8> TrackCamsFile(const std::vector<Cam>& cams, u32 count) {
    std::vector<u8> out;
    Put(out, count);
    // Two more words follow the count, which makes the header 12 bytes long and puts the first
    // record at offset 12.
    Put(out, 0);
    Put(out, 0);
    for (const Cam& c : cams) {
        // The record's place is kept as an offset because the resize may move the buffer.
        const size_t at = out.size();
        out.resize(at + TrackCamera::kBytes, 0);
        LeBytes::StoreU32(out.data() + at, c.flags);
        // bit_cast stores the float's bit pattern; a plain conversion would store 5.0f as the
        // integer 5.
        LeBytes::StoreU32(out.data() + at + 48, std::bit_cast<u32>(c.before));
        LeBytes::StoreU32(out.data() + at + 60, std::bit_cast<u32>(c.after));
    }
    return out;
}

class TrackCamerasTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(files_.Load(Circuit::OvalPlan())); }
    void TearDown() override { TrackCameras::Clear(); }

    // Reads the file as ".trackcams"; the cameras' lookBefore and lookAfter x.
    bool Read(const std::vector<u8>& bytes, std::vector<std::pair<f32, f32>>* windows) {
        files_.Put("cams/test.trackcams", bytes);
        FileReader reader;
        // A file that does not open returns before windows is touched, so the list still holds the
        // previous read's pairs.
        if (!reader.Open("data(noassert)|cams/test.trackcams")) return false;
        const bool ok = TrackCameras::LoadTrackCams(*reader.Stream());
        // The list is filled whatever the loader returned, so a test can look at the cameras as
        // well as the result.
        windows->clear();
        for (i32 i = 0; i < TrackCameras::trackCamCount; ++i) {
            windows->emplace_back(TrackCameras::trackCams[i].lookBefore.x, TrackCameras::trackCams[i].lookAfter.x);
        }
        return ok;
    }

    spline_test::SplineFiles files_;
};

TEST_F(TrackCamerasTest, EachWindowEndsWhereTheNextBegins) {
    using W = std::vector<std::pair<f32, f32>>;
    // 99 marks the file's own lookAfter, so a 99 in the result means the chain left it alone.
    // Otherwise the end is the next camera's lookBefore. With 0x200 the next but one is used: of
    // three cameras the first takes 3, of two it comes back to its own 1.
    const struct {
        const char* what;
        std::vector<Cam> cams;
        W want;
    } cases[] = {
        {"one camera links to itself", {{0, 5, 99}}, W{{5, 5}}},
        {"round the lap", {{0, 1, 99}, {0, 2, 99}, {0, 3, 99}}, W{{1, 2}, {2, 3}, {3, 1}}},
        {"bit 3 keeps the file's", {{8, 1, 99}, {0, 2, 99}}, W{{1, 99}, {2, 1}}},
        {"bit 9 skips one", {{0x200, 1, 99}, {0, 2, 99}, {0, 3, 99}}, W{{1, 3}, {2, 3}, {3, 1}}},
        {"bit 9 of two comes round to itself", {{0x200, 1, 99}, {0, 2, 99}}, W{{1, 1}, {2, 1}}},
    };
    for (const auto& c : cases) {
        W got;
        ASSERT_TRUE(Read(TrackCamsFile(c.cams, u32(c.cams.size())), &got)) << c.what;
        EXPECT_EQ(got, c.want) << c.what;
    }
}

TEST_F(TrackCamerasTest, TheReverseTrackCheatSwapsTheWindowsAfterTheChain) {
    const bool reverse = Cheats::initReverseTrack.Get();
    Cheats::initReverseTrack.Set(true);
    std::vector<std::pair<f32, f32>> got;
    // EXPECT rather than ASSERT, so that a failure still reaches the line that puts the cheat
    // back.
    EXPECT_TRUE(Read(TrackCamsFile({{0, 1, 99}, {0, 2, 99}}, 2), &got));
    Cheats::initReverseTrack.Set(reverse);
    // The chain gives {1, 2} and {2, 1}, then each pair is swapped. Swapping first would have
    // chained the file's 99s instead.
    EXPECT_EQ(got, (std::vector<std::pair<f32, f32>>{{2, 1}, {1, 2}}));
}

TEST_F(TrackCamerasTest, CountsPastTheRecordsAreCutAndAShortHeaderIsRefused) {
    std::vector<std::pair<f32, f32>> got;
    EXPECT_TRUE(Read(TrackCamsFile({{0, 1, 99}, {0, 2, 99}}, 40), &got));
    EXPECT_EQ(got.size(), 2u);
    std::vector<u8> torn = TrackCamsFile({{0, 1, 99}, {0, 2, 99}}, 2);
    // One byte less leaves the second record incomplete, so the count of 2 is cut to 1.
    torn.pop_back();
    EXPECT_TRUE(Read(torn, &got));
    EXPECT_EQ(got.size(), 1u) << "a torn last record is not one";
    EXPECT_TRUE(Read(TrackCamsFile({}, 0), &got));
    EXPECT_EQ(TrackCameras::trackCams, nullptr);
    // Eleven bytes are one short of the header.
    EXPECT_FALSE(Read(std::vector<u8>(11, 0), &got));
}

TEST_F(TrackCamerasTest, WindowsArePlacedOnTheSpline) {
    // The oval's samples: lookBefore at sample 0 and at a quarter lap.
    const Vec3 a = Spline::samples[0].centre, b = Spline::samples[Spline::count / 4].centre;
    std::vector<u8> file = TrackCamsFile({{0, 0, 0}, {0, 0, 0}}, 2);
    for (int i = 0; i < 2; ++i) {
        const Vec3& p = i == 0 ? a : b;
        u8* r = file.data() + 12 + i * TrackCamera::kBytes;
        for (int k = 0; k < 3; ++k) LeBytes::StoreU32(r + 48 + 4 * k, std::bit_cast<u32>((&p.x)[k]));
        // The point goes in at offset 72 as well as 48, which is why zoomPos must come out equal
        // to trackPos.
        for (int k = 0; k < 3; ++k) LeBytes::StoreU32(r + 72 + 4 * k, std::bit_cast<u32>((&p.x)[k]));
    }
    std::vector<std::pair<f32, f32>> got;
    ASSERT_TRUE(Read(file, &got));
    const TrackCamera& first = TrackCameras::trackCams[0];
    EXPECT_NEAR(first.trackPos, 0, 2);
    // A lap is 65536 units, so a quarter is 16384. The flags are 0, so the end comes from the
    // second camera and not from the zeros in the file.
    EXPECT_NEAR(first.windowEnd, 16384, 200) << "its window ends a quarter lap on";
    EXPECT_EQ(first.zoomPos, first.trackPos);
    EXPECT_NEAR(TrackCameras::trackCams[1].windowEnd, 0, 2) << "the last comes round to the first";
}

}  // namespace track_cameras_test
