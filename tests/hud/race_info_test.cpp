// The race information overlays' rules, without drawing: the track map's
// segments, dots and flash; the rider gaps; the message queue and its
// timing; the arrows' reds, zones and fades; the arcade points' entries,
// rolling total and cues; the helmets' timing and the tag times' section;
// the demo lap's turn runs and gears; the challenge clock's texts,
// colours and time-change list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "career/challenge.h"
#include "career/challenges/requirements.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "hud/arcade_points.h"
#include "hud/arrows.h"
#include "hud/demo_lap.h"
#include "hud/helmets.h"
#include "hud/messages.h"
#include "hud/race_load_list.h"
#include "hud/rider_gaps.h"
#include "hud/riders_shown.h"
#include "hud/time_remaining.h"
#include "hud/track_map.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "racers/race_order.h"
#include "race/state/camera.h"
#include "tests/hud/hud_fixture.h"
#include "track/spline.h"
#include "ui/draw_2d.h"

namespace race_info_test {

using hud_test::HudTest;

class RaceInfo : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        savedMap_ = TrackMap::data;
        savedStart_ = Spline::startSegment;
        Spline::startSegment = 0;
    }
    void TearDown() override {
        TrackMap::data = savedMap_;
        Spline::startSegment = savedStart_;
        HudTest::TearDown();
    }
    TrackMapData savedMap_;
    i32 savedStart_ = 0;
};

TEST_F(RaceInfo, MapSegmentsFollowTheAtlasAndTheCircuitsDirection) {
    MapZone zones[5];
    TrackMap::data.zones = zones;
    // Without zones, or with the dot alone, there is no segment to draw.
    for (u32 count : {0u, 1u}) {
        TrackMap::data.zoneCount = count;
        EXPECT_EQ(TrackMap::SegmentZone(0, false), -1) << count;
        EXPECT_EQ(TrackMap::SegmentZone(0, true), -1) << count;
    }
    // Four segments: forwards in order; reversed in reverse order but for
    // the last, which stays last.
    TrackMap::data.zoneCount = 5;
    const i32 forwards[] = {0, 1, 2, 3}, reversed[] = {2, 1, 0, 3};
    for (i32 i = 0; i < 4; ++i) {
        EXPECT_EQ(TrackMap::SegmentZone(i, false), forwards[i]) << i;
        EXPECT_EQ(TrackMap::SegmentZone(i, true), reversed[i]) << i;
    }
    EXPECT_EQ(TrackMap::SegmentZone(4, false), -1) << "the dot is no segment";
    // A world point and its mirror image within the map's width.
    TrackMap::data.offsetX = 10.0f;
    TrackMap::data.offsetY = 20.0f;
    TrackMap::data.scale = 64.0f;
    TrackMap::data.width = 0.25f;
    TrackMap::data.height = 3.0f;
    const Vec2 p = TrackMap::MapPoint(0.0f, 0.0f, false), m = TrackMap::MapPoint(0.0f, 0.0f, true);
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 3.0f - 2.0f) << "z up";
    EXPECT_FLOAT_EQ(m.x, 0.25f - 1.0f);
    EXPECT_FLOAT_EQ(m.y, 3.0f - 2.0f);
}

TEST_F(RaceInfo, ThePlayersDotFlashesLargeForElevenStepsOfTwentyOne) {
    Set("overlays/map/bike_flashtime=10");
    TrackMap::data.flashCounter = 0;
    i32 large = 0;
    for (i32 step = 0; step < 21 * 3; ++step) {
        large += TrackMap::PlayerDotScale() > 1.0f;
        TrackMap::StepFlash();
    }
    EXPECT_EQ(large, 33);
    EXPECT_FLOAT_EQ(TrackMap::PlayerDotScale(), 1.8f);
    // Dots are drawn in three sweeps, the local players' last.
    Entrant local, remote, computer;
    local.kind = kEntrantLocalPlayer;
    remote.kind = kEntrantRemoteHuman;
    computer.kind = kEntrantComputer;
    Bike b;
    b.entrant = &computer;
    EXPECT_EQ(TrackMap::DotSweep(b), 0);
    b.entrant = &remote;
    EXPECT_EQ(TrackMap::DotSweep(b), 1);
    b.entrant = &local;
    EXPECT_EQ(TrackMap::DotSweep(b), 2);
}

