// Bikes made for the entrants and placed for the start on a circuit of the
// sample data, as the race program makes them: the pit-lane places, the
// practice scatter (the same every time, and finished even where no sample
// has ground under it), one bike in practice, entrants that are empty or
// name a model that has no parameter file, the bobbing bikes a local
// player's livery text asks for, the back wheel's spin as the lights go
// out, and the lap times a step hands to the bike's stat watch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/file_system.h"
#include "core/input/pads.h"
#include "bike/bike_body.h"
#include "core/tweak/tweak_kinds.h"
#include "physics/collision_world.h"
#include "race/state/entrants.h"
#include "race/state/game_settings.h"
#include "race/cameras.h"
#include "race/state/lap_timer.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bike_stat_watch.h"
#include "racers/bike_tweaks.h"
#include "racers/bikes.h"
#include "tests/racers/race_pads.h"
#include "tests/support/tweak_values_guard.h"
#include "tools/racesim/race_run.h"
#include "tools/racesim/race_tally.h"
#include "track/spline.h"
#include "track/track.h"

namespace race_start_test {

// Builds the race's bikes again from the edited entrants; the cameras are
// made again with them, as they hold the bikes they follow.
bool RemakeBikes() {
    const bool made = Bikes::CreateForRace(false);
    Cameras::Init();
    return made;
}

class RaceStart : public ::testing::Test {
protected:
    void SetUp() override {
        FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
        FileSystem::Start();
    }
    void TearDown() override {
        if (started_) RaceSim::Finish();
        FileSystem::ClearMounts();
        FileSystem::SetProgramFolder(nullptr);
    }
    void Start(RaceSim::StartKind kind, i32 bikes, const std::vector<RaceSim::CreatedRider>& created = {}) {
        if (started_) RaceSim::Finish();
        RaceSim::Options o;
        o.bikes = bikes;
        o.start = kind;
        o.players = 1;  // entrant 0 a local rider, nobody at its pad
        o.created = created;
        std::string why;
        started_ = RaceSim::Start(o, &why);
        ASSERT_TRUE(started_) << why;
    }
    std::vector<Vec3> StartPlaces() const {
        std::vector<Vec3> places;
        for (i32 i = 0; i < Bikes::count; ++i) places.push_back(Bikes::table[i]->startPosition);
        return places;
    }
    // Level distance: the placement drops the point onto the ground.
    static f32 Across(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

    TestSupport::TweakValuesGuard guard_{"game/", "track/", "bike/", "ai/", "sun2/", "overlays/", "material/"};
    bool started_ = false;
};

TEST_F(RaceStart, APitLaneStartPutsEachSlotFivePerCentFurtherAlongThePitLane) {
    Start(RaceSim::StartKind::kPitLane, 3);
    const Track& track = *Track::current;
    ASSERT_GT(Vec3::Length(track.pitEnd - track.pitStart), 10.0f);
    for (i32 slot = 0; slot < 3; ++slot) {
        const Vec3 expected = track.pitStart + (track.pitEnd - track.pitStart) * (0.05f * f32(slot));
        EXPECT_LT(Across(Bikes::table[slot]->startPosition, expected), 1e-3f) << "slot " << slot;
        EXPECT_EQ(Bikes::table[slot]->splinePos.segment >= 0, true) << "seated on the spline";
    }
}

TEST_F(RaceStart, ThePracticeScatterIsTheSameEveryTime) {
    Start(RaceSim::StartKind::kPractice, 20);
    const std::vector<Vec3> first = StartPlaces();
    // Bike 0 in the pit lane, bike 1 at the qualifying start, the others
    // spread round the lap and already rolling.
    EXPECT_LT(Across(first[0], Track::current->pitStart), 1e-3f);
    ASSERT_GT(TrackGlobals::qualifyingCount, 0);
    EXPECT_LT(Across(first[1], TrackGlobals::qualifying[0].position), 1e-3f);
    // Bike i within its share of the lap: from i / 20 of 90 per cent of it,
    // a tenth of that further at most.
    const f32 n = f32(Spline::count);
    for (i32 i = 2; i < 20; ++i) {
        EXPECT_GT(Vec3::Length(Bikes::table[i]->body->velocity), 1.0f) << "bike " << i;
        const i32 segment = Bikes::table[i]->splinePos.segment;
        EXPECT_GE(segment, i32(f32(i) / 20.0f * n * 0.9f) - 1) << "bike " << i;
        EXPECT_LE(segment, i32((f32(i) / 20.0f + 0.1f) * n * 0.9f) + 1) << "bike " << i;
    }

    Start(RaceSim::StartKind::kPractice, 20);
    const std::vector<Vec3> second = StartPlaces();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].x, second[i].x) << i;
        EXPECT_EQ(first[i].y, second[i].y) << i;
        EXPECT_EQ(first[i].z, second[i].z) << i;
    }
}

