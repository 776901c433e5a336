// The director: which cuts it accepts, the kinds its draws name, a fall
// cutting once, the walk over the leading bikes, the kinds a trackside
// camera puts in its place, and the nearest-camera search.
#include <gtest/gtest.h>

#include <vector>

#include "race/cameras/camera_vars.h"
#include "tests/race/tv_cameras_fixture.h"

namespace camera_director_test {

using camera_test::Place;
using tv_camera_test::Trackside;
using tv_camera_test::TvCameraTest;

// The expected answer is worked out from the groups below: a cut is refused when both kinds share
// a group, which covers a kind cutting to itself. So 12 to 3 is refused through the third group,
// while 11 to 3 is accepted because 3 stands only in that group and 11 does not.
TEST(CameraDirector, AcceptedCutsOverAllKindPairs) {
    // Groups within which the director never cuts.
    const std::vector<std::vector<i32>> refused = {
        {6, 9}, {11, 12, 13, 14, 15, 16, 17, 18}, {0, 1, 2, 3, 4, 12, 13, 15, 16, 17}, {10, 11, 14, 18}};
    for (i32 cur = 0; cur < Camera::kKindCount; ++cur) {
        for (i32 cand = 0; cand < Camera::kKindCount; ++cand) {
            bool expect = true;
            for (const auto& g : refused) {
                // A kind may stand in several groups, so each group is tried and a single shared
                // one is enough to refuse the pair.
                const bool a = std::find(g.begin(), g.end(), cur) != g.end();
                const bool b = std::find(g.begin(), g.end(), cand) != g.end();
                if (a && b) expect = false;
            }
            if ((cur == 7) != (cand == 7)) expect = true;
            SCOPED_TRACE(testing::Message() << cur << " -> " << cand);
            EXPECT_EQ(Camera::AcceptsAutoKind(cur, cand), expect);
        }
    }
    // A few read off directly.
    EXPECT_FALSE(Camera::AcceptsAutoKind(6, 9));
    EXPECT_FALSE(Camera::AcceptsAutoKind(9, 6));
    EXPECT_TRUE(Camera::AcceptsAutoKind(6, 7));
    EXPECT_TRUE(Camera::AcceptsAutoKind(7, 7));
    // Kind 5 is in none of the groups, so nothing holds this cut back.
    EXPECT_TRUE(Camera::AcceptsAutoKind(6, 5));
}

// The cases take draws at the edges of the ranges, such as 16 and 47 for kind 9 or 208 and 223 for
// kind 5. Draws below 16 depend on the flight path: without one, 0 falls back to 9, and with one,
// 15 gives the helicopter, 7.
TEST_F(TvCameraTest, DrawnKindsAndTheHelicopterWithoutAPath) {
    const struct {
        u32 r;
        i32 kind;
    } cases[] = {{16, 9},  {47, 9},  {48, 3},  {64, 4},  {72, 17},  {96, 18},  {112, 11},
                 {143, 12}, {144, 13}, {160, 14}, {176, 15}, {207, 16}, {208, 5}, {223, 5}};
    for (const auto& c : cases) EXPECT_EQ(Camera::AutoKindOfDraw(c.r), c.kind) << c.r;
    EXPECT_EQ(Camera::AutoKindOfDraw(0), 9) << "no flight path";
    std::vector<HeliCamera> path(2);
    UseHeli(path);
    EXPECT_EQ(Camera::AutoKindOfDraw(15), 7);
}

// Only the count of 1 cuts. The camera goes from trackside to the helicopter there, and the counts
// from 2 to 49 leave that view alone.
TEST_F(TvCameraTest, AFallCutsOnce) {
    CameraVars::autoswitchCamera.Set(true);
    Bike bike;
    Place(bike, Vec3());
    UseBikes({&bike});
    Camera camera(0, &bike);
    camera.kind = Camera::kTrackside;
    camera.snap = 0;
    camera.autoBikeSince = RaceClock::frame;  // no random cut yet
    EXPECT_FALSE(camera.AutoSwitch());
    bike.crashCount = 1;
    EXPECT_TRUE(camera.AutoSwitch());
    EXPECT_EQ(camera.kind, Camera::kHelicopter);
    for (i32 i = 2; i < 50; ++i) {
        bike.crashCount = i;
        // Cleared before each call so that every count is tried from the same state as the first
        // fall.
        camera.snap = 0;
        EXPECT_FALSE(camera.AutoSwitch()) << i;
    }
    EXPECT_EQ(camera.kind, Camera::kHelicopter);
}

// The director runs before the hold: a fall cuts the view of a camera held
// by a frozen race, and the cut moves it.
TEST_F(TvCameraTest, AFallCutsAHeldCameraToo) {
    CameraVars::autoswitchCamera.Set(true);
    Bike bike;
    Place(bike, Vec3());
    UseBikes({&bike});
    Camera camera(0, &bike);
    camera.kind = Camera::kTrackside;
    camera.snap = 0;
    camera.autoBikeSince = RaceClock::frame;  // no random cut yet
    bike.crashCount = 1;
    // True means held. The bike stands still and no kind was requested, so a new kind can only
    // come from the director.
    camera.Update(true);
    EXPECT_EQ(camera.kind, Camera::kHelicopter);
    EXPECT_EQ(camera.snap, 0) << "the cut's snap was run";
}

TEST_F(TvCameraTest, TheBikeWalkSkipsFallenRiders) {
    CameraVars::autoswitchBike.Set(true);
    Bike bikes[8];
    UseBikes({&bikes[0], &bikes[1], &bikes[2], &bikes[3], &bikes[4], &bikes[5], &bikes[6], &bikes[7]});
    // The six leaders down: the walk goes on to the seventh or eighth.
    for (i32 i = 0; i < 6; ++i) bikes[i].crashCount = 10;
    for (i32 trial = 0; trial < 20; ++trial) {
        Camera camera(0, &bikes[0]);
        camera.snap = 0;
        // A different step count for each trial, so that the result is shown to hold for more than
        // one choice.
        MainLoop::stepCount = trial * 7;
        ASSERT_TRUE(camera.ChooseAutoBike());
        EXPECT_TRUE(camera.target == &bikes[6] || camera.target == &bikes[7]);
        EXPECT_GE(camera.autoBikeHoldFrames, 500);
        EXPECT_LT(camera.autoBikeHoldFrames, 1000);
    }
    // Every bike down: the walk comes back to where it started, among the leaders.
    for (Bike& b : bikes) b.crashCount = 10;
    for (i32 trial = 0; trial < 20; ++trial) {
        // The camera starts on the last bike, so a target among the first six shows that the walk
        // picked a new one even with every rider down.
        Camera camera(0, &bikes[7]);
        MainLoop::stepCount = trial * 5;
        camera.ChooseAutoBike();
        EXPECT_LT(camera.target->index, 6);
    }
}

TEST_F(TvCameraTest, NoBikesInTheRaceOrderNoChoice) {
    CameraVars::autoswitchBike.Set(true);
    Bike bike;
    Place(bike, Vec3());
    Camera camera(0, &bike);
    // The bike exists and is the target, but the race order is empty, so the walk has nothing to
    // go over and must leave the target as it is.
    RaceOrder::count = 0;
    EXPECT_FALSE(camera.ChooseAutoBike());
    EXPECT_EQ(camera.target, &bike);
}

// Bit 0x10000 turns the override on and the digit below it picks the kind: 0x15000 gives 14, while
// 0x1000 alone stays trackside, 6. The top bit in 0x80015000 does not disturb the match, but the
// low bit in 0x12001 does.
TEST_F(TvCameraTest, AnOverriddenTracksideCameraShowsItsKind) {
    const struct {
        u32 flags;
        i32 kind;
    } cases[] = {{0x10000, 7}, {0x11000, 3}, {0x12000, 11}, {0x15000, 14},
                 {0x17000, 16}, {0x18000, 17}, {0x19000, 18}, {0x1A000, 6}, {0x1000, 6},
                 {0x12001, 6} /* other low bits: no key matches */, {0x80015000, 14}};
    for (const auto& c : cases) {
        std::vector<TrackCamera> set = {Trackside(Vec3(0, 5, 0), 0, 30000, c.flags)};
        UseFirstSet(set);
        Bike bike;
        Place(bike, Vec3(0, 0, 20));
        UseBikes({&bike});
        Camera camera(0, &bike);
        camera.kind = Camera::kTrackside;
        camera.snap = 1;
        camera.AutoSwitch();
        SCOPED_TRACE(testing::Message() << std::hex << c.flags);
        EXPECT_EQ(camera.kind, c.kind);
        // The replaced kind, 6, is remembered in kindState; a camera that was not overridden keeps
        // -1 there.
        EXPECT_EQ(camera.kindState, c.kind == 6 ? -1 : 6) << "the trackside kind to go back to";
    }
}

TEST_F(TvCameraTest, BeforeFrameHundredACutTakesCameraZeroOfTheFirstSet) {
    CameraVars::autoswitchCamera.Set(true);
    std::vector<TrackCamera> set = {Trackside(Vec3(0, 5, 0), 0, 20000), Trackside(Vec3(0, 5, 50), 20000, 40000),
                                    Trackside(Vec3(0, 5, 99), 40000, 0)};
    UseFirstSet(set);
    Bike bike;
    UseBikes({&bike});
    // Position 30000 lies in the stretch of the second camera, 20000 to 40000, so index 0 can only
    // come from the early frame, 50, and not from a search by position.
    bike.splinePos.lapPosition = 30000;
    Camera camera(0, &bike);
    camera.kind = Camera::kCockpit1;
    camera.snap = 1;
    RaceClock::frame = 50;
    EXPECT_TRUE(camera.AutoSwitch());
    EXPECT_EQ(camera.kind, Camera::kTrackside);
    EXPECT_EQ(camera.trackCameraIndex, 0);
}

TEST_F(TvCameraTest, TheNearestSearchWithEmptyAndFullSets) {
    Bike bike;
    UseBikes({&bike});
    Camera camera(0, &bike);
    camera.trackCameraIndex = 0;
    camera.secondSetCameraIndex = 0;
    // Both sets are empty here: the searches must leave the indices alone and report no change.
    camera.UpdateNearestTrackCamera();
    camera.UpdateNearestSecondSetCamera();
    EXPECT_EQ(camera.trackCameraIndex, 0);
    EXPECT_EQ(camera.secondSetCameraIndex, 0);
    EXPECT_EQ(camera.secondSetChanged, 0);

    // The third camera covers the lap from 40000 on but carries the flags 0x1 and 0x400, and the
    // search passes it over.
    std::vector<TrackCamera> set = {Trackside(Vec3(), 0, 20000), Trackside(Vec3(), 20000, 40000),
                                    Trackside(Vec3(), 40000, 0, 0x1 | 0x400)};
    UseSecondSet(set);
    const struct {
        u16 pos;
        i32 index;
    } cases[] = {{100, 0}, {25000, 1}, {45000, 1} /* the camera at 40000 is never chosen */, {10, 0}};
    // One camera runs through the positions in order, so each search starts from the index the
    // last one left. The final case goes back from 1 to 0.
    for (const auto& c : cases) {
        bike.splinePos.lapPosition = c.pos;
        camera.UpdateNearestSecondSetCamera();
        EXPECT_EQ(camera.secondSetCameraIndex, c.index) << c.pos;
    }
}

}  // namespace camera_director_test