// Where the map stands, by the views: one, bottom left; two side by side,
// the middle of the bottom; two one above the other, the bottom left at
// half its size (the middle is where both views' bikes ride); three or
// four, across the middle, standing on the top views' bottom edge (the
// lower views' times stand at their inner top corners).
TEST_F(RaceInfo, TheMapStandsClearOfEveryViewsBikeAndFigures) {
    TrackMap::data.width = 0.2f;
    TrackMap::data.height = 0.1f;
    const Vec2 tl{0.05f, 0.04f}, br{0.95f, 0.7f};
    struct Case {
        i32 views;
        bool side;
        f32 x, y, scale;
    } cases[] = {
        {1, false, 0.05f, 0.7f - 0.0866f - 0.1f, 1.0f},
        {2, true, 0.4f, 0.6f, 1.0f},
        {2, false, 0.05f, 0.65f, 0.5f},
        {3, false, 0.4f, 0.37f - 0.01f - 0.1f, 1.0f},
        {4, false, 0.4f, 0.37f - 0.01f - 0.1f, 1.0f},
    };
    for (const Case& c : cases) {
        const Vec2 at = TrackMap::Placement(c.views, c.side, tl, br);
        EXPECT_NEAR(at.x, c.x, 1e-6f) << c.views << (c.side ? " side by side" : "");
        EXPECT_NEAR(at.y, c.y, 1e-6f) << c.views << (c.side ? " side by side" : "");
        EXPECT_FLOAT_EQ(TrackMap::Scale(c.views, c.side), c.scale);
    }
}

// A bike on a spline of 200 segments: its counted lap (the line's
// crossings), its segment and its way from the line round the lap.
void Place(Bike& b, i16 lap, i32 segment, u16 along) {
    b.splinePos.lapCounter = lap;
    b.splinePos.segment = segment;
    b.splinePos.lapPosition = u16(Spline::startLinePosition + along);
}

// The viewer and the other rider of a gap on that spline, with one table
// of the frames each segment was passed.
struct GapRiders {
    static constexpr i32 kSegments = 200;
    i32 visits[kSegments] = {};
    Bike viewer, other;
    const i32 savedCount = Spline::count;
    GapRiders() {
        viewer.visitFrames = other.visitFrames = visits;
        viewer.visitFrameCount = other.visitFrameCount = kSegments;
        Spline::count = kSegments;
    }
    ~GapRiders() { Spline::count = savedCount; }
};

TEST_F(RaceInfo, GapsShowLapsPastALapAndZeroForNeighbouringSegments) {
    GapRiders riders;
    Bike &viewer = riders.viewer, &other = riders.other;
    i32* visits = riders.visits;
    Place(viewer, 1, 50, 16384);
    char text[48];
    const std::string laps = std::string("2 ") + Text::Lookup(TextIds::kHudLap);
    struct Case {
        i16 lap;
        i32 segment;
        u16 along;
        const char* want;  // the text, or its sign and digits
    } cases[] = {
        {3, 51, 16700, laps.c_str()},  // two laps and a bit ahead
        {1, 51, 16700, "-0.00"},       // next segment ahead: no gap
        {1, 49, 16000, "+0.00"},       // next segment behind
    };
    for (const Case& c : cases) {
        Place(other, c.lap, c.segment, c.along);
        RiderGaps::GapText(viewer, other, 1000, text, sizeof text);
        if (c.want[0] == '-' || c.want[0] == '+') {
            EXPECT_EQ(text[0], c.want[0]) << c.segment;
            EXPECT_NE(std::strstr(text, c.want + 1), nullptr) << text;
        } else {
            EXPECT_STREQ(text, c.want);
        }
    }
    // Ahead by ten segments it passed the viewer's spot at frame 880: 2 s.
    Place(other, 1, 60, 19700);
    viewer.splinePos.t = 0.0f;
    visits[50] = 880;
    visits[51] = 890;
    RiderGaps::GapText(viewer, other, 1000, text, sizeof text);
    EXPECT_EQ(text[0], '-');
    EXPECT_NE(std::strstr(text, "2.00"), nullptr) << text;
    RiderGaps::GapText(other, viewer, 1000, text, sizeof text);
    EXPECT_EQ(text[0], '+');
    EXPECT_NE(std::strstr(text, "2.00"), nullptr) << text;
    // Before the start the race frame lies near the bottom of its range (a
    // network race waiting for its players), and a remote bike's fraction
    // may lie outside its segment: the gap stays a number, with no overflow.
    struct Frame {
        i32 frame;
        f32 t;
    } frames[] = {{INT32_MIN, 0.0f}, {INT32_MIN + 700, 0.5f}, {INT32_MAX, 0.0f}, {1000, 1e30f}, {1000, -5.0f}};
    for (const Frame& f : frames) {
        viewer.splinePos.t = f.t;
        RiderGaps::GapText(other, viewer, f.frame, text, sizeof text);
        EXPECT_EQ(text[0], '+') << f.frame;
    }
}