TEST_F(RaceStart, PracticeWithOneBikeOnlyPutsItInThePitLane) {
    Start(RaceSim::StartKind::kPractice, 1);
    ASSERT_EQ(Bikes::count, 1);
    EXPECT_LT(Across(Bikes::table[0]->startPosition, Track::current->pitStart), 1e-3f);
}

TEST_F(RaceStart, TheScatterEndsWhereNoSampleHasGroundUnderIt) {
    Start(RaceSim::StartKind::kPractice, 4);
    // The whole spline moved far off the circuit: no sample has track under
    // it, and the scatter takes the sample it began from.
    for (i32 s = 0; s < Spline::count; ++s) Spline::samples[s].centre.x += 100000.0f;
    Bikes::ScatterForPractice();
    for (i32 i = 2; i < 4; ++i) EXPECT_GT(Bikes::table[i]->startPosition.x, 50000.0f) << "bike " << i;
    for (i32 s = 0; s < Spline::count; ++s) Spline::samples[s].centre.x -= 100000.0f;
}

TEST_F(RaceStart, EmptyEntrantsLeaveNoBikeAndAnUnknownModelFallsBack) {
    Start(RaceSim::StartKind::kGrid, 6);
    Entrants::table[2].kind = kEntrantEmpty;
    std::strcpy(Entrants::table[3].model, "nosuchbike");
    ASSERT_TRUE(RemakeBikes());
    EXPECT_EQ(Bikes::count, 6);
    EXPECT_EQ(Bikes::table[2], nullptr);
    ASSERT_NE(Bikes::table[3], nullptr);
    EXPECT_NE(std::strstr(Bikes::table[3]->paramPath, Bikes::kFallbackModel), nullptr);
    // Every per-step loop passes over the empty slot.
    RaceSim::Options o;
    o.seconds = 1.0f;
    RaceSim::Run(o);
    EXPECT_EQ(Bikes::FindFirstAi(), Bikes::table[1]);
    for (i32 i : {0, 1, 3, 4, 5}) EXPECT_EQ(RaceSim::StateWord(Bikes::table[i]), std::string("riding")) << i;
    // The last slot empty shortens the table.
    Entrants::table[5].kind = kEntrantEmpty;
    ASSERT_TRUE(RemakeBikes());
    EXPECT_EQ(Bikes::count, 5);
}

TEST_F(RaceStart, IdleBikesOnTheGridStayRidingOnTheirFirstLap) {
    // Twenty local players with nobody at their pads.
    if (started_) RaceSim::Finish();
    RaceSim::Options o;
    o.bikes = 20;
    o.players = 4;
    std::string why;
    started_ = RaceSim::Start(o, &why);
    ASSERT_TRUE(started_) << why;
    for (Entrant& e : Entrants::table) {
        if (!e.IsEmpty()) e.kind = kEntrantLocalPlayer;
    }
    ASSERT_TRUE(RemakeBikes());
    o.seconds = 2.0f;
    RaceSim::Run(o);
    for (i32 i = 0; i < 20; ++i) {
        const Bike* b = Bikes::table[i];
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->splinePos.highestLap, 1) << i;
        EXPECT_EQ(b->resetCount, 0) << i;
        EXPECT_EQ(b->crashCount, 0) << i;
        EXPECT_LT(Across(b->position, b->startPosition), 0.5f) << i;
    }
}

