// Rider markers and the logo wipe: a camera cut starts every marker
// afresh; a view starts at most one new marker a frame, only within reach;
// a marker fades in and out over 16 frames; markers go by the viewer's
// options; the wipe runs 50 steps with its whiteout full at the 25th,
// does not restart while it runs, and with no speed never starts.
#include "hud/logo_wipe.h"
#include "hud/markers.h"
#include "race/state/entrant.h"
#include "tests/hud/hud_fixture.h"

namespace hud_test {

using MarkerTest = HudTest;

TEST_F(MarkerTest, ACameraCutRestartsEveryMarker) {
    Camera camera;
    UseCameras({&camera});
    Markers::Reset();
    Markers::Update();
    Markers::sets[0].counters[3] = 10;
    Markers::Update();
    EXPECT_EQ(Markers::sets[0].counters[3], 11) << "a running marker ages";
    camera.position = Vec3(9.0f, 0.0f, 0.0f);  // 81: no cut
    Markers::Update();
    EXPECT_EQ(Markers::sets[0].counters[3], 12);
    camera.position = Vec3(9.0f, 0.0f, 10.1f);  // a jump of more than 10
    Markers::Update();
    EXPECT_EQ(Markers::sets[0].counters[3], -1);
    Markers::sets[0].counters[3] = 5;
    camera.kind = Camera::kCockpit1;
    Markers::Update();
    EXPECT_EQ(Markers::sets[0].counters[3], -1) << "another kind";
    Markers::Reset();
}

TEST_F(MarkerTest, AViewStartsOneMarkerAFrameAndOnlyWithinReach) {
    i32 counters[3] = {-1, -1, -1};
    bool mayStart = true;
    // Within reach of keeping, not of starting: nothing starts.
    EXPECT_FALSE(Markers::Decide(&counters[0], true, 70.0f, true, &mayStart));
    EXPECT_EQ(counters[0], -1);
    EXPECT_TRUE(Markers::Decide(&counters[1], true, 58.0f, true, &mayStart));
    EXPECT_EQ(counters[1], 0);
    EXPECT_FALSE(Markers::Decide(&counters[2], true, 10.0f, true, &mayStart)) << "one new marker a frame";
    EXPECT_EQ(counters[2], -1);
    // The next frame the other starts; a running marker keeps within 90.
    mayStart = true;
    counters[1] = 40;
    EXPECT_TRUE(Markers::Decide(&counters[1], true, 89.0f, true, &mayStart));
    EXPECT_TRUE(Markers::Decide(&counters[2], true, 10.0f, true, &mayStart));
    // Out of reach, out of sight or out of the race clears it.
    EXPECT_FALSE(Markers::Decide(&counters[1], true, 91.0f, true, &mayStart));
    EXPECT_EQ(counters[1], -1);
    counters[1] = 40;
    EXPECT_FALSE(Markers::Decide(&counters[1], false, 5.0f, true, &mayStart));
    EXPECT_EQ(counters[1], -1);
    counters[1] = 40;
    EXPECT_FALSE(Markers::Decide(&counters[1], true, 5.0f, false, &mayStart));
    EXPECT_EQ(counters[1], -1);
    // A marker past its life stays out until it is cleared.
    counters[1] = Markers::kLifetime;
    mayStart = true;
    EXPECT_FALSE(Markers::Decide(&counters[1], true, 5.0f, true, &mayStart));
    EXPECT_EQ(counters[1], Markers::kLifetime);
}

TEST_F(MarkerTest, AMarkerFadesInAndOutOverSixteenFrames) {
    EXPECT_EQ(Markers::Alpha(-1), 0.0f);
    EXPECT_EQ(Markers::Alpha(0), 0.0f);
    EXPECT_FLOAT_EQ(Markers::Alpha(8), 0.5f);
    EXPECT_EQ(Markers::Alpha(16), 1.0f);
    EXPECT_EQ(Markers::Alpha(150), 1.0f);
    EXPECT_FLOAT_EQ(Markers::Alpha(292), 0.5f);
    EXPECT_EQ(Markers::Alpha(300), 0.0f);
}

TEST_F(MarkerTest, TheViewersOptionsChooseWhoseMarkersShow) {
    struct Case {
        i32 kind;
        bool finished, computers, humans, shown;
    };
    const Case cases[] = {
        {kEntrantComputer, false, true, false, true},       {kEntrantComputerNoCrash, false, true, false, true},
        {kEntrantComputer, false, false, true, false},      {kEntrantComputer, true, true, false, false},
        {kEntrantComputer, true, false, true, true},        {kEntrantLocalPlayer, false, false, true, true},
        {kEntrantRemoteHuman, false, false, true, true},    {kEntrantLocalPlayer, false, true, false, false},
        {kEntrantGhost, false, true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Markers::Shown(c.kind, c.finished, c.computers, c.humans), c.shown)
            << c.kind << " " << c.finished << " " << c.computers << " " << c.humans;
    }
}

using LogoWipeTest = HudTest;

TEST_F(LogoWipeTest, AWipeRunsFiftyStepsWithItsWhiteoutFullAtTheMiddle) {
    Camera camera;
    UseCameras({&camera});
    LogoWipe::Init(1);
    EXPECT_EQ(LogoWipe::Length(), 25);
    LogoWipe::Start(&camera.wipe);
    i32 steps = 0, fullAt = -1;
    while (camera.wipe.active && steps < 100) {
        camera.whiteout = 0;
        LogoWipe::Update(&camera.wipe);
        ++steps;
        if (camera.whiteout == 255 && fullAt < 0) fullAt = steps;
        if (steps == 10) {
            // Started again while it runs: nothing changes.
            const f32 t = camera.wipe.t;
            LogoWipe::Start(&camera.wipe);
            EXPECT_EQ(camera.wipe.t, t);
        }
    }
    EXPECT_EQ(steps, 51) << "active through 50 steps, ended by the 51st";
    EXPECT_EQ(fullAt, 25);
    EXPECT_EQ(LogoWipe::WhiteoutAt(0.39f), 0);
    EXPECT_EQ(LogoWipe::WhiteoutAt(0.45f), 127);
    EXPECT_EQ(LogoWipe::WhiteoutAt(0.75f), 127);
    // The global wipe whites out every view.
    Camera second;
    UseCameras({&camera, &second});
    LogoWipe::Init(2);
    LogoWipe::Start(&LogoWipe::global);
    for (i32 i = 0; i < 25; ++i) LogoWipe::Update(&LogoWipe::global);
    EXPECT_EQ(camera.whiteout, 255);
    EXPECT_EQ(second.whiteout, 255);
    LogoWipe::global = LogoWipeRecord();
}

// With no speed the wipe's length would be an infinity made an integer, and
// the wipe would never end: its length is 0 and it never starts.
TEST_F(LogoWipeTest, WithNoSpeedTheWipeHasNoLengthAndNeverStarts) {
    Set("overlays/logowipe/speed = 0");
    EXPECT_EQ(LogoWipe::Length(), 0);
    LogoWipeRecord record;
    LogoWipe::Start(&record);
    EXPECT_EQ(record.active, 0);
}

}  // namespace hud_test