// Where a rider is counted from: the line, as the race order counts. A
// rider who has crossed it leads one who has not yet (a pit-lane start
// begins before the line, with no lap begun), and the spline's numbering,
// which need not start at the line, wraps within a lap.
TEST_F(RaceInfo, GapsCountFromTheLineAsTheRaceOrderDoes) {
    GapRiders riders;
    Bike &viewer = riders.viewer, &other = riders.other;
    char text[48];
    struct Case {
        const char* what;
        i32 start;  // the line's segment
        i16 viewerLap;
        i32 viewerSegment;
        u16 viewerAlong;
        i16 otherLap;
        i32 otherSegment;
        u16 otherAlong;
        i32 passed;  // when the rider ahead passed the viewer's spot
        const char* want;
    } cases[] = {
        {"over the line from the pit lane, the viewer not yet", 199, 0, 190, 62000, 1, 5, 1600, 880, "-02.00"},
        {"the viewer over the line, the other not yet", 199, 1, 5, 1600, 0, 190, 62000, 880, "+02.00"},
        {"the spline's numbers wrap ahead of the viewer", 150, 1, 197, 15700, 1, 3, 17000, 880, "-02.00"},
        {"one segment apart across the numbers' wrap", 150, 1, 199, 16300, 1, 0, 16600, 880, "-00.00"},
    };
    for (const Case& c : cases) {
        Spline::startSegment = c.start;
        Place(viewer, c.viewerLap, c.viewerSegment, c.viewerAlong);
        Place(other, c.otherLap, c.otherSegment, c.otherAlong);
        viewer.splinePos.t = other.splinePos.t = 0.0f;
        std::fill(std::begin(riders.visits), std::end(riders.visits), 0);
        const Bike& trailer = RiderGaps::Progress(other) > RiderGaps::Progress(viewer) ? viewer : other;
        riders.visits[trailer.splinePos.segment] = c.passed;
        riders.visits[(trailer.splinePos.segment + 1) % GapRiders::kSegments] = c.passed + 10;
        RiderGaps::GapText(viewer, other, 1000, text, sizeof text);
        EXPECT_STREQ(text, c.want) << c.what;
    }
}

// The map's dots and the gap line leave out a retired rider and a ghost
// with no lap to ride this step, which waits unseen where the race put it.
TEST_F(RaceInfo, AGhostWithNoLapToRideIsLeftOffTheMapAndTheGapLine) {
    Entrant computer, out, ghost;
    computer.kind = kEntrantComputer;
    out.kind = kEntrantComputer;
    out.out = 1;
    ghost.kind = kEntrantGhost;
    struct Case {
        const char* what;
        Entrant* entrant;
        u8 crashed, ghostData;
        bool shown;
    } cases[] = {
        {"a computer rider", &computer, 0, 0, true},
        {"a fallen rider out of the race", &computer, 1, 0, false},
        {"an entrant out of the race", &out, 0, 0, false},
        {"a ghost riding its lap", &ghost, 0, 1, true},
        {"a ghost with no lap to ride", &ghost, 0, 0, false},
        {"a bike of no entrant", nullptr, 0, 0, true},
    };
    for (const Case& c : cases) {
        Bike b;
        b.entrant = c.entrant;
        b.crashFlag = c.crashed;
        b.ghostData = c.ghostData;
        EXPECT_EQ(RidersShown::Shown(b), c.shown) << c.what;
    }
    // The gap line's neighbours in the race order: an idle ghost ahead is
    // passed over, a riding one is named.
    Entrant player;
    player.kind = kEntrantLocalPlayer;
    Bike ahead, viewer, behind;
    ahead.entrant = &ghost;
    viewer.entrant = &player;
    behind.entrant = &computer;
    const i32 savedCount = RaceOrder::count;
    Bike* savedOrder[3] = {RaceOrder::order[0], RaceOrder::order[1], RaceOrder::order[2]};
    RaceOrder::count = 3;
    RaceOrder::order[0] = &ahead;
    RaceOrder::order[1] = &viewer;
    RaceOrder::order[2] = &behind;
    const Bike *a = nullptr, *b = nullptr;
    RiderGaps::Neighbours(viewer, &a, &b);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, &behind);
    ahead.ghostData = 1;
    RiderGaps::Neighbours(viewer, &a, &b);
    EXPECT_EQ(a, &ahead);
    RaceOrder::count = savedCount;
    for (i32 i = 0; i < 3; ++i) RaceOrder::order[i] = savedOrder[i];
}