// A rider holding the throttle as the lights go out (race frame 0) spins
// the back wheel by the throttle times "bike/startspin", at most wholly,
// and the throttle stands open as held; not without lights, not later,
// not with the throttle shut.
TEST_F(RaceStart, HoldingTheThrottleAsTheLightsGoOutSpinsTheBackWheel) {
    Start(RaceSim::StartKind::kGrid, 1);
    Bike* bike = Bikes::table[0];
    ASSERT_NE(bike, nullptr);
    BikeBody& body = *bike->body;
    const struct {
        bool lights;
        i32 frame;
        u8 throttle;
        f32 startSpin;
        f32 spin;  // the back wheel's spin after the step
    } kCases[] = {
        {true, 0, 128, 10.0f, 1.0f},     // 0.5 x 10, at most 1
        {true, 0, 8, 10.0f, 0.3125f},    // 8 / 256 x 10
        {true, 0, 64, 2.0f, 0.5f},       // 0.25 x 2
        {false, 0, 128, 10.0f, 0.0f},    // no lights
        {true, 1, 128, 10.0f, 0.0f},     // a step after the start
        {true, -60, 128, 10.0f, 0.0f},   // revving before it
        {true, 0, 0, 10.0f, 0.0f},       // the throttle shut
    };
    for (const auto& c : kCases) {
        RaceClock::fromLights = c.lights;  // the race began from the lights
        BikeTweaks::startSpin.Set(c.startSpin);
        RaceClock::frame = c.frame;
        body.wheels[BikeBody::kBack].spinAmount = 0.0f;
        body.wheels[BikeBody::kBack].spinning = 0;
        body.throttle = 0.0f;
        bike->controls.accelerate = c.throttle;
        Bike::Update(bike);
        const Wheel& back = body.wheels[BikeBody::kBack];
        const std::string what = std::string(c.lights ? "lights" : "no lights") + ", frame " +
                                 std::to_string(c.frame) + ", throttle " + std::to_string(c.throttle);
        EXPECT_FLOAT_EQ(back.spinAmount, c.spin) << what;
        EXPECT_EQ(back.spinning, c.spin > 0.0f ? 1 : 0) << what;
        EXPECT_FLOAT_EQ(body.throttle, c.spin > 0.0f ? f32(c.throttle) / 256.0f : 0.0f) << what;
    }
    RaceClock::frame = 0;
}

// A bike's step leaves its stat watch alone: the change detector runs once
// a frame, as the game state is composed, so a lap time that changed in the
// step is found there and sent five times from that frame.
// A created rider whose first livery slot is a text, in the rider's
// colours.
RaceSim::CreatedRider Rider(i32 entrant, const char* text) {
    RaceSim::CreatedRider c;
    c.entrant = entrant;
    c.kind = 1;
    c.text = text;
    return c;
}

// A local player's livery text that spells the hidden word in its letters,
// whatever their case, sets the race's bikes bobbing as they are made; a
// longer word does not, nor does a computer rider's livery.
TEST_F(RaceStart, ALocalPlayersLiverySpellingTheWordSetsTheBikesBobbing) {
    Start(RaceSim::StartKind::kGrid, 2, {Rider(0, "bRa-mBle")});
    EXPECT_EQ(Entrants::table[0].kind, kEntrantLocalPlayer);
    EXPECT_STREQ(Entrants::table[0].liveryTexts[0].text, "bRa-mBle");
    EXPECT_EQ(Bikes::bobbingMode, 1);

    Start(RaceSim::StartKind::kGrid, 2, {Rider(0, "BRAMBLES"), Rider(1, "BRAMBLE")});
    EXPECT_EQ(Entrants::table[1].kind, kEntrantComputer);
    EXPECT_STREQ(Entrants::table[1].liveryTexts[0].text, "BRAMBLE");
    EXPECT_EQ(Bikes::bobbingMode, 0);
}