TEST_F(RaceInfo, GapsAreLeftOutOfTagQualifyPracticeAndLoneRides) {
    Bike a, b;
    Bikes::count = 0;
    for (Bike*& t : Bikes::table) t = nullptr;
    Bikes::table[0] = &a;
    Bikes::count = 1;
    Set("game/mode=quickrace");
    Set("game/scoring_mode=championship");
    EXPECT_FALSE(RiderGaps::Shown()) << "one bike";
    Bikes::table[1] = &b;
    Bikes::count = 2;
    EXPECT_TRUE(RiderGaps::Shown());
    for (const char* line : {"game/scoring_mode=tag", "game/scoring_mode=qualify"}) {
        Set(line);
        EXPECT_FALSE(RiderGaps::Shown()) << line;
    }
    Set("game/scoring_mode=championship");
    GameSettings::mode.Set(GameSettings::kModeGpPractice);
    EXPECT_FALSE(RiderGaps::Shown());
}

TEST_F(RaceInfo, AFourthWaitingMessageIsDroppedAndEachLivesOneHundredTwentySteps) {
    MessageOverlay& m = *MessageOverlay::instance;
    m.Stop();
    for (const char* t : {"one", "two", "three", "four"}) MessageOverlay::Post(t);
    EXPECT_EQ(m.queue.Count(), 3);
    EXPECT_STREQ(m.queue.Front()->text, "one");
    i32 full = 0, steps = 0;
    while (m.queue.Front() && std::strcmp(m.queue.Front()->text, "one") == 0 && steps < 1000) {
        m.Update(nullptr);
        ++steps;
        full += m.alpha == 1.0f;
    }
    EXPECT_EQ(steps, 121) << "shown 120 steps, gone at the 121st";
    EXPECT_EQ(full, 90 + 1) << "counters 1..90 at full alpha, and the next message's 0";
    EXPECT_EQ(Messages::AlphaAt(90), 1.0f);
    EXPECT_LT(Messages::AlphaAt(91), 1.0f);
    EXPECT_EQ(Messages::AlphaAt(120), 0.0f);
    EXPECT_STREQ(m.queue.Front()->text, "two");
    // A fade of no length ends the message's alpha at the full-alpha time.
    Set("overlays/messages/fade_duration=0");
    EXPECT_EQ(Messages::AlphaAt(89), 1.0f);
    EXPECT_EQ(Messages::AlphaAt(90), 0.0f);
    Set("overlays/messages/fade_duration=-5");
    EXPECT_EQ(Messages::AlphaAt(95), 0.0f);
    Set("overlays/messages/fade_duration=30");
    EXPECT_FLOAT_EQ(Messages::AlphaAt(105), 0.5f);
    m.Stop();
}

TEST_F(RaceInfo, MessagesKeepAtMost1023BytesAndNeverCutACharacter) {
    std::string text(1023, 'a');
    text += "\xC3\xA9";  // a two-byte character across the limit
    char out[HudMessage::kTextBytes];
    Messages::CopyText(out, sizeof out, text.c_str());
    EXPECT_EQ(std::strlen(out), 1023u);
    text = std::string(1022, 'a') + "\xC3\xA9" + "b";
    Messages::CopyText(out, sizeof out, text.c_str());
    EXPECT_EQ(std::strlen(out), 1022u) << "the character that does not fit whole goes";
    text = std::string(2000, 'x');
    Messages::CopyText(out, sizeof out, text.c_str());
    EXPECT_EQ(std::strlen(out), 1023u);
    // The trigger queues the settings' text once.
    MessageOverlay& m = *MessageOverlay::instance;
    m.Stop();
    Set("overlays/messages/message=Hello riders");
    Set("overlays/messages/trigger=1");
    m.Update(nullptr);
    m.Update(nullptr);
    EXPECT_EQ(m.queue.Count(), 1);
    EXPECT_STREQ(m.queue.Front()->text, "Hello riders");
    m.Stop();
}

TEST_F(RaceInfo, ArrowRedsZonesAndLookAhead) {
    struct RedCase {
        f32 ratio;
        i32 want;
    } reds[] = {{1.0f, 0}, {1.1f, 0}, {1.2f, 55}, {1.3f, 109}, {1.31f, 110}, {2.0f, 110}};
    for (const RedCase& c : reds) EXPECT_EQ(Arrows::RedFor(c.ratio, 110), c.want) << c.ratio;
    // The turn kind's zone and flip on a plain, mirrored, reversed and
    // mirrored-reversed circuit.
    struct ZoneCase {
        i32 kind, zone;
        bool plain, mirrored, reversed, both;
    } zones[] = {
        {2, 4, true, false, false, true}, {3, 4, false, true, true, false}, {4, 3, true, false, false, true},
        {5, 3, false, true, true, false}, {6, 2, true, false, false, true}, {7, 2, false, true, true, false},
        {8, 0, true, false, true, false}, {9, 0, false, true, false, true},
    };
    for (const ZoneCase& c : zones) {
        const bool want[4] = {c.plain, c.mirrored, c.reversed, c.both};
        for (i32 k = 0; k < 4; ++k) {
            i32 zone = -1;
            bool flip = false;
            ASSERT_TRUE(Arrows::TurnZone(c.kind, k == 1 || k == 3, k >= 2, &zone, &flip));
            EXPECT_EQ(zone, c.zone) << c.kind;
            EXPECT_EQ(flip, want[k]) << "kind " << c.kind << " case " << k;
        }
    }
    i32 zone = 0;
    bool flip = false;
    EXPECT_FALSE(Arrows::TurnZone(1, false, false, &zone, &flip)) << "kind 1 has no arrow";
    EXPECT_FALSE(Arrows::TurnZone(0, false, false, &zone, &flip));
    // The look-ahead wraps both ways round the lap.
    EXPECT_EQ(Arrows::AheadSegment(95, 20, 100), 15);
    EXPECT_EQ(Arrows::AheadSegment(5, -20, 100), 85);
    EXPECT_EQ(Arrows::AheadSegment(5, -220, 100), 85);
    // The slipstream's red: none at a sensitivity of 0.
    EXPECT_EQ(Arrows::SlipRed(50.0f, 0.0f, 0.0f, 110), 0);
    EXPECT_EQ(Arrows::SlipRed(0.5f, 0.0f, 1.0f, 110), 55);
    EXPECT_EQ(Arrows::SlipRed(-3.0f, 0.0f, 1.0f, 110), 0);
    // A gentle bend keeps the speed; a tight one lowers it, not below 30.
    EXPECT_FLOAT_EQ(Arrows::SafeSpeed(50.0f, 50.0f, 0.5f), 50.0f);
    EXPECT_FLOAT_EQ(Arrows::SafeSpeed(80.0f, 80.0f, 50.0f), 30.0f);
}

TEST_F(RaceInfo, ArrowsFadeAndRedden) {
    Arrows::View& v = Arrows::At(0);
    v.Stop();
    // Hidden while the countdown shows.
    for (i32 i = 0; i < 5; ++i) v.Step(3, false, 110, true);
    EXPECT_FALSE(v.visible);
    v.Step(3, false, 110, false);
    EXPECT_TRUE(v.visible);
    EXPECT_EQ(v.alpha, 8.0f);
    // Red climbs 4 a step to its target, and falls 2.
    EXPECT_EQ(v.red, 4 * 6);
    v.Stop();
    v.red = 40;
    v.Step(3, false, 30, false);
    EXPECT_EQ(v.red, 38);
    EXPECT_EQ(Arrows::StepRed(37, 38), 38);
    EXPECT_EQ(Arrows::StepRed(31, 30), 30);
    // A new sign waits for the old one to fade.
    v.Stop();
    v.Step(3, false, 0, false);
    v.Step(Arrows::kWrongWayZone, false, 110, false);
    EXPECT_EQ(v.kind, 3);
    EXPECT_FALSE(v.visible);
    v.Step(Arrows::kWrongWayZone, false, 110, false);
    EXPECT_EQ(v.kind, Arrows::kWrongWayZone);
    v.Stop();
}