TEST_F(RaceStart, TheStatWatchFindsAStepsLapTimeWhenTheGameStateIsComposed) {
    Start(RaceSim::StartKind::kGrid, 1);
    Bike* bike = Bikes::table[0];
    ASSERT_NE(bike, nullptr);
    ASSERT_NE(bike->statWatch, nullptr);
    RaceClock::frame = 500;
    bike->lapTimer->bestLap = 4321;
    Bike::Update(bike);
    const BikeStatWatch::Entry& best = bike->statWatch->entries[BikeStatWatch::kBestLap];
    const BikeStatWatch::Entry& last = bike->statWatch->entries[BikeStatWatch::kLastLap];
    EXPECT_EQ(best.repeats, 0);
    EXPECT_EQ(best.sendFrame, BikeStatWatch::kNeverSent);
    RaceClock::frame = 501;
    BikeStatWatch::Update(bike);
    EXPECT_EQ(best.last, 4321);
    EXPECT_EQ(best.sendFrame, 501);
    EXPECT_EQ(best.repeats, BikeStatWatch::kRepeats);
    EXPECT_EQ(last.repeats, 0);
    EXPECT_EQ(last.sendFrame, BikeStatWatch::kNeverSent);
    RaceClock::frame = 0;
}

}  // namespace race_start_test

namespace race_start_test {

// A player holding full throttle and full lock through every start phase:
// before the lights the bike does not stir, during them the engine revs on
// the slot while the steering does nothing, after the go it rides off.
TEST_F(RaceStart, APlayerRevsOnItsSlotThroughTheLightsAndRidesAfterTheGo) {
    const RacersTest::RacePads pads(RaceClock::phase);
    RaceSim::Options o;
    o.bikes = 2;
    o.players = 1;
    o.phases = RaceSim::PhaseChoice::kAll;
    std::string why;
    started_ = RaceSim::Start(o, &why);
    ASSERT_TRUE(started_) << why;
    Bike* bike = Bikes::table[0];
    ASSERT_NE(bike, nullptr);
    const Vec3 slot = bike->position;
    f32 idleRevs = -1.0f, lightsRevs = 0.0f;
    bool sawEarlyPhase = false, sawLights = false;
    for (i32 step = 0; step < 2000 && RaceClock::phase < RaceClock::kRacing; ++step) {
        Pad& pad = *Pads::Get(0);
        pad.state.accelerate = 255;
        pad.state.steer = -127;
        // The clock moves to the next phase at the end of a step: the bikes
        // rode under the phase before it.
        const i32 phase = RaceClock::phase;
        ASSERT_TRUE(RaceSim::Step());
        if (phase < RaceClock::kStartingLights) {
            sawEarlyPhase = true;
            EXPECT_EQ(bike->throttle, 0) << "phase " << phase;
            EXPECT_LT(Across(bike->position, slot), 0.05f) << "phase " << phase;
            idleRevs = bike->revs;
        } else if (phase == RaceClock::kStartingLights) {
            sawLights = true;
            EXPECT_EQ(bike->throttle, 255);
            EXPECT_EQ(bike->steer, 0);
            EXPECT_LT(Across(bike->position, slot), 0.3f) << "frame " << RaceClock::frame;
            lightsRevs = std::max(lightsRevs, bike->revs);
        }
    }
    EXPECT_TRUE(sawEarlyPhase);
    EXPECT_TRUE(sawLights);
    EXPECT_GT(lightsRevs, idleRevs * 2.0f) << "the engine revs on the grid";
    for (i32 step = 0; step < 120; ++step) {
        Pads::Get(0)->state.accelerate = 255;
        Pads::Get(0)->state.steer = 0;
        ASSERT_TRUE(RaceSim::Step());
    }
    EXPECT_GT(Across(bike->position, slot), 5.0f) << "it rides after the go";
}

// Riding computer riders carry their velocity per step: what their body
// moved in the step, not zero.
TEST_F(RaceStart, RidingBikesCarryTheirVelocityPerStep) {
    if (started_) RaceSim::Finish();
    RaceSim::Options o;
    o.bikes = 4;
    std::string why;
    started_ = RaceSim::Start(o, &why);
    ASSERT_TRUE(started_) << why;
    o.seconds = 8.0f;
    RaceSim::Run(o);
    i32 riding = 0;
    for (i32 i = 0; i < Bikes::count; ++i) {
        const Bike* b = Bikes::table[i];
        ASSERT_NE(b, nullptr);
        if (b->crashCount != 0 || Vec3::Length(b->displacement) < 0.1f) continue;
        ++riding;
        EXPECT_NEAR(Vec3::Length(b->velocity), Vec3::Length(b->displacement), 0.05f) << i;
        EXPECT_GT(Vec3::Dot(b->velocity, b->displacement), 0.0f) << i;
    }
    EXPECT_GT(riding, 0);
}

}  // namespace race_start_test