TEST_F(RaceInfo, RidingAgainstTheTrackShowsTheWrongWaySign) {
    // A straight of three samples pointing along +z, no turns.
    SplineSample samples[3];
    for (SplineSample& s : samples) {
        s.forward = Vec3(0, 0, 1);
        s.turnIndex = -1;
    }
    SplineSample* savedSamples = Spline::samples;
    const i32 savedCount = Spline::count;
    Spline::samples = samples;
    Spline::count = 3;
    Entrant computer;
    computer.kind = kEntrantComputer;
    Bike b;
    b.entrant = &computer;
    b.lapLimit = 3;
    b.splinePos.segment = 1;
    Camera camera;
    camera.target = &b;
    Arrows::View& v = Arrows::At(0);
    struct Case {
        f32 vz;
        bool wrongWay;
    } cases[] = {{-0.5f, true}, {-0.05f, false}, {0.5f, false}};
    for (const Case& c : cases) {
        v.Stop();
        b.velocity = Vec3(0, 0, c.vz);
        v.Update(&camera);
        EXPECT_EQ(v.visible, c.wrongWay) << c.vz;
        if (c.wrongWay) {
            EXPECT_EQ(v.kind, Arrows::kWrongWayZone);
            EXPECT_EQ(v.targetRed, 110);
        }
    }
    // Not while crashed.
    v.Stop();
    b.velocity = Vec3(0, 0, -0.5f);
    b.crashCount = 5;
    v.Update(&camera);
    EXPECT_FALSE(v.visible);
    v.Stop();
    Spline::samples = savedSamples;
    Spline::count = savedCount;
}

class ArcadeDisplay : public RaceInfo {
protected:
    void SetUp() override {
        RaceInfo::SetUp();
        cues_.clear();
        saved_ = ArcadePoints::playCue;
        ArcadePoints::playCue = [](u32 id) { cues_.push_back(id); };
        display_.Stop();
        RaceClock::frame = 100;
    }
    void TearDown() override {
        ArcadePoints::playCue = saved_;
        RaceInfo::TearDown();
    }
    static inline std::vector<u32> cues_;
    void (*saved_)(u32) = nullptr;
    ArcadePointsOverlay display_;
};

TEST_F(ArcadeDisplay, AKindCountsInOneEntryAndThe31stIsNotShown) {
    display_.Add(2, 100);
    display_.Add(2, 250);
    EXPECT_EQ(display_.Used(), 1);
    for (const ArcadePointsEntry& e : display_.entries) {
        if (e.state == ArcadePointsEntry::kCounting) {
            EXPECT_EQ(e.points, 250);
        }
    }
    // Thirty entries at most: a banked entry of every kind frees no room.
    display_.Stop();
    for (i32 i = 0; i < 31; ++i) {
        display_.Add(i % 9, 10 + i);
        display_.Remove(i % 9, 0);
    }
    EXPECT_EQ(display_.Used(), 30);
    i32 points31 = 0;
    for (const ArcadePointsEntry& e : display_.entries) points31 += e.points == 40;
    EXPECT_EQ(points31, 0) << "the 31st entry is nowhere";
    // Points 0 are ignored.
    display_.Stop();
    display_.Add(3, 0);
    EXPECT_EQ(display_.Used(), 0);
}

TEST_F(ArcadeDisplay, TheTotalCatchesUpAndCuesSoundOnceInFourFrames) {
    EXPECT_EQ(ArcadePointsOverlay::TotalStep(5000), 201);
    display_.targetTotal = 5000;
    display_.Step(100);
    EXPECT_EQ(display_.shownTotal, 201);
    display_.Step(101);
    EXPECT_EQ(display_.shownTotal, 402);
    // Above the target it falls twenty steps at a time, never below 0.
    display_.targetTotal = 0;
    display_.Step(102);
    EXPECT_EQ(display_.shownTotal, 402 - 20 * 14);
    display_.Step(102);
    EXPECT_EQ(display_.shownTotal, 0);
    // Three events in the same frames: one cue; four frames on, another.
    display_.Add(2, 10);
    display_.Add(3, 10);
    display_.Update(2, 0);
    EXPECT_EQ(cues_.size(), 1u);
    RaceClock::frame = 103;
    display_.Remove(3, 0);
    EXPECT_EQ(cues_.size(), 1u);
    RaceClock::frame = 104;
    display_.Add(4, 10);
    ASSERT_EQ(cues_.size(), 2u);
    EXPECT_EQ(cues_[0], ArcadePoints::kEarnedCue);
    EXPECT_EQ(cues_[1], ArcadePoints::kEarnedCue);
    // The clean-section kind never cues.
    RaceClock::frame = 200;
    display_.Add(1, 10);
    EXPECT_EQ(cues_.size(), 2u);
    // Banked points fly into the total.
    display_.Stop();
    display_.Add(2, 300);
    display_.Remove(2, 0);
    display_.Step(300);
    EXPECT_EQ(display_.targetTotal, 300);
}

TEST_F(RaceInfo, HelmetsPopAndShrinkAndTagTimesHoldThePreviousSection) {
    HelmetRow::Slot s;
    s.state = 2;
    s.shown = 100;
    f32 k = 0, p = 0;
    EXPECT_FALSE(HelmetRow::Look(s, 99, 10, &k, &p)) << "not yet shown";
    ASSERT_TRUE(HelmetRow::Look(s, 105, 10, &k, &p));
    EXPECT_FLOAT_EQ(k, 0.5f);
    EXPECT_FLOAT_EQ(p, 0.5f);
    ASSERT_TRUE(HelmetRow::Look(s, 115, 10, &k, &p));
    EXPECT_FLOAT_EQ(k, 1.0f);
    EXPECT_FLOAT_EQ(p, 0.25f);
    ASSERT_TRUE(HelmetRow::Look(s, 130, 10, &k, &p));
    EXPECT_FLOAT_EQ(p, 0.0f);
    s.hidden = 140;
    ASSERT_TRUE(HelmetRow::Look(s, 144, 10, &k, &p));
    EXPECT_FLOAT_EQ(k, 0.6f);
    EXPECT_FALSE(HelmetRow::Look(s, 150, 10, &k, &p)) << "shrunk away";
    // The previous section for 60 frames after a change, not in the race's
    // first 60 frames.
    EXPECT_EQ(Helmets::TagSectionShown(4, 3, 200, 230), 3);
    EXPECT_EQ(Helmets::TagSectionShown(4, 3, 200, 260), 4);
    EXPECT_EQ(Helmets::TagSectionShown(4, 3, 0, 30), 4);
    EXPECT_EQ(Helmets::TagSectionShown(4, -1, 200, 230), 4);
}

TEST_F(RaceInfo, DemoLapTurnRunsOnASmallLoop) {
    // Twelve points: a named turn 0 at 2..4, turn 1 at 7..9, unnamed gaps
    // between (short: they fold into their neighbours).
    const i32 ids[12] = {-1, -1, 0, 0, 0, -1, -1, 1, 1, 1, -1, -1};
    DemoLap::TurnRun runs[16];
    i32 base = -1, last = -1;
    const i32 n = DemoLap::TurnRuns(ids, 12, 0, runs, 16, &base, &last);
    ASSERT_EQ(n, 4);
    // From point 2: turn 0, the gap 5..6, turn 1, the gap 10..1 round the
    // line; each gap collapsed to its middle, its neighbours meeting there.
    EXPECT_EQ(runs[0].id, 0);
    EXPECT_EQ(runs[0].start, 0);
    EXPECT_EQ(runs[0].end, 6);
    EXPECT_EQ(runs[1].start, runs[1].end);
    EXPECT_EQ(runs[2].id, 1);
    EXPECT_EQ(runs[2].start, 6);
    EXPECT_EQ(runs[2].end, 0);
    EXPECT_EQ(runs[3].start, runs[3].end);
    EXPECT_EQ(base, 6);
    EXPECT_EQ(last, 6);
    // A rider at point 7 is in turn 1; turn 0 is passed once the lap count
    // is not 0.
    DemoLap::RiderOnLap rider;
    rider.point = 1;  // point 7, relative to the base
    rider.lap = 1;
    EXPECT_EQ(DemoLap::RunLook(runs[2], base, 12, last, rider), 2);
    EXPECT_EQ(DemoLap::RunLook(runs[0], base, 12, last, rider), 0) << "ahead";
    rider.point = 8;  // point 2
    EXPECT_EQ(DemoLap::RunLook(runs[0], base, 12, last, rider), 2);
    EXPECT_EQ(DemoLap::RunLook(runs[2], base, 12, last, rider), 1) << "passed";
    rider.lap = 0;
    EXPECT_EQ(DemoLap::RunLook(runs[2], base, 12, last, rider), 0) << "nothing passed before the first lap";
    // A loop of one id, and no points at all: no runs.
    const i32 same[5] = {3, 3, 3, 3, 3};
    EXPECT_EQ(DemoLap::TurnRuns(same, 5, 2, runs, 16, &base, &last), 0);
    EXPECT_EQ(DemoLap::TurnRuns(same, 0, 0, runs, 16, &base, &last), 0);
    // Gears 1..6 light; 0 and 7 light none.
    EXPECT_EQ(DemoLap::LitGear(3), 3);
    EXPECT_EQ(DemoLap::LitGear(0), 0);
    EXPECT_EQ(DemoLap::LitGear(7), 0);
}

TEST_F(RaceInfo, WithoutTheDemoLapNothingIsDrawnAndTheAlphaStays) {
    Set("game/phase/demo_lap=0");
    Ui2D::alphaFactor = 0.37f;
    DemoLap::Overlay()->Draw(nullptr, Vec2{0, 0}, Vec2{1, 0.75f});
    EXPECT_FLOAT_EQ(Ui2D::alphaFactor, 0.37f);
    Ui2D::alphaFactor = 1.0f;
}

TEST_F(RaceInfo, TheChallengeClockRoundsUpAndListsItsTriggerOnce) {
    char text[32];
    TimeRemaining::ClockText(0.2f + 59.0f / 60.0f, text, sizeof text);
    char one[32];
    TimeRemaining::ClockText(1.0f, one, sizeof one);
    EXPECT_STREQ(text, one) << "0.2 s shows as a whole second";
    TimeRemaining::FramesText(1012, 1000, text, sizeof text);
    EXPECT_STREQ(text, one) << "12 frames in the split-screen box too";
    EXPECT_EQ(TimeRemaining::ClockColour(true, 0.0f, 3), Colours::red);
    EXPECT_EQ(TimeRemaining::ClockColour(false, 1.0f, 3), Colours::yellow);
    EXPECT_EQ(TimeRemaining::ClockColour(false, 0.5f, 7), Colours::yellow);
    EXPECT_EQ(TimeRemaining::ClockColour(false, 0.5f, 6), Colours::red);
    // Two views side by side: both top right; stacked: the first only.
    EXPECT_TRUE(TimeRemaining::RightCorner(2, 1, 0));
    EXPECT_FALSE(TimeRemaining::RightCorner(2, 1, 1));
    EXPECT_TRUE(TimeRemaining::RightCorner(4, 2, 0));
    EXPECT_FALSE(TimeRemaining::RightCorner(4, 3, 0));

    // The running challenge's countdown is the clock: its penalties pop out.
    Challenge challenge;
    challenge.countdown = new CountdownRequirement(challenge);
    challenge.Add(challenge.countdown);
    challenge.countdown->Reset();
    challenge.countdown->Start();
    Challenge* saved = Challenges::current;
    void (*savedCue)(u32) = Challenges::playCue;
    Challenges::playCue = [](u32) {};
    Challenges::current = &challenge;
    Set("game/mode=training");
    Set("challenge/timed=1");
    TimeRemainingOverlay& o = *TimeRemainingOverlay::instance;
    RaceLoadList files;
    for (i32 start = 0; start < 2; ++start) {
        o.Start(files);
        o.Update(nullptr);
        o.Update(nullptr);
    }
    EXPECT_EQ(challenge.countdown->listenerCount, 1) << "added twice, kept once";
    EXPECT_FALSE(o.PopShowing());
    challenge.countdown->Penalise(5.0f);
    EXPECT_EQ(o.number, 5);
    EXPECT_TRUE(o.PopShowing());
    for (i32 i = 0; i < 61; ++i) o.Update(nullptr);
    EXPECT_FALSE(o.PopShowing()) << "hidden after max_time";
    // The clock flashes while the countdown runs at another rate.
    EXPECT_FLOAT_EQ(Challenges::GetClockRate(), 1.0f);
    challenge.countdown->rate = 2.0f;
    EXPECT_FLOAT_EQ(Challenges::GetClockRate(), 2.0f);
    // A full list leaves a new function out.
    for (i32 i = challenge.countdown->listenerCount; i < CountdownRequirement::kMaxListeners; ++i) {
        challenge.countdown->listeners[i] = [](f32) {};
    }
    challenge.countdown->listenerCount = CountdownRequirement::kMaxListeners;
    EXPECT_FALSE(Challenges::AddPenaltyListener([](f32) {}));
    EXPECT_EQ(challenge.countdown->listenerCount, CountdownRequirement::kMaxListeners);
    Challenges::current = saved;
    Challenges::playCue = savedCue;
    EXPECT_FALSE(Challenges::AddPenaltyListener([](f32) {})) << "no challenge, no list";
    Set("challenge/timed=0");
    o.Start(files);
    EXPECT_EQ(TimeRemainingOverlay::valueGetter, nullptr);
}

}  // namespace race_info_test
