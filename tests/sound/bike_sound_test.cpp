// The bikes heard in a race: where each bike is heard through a view, the
// engine's pitch and gain, the standing-start quieting, backfires and the
// assignment of the five bike sound objects; the crowd's excitement, pan
// and ambience.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bike/bike_body.h"
#include "core/tweak/tweak_var.h"
#include "race/state/camera.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "sound/bike_sound.h"
#include "sound/bike_sound_rules.h"
#include "sound/crowd.h"
#include "sound/engine_models.h"
#include "track/circuit_table.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/set_up_bike.h"
#include "tests/support/tweak_values_guard.h"

namespace bike_sound_test {

using BikeSoundRules::Placed;
using BikeSoundRules::Source;
using BikeSoundRules::View;

// The minimum distance handed to every Place call here. Expected lengths are written as multiples
// of it, so the tables still hold if the number changes.
constexpr f32 kMin = 7.5758f;

// A view at the origin looking down +z, up +y: its side axis is up x
// forward = +x.
View ViewOfKind(i32 kind) {
    // Only the kind is set; position and axes stay at the View's defaults, which the expectations
    // below rely on.
    View v;
    v.kind = kind;
    return v;
}

// A bike at rest with the default axes. crashTime counts the steps since the bike fell, and 0
// means it has not fallen, so tests that leave it out get a riding bike.
Source BikeAt(f32 x, f32 y, f32 z, i32 crashTime = 0) {
    Source s;
    s.position = Vec3(x, y, z);
    s.crashTime = crashTime;
    return s;
}

f32 Len(const Vec3& v) { return Vec3::Length(v); }

// One row of the placement table: the bike being placed, the bike the view follows, and whether
// the two are the same. The target matters even when another bike is placed, because chase views
// listen from it.
struct PlaceCase {
    const char* what;
    i32 kind;
    Source bike;
    Source target;
    bool isTarget;
    // The expected length of p (negative: not checked), its side
    // component's sign (0 centred, 2 not checked).
    f32 length;
    i32 side;
};

// Runs Place once for each row and checks how far away the bike is put and on which side. The
// chase row pulls a distant bike in: with a minimum of 7.5758, a length of 20 becomes 7.5758 +
// sqrt(12.4242), about 11.1. Trackside kinds instead add twice the minimum to the distance between
// the two bikes, so 10 becomes about 25.15.
TEST(BikeSoundPlacement, ATableOfCameraKindsAndBikes) {
    const Source target = BikeAt(3, 0, 20);
    const Source other = BikeAt(3, 0, 30);  // 10 units ahead of the followed bike
    // Expected values start from SoundPoint and not from the bike's position, since the sound
    // comes from a point offset along the bike's own axes. Both bikes share the same axes, so the
    // offset cancels out between them and they stay exactly 10 apart.
    const Vec3 point = BikeSoundRules::SoundPoint(target);
    const f32 trueOther = Len(BikeSoundRules::SoundPoint(other));
    const PlaceCase cases[] = {
        {"chase: the followed bike centred, drawn in to min + sqrt(L - min)", Camera::kChase1, target, target, true,
         kMin + std::sqrt(Len(Vec3(0, point.y, point.z)) - kMin), 0},
        {"chase: another bike heard from the followed one", Camera::kChase2, other, target, false,
         Len(BikeSoundRules::SoundPoint(other) - point), 0},
        {"rear view like the chase", Camera::kRear, target, target, true, -1, 0},
        {"crash camera: the followed bike at exactly min_dist", Camera::kCrash, target, target, true, kMin, 1},
        {"trackside: the followed bike at 2 min_dist", Camera::kTrackside, target, target, true, 2 * kMin, 1},
        {"trackside: a bike 10 away at 10 + 2 min_dist", Camera::kTrackside, other, target, false, 10 + 2 * kMin, 1},
        {"helicopter like the trackside", Camera::kHelicopter, other, target, false, 10 + 2 * kMin, 1},
        {"second trackside set like the first", Camera::kTrackside2, target, target, true, 2 * kMin, 1},
        {"random fixed: the followed bike at its true distance", Camera::kRandomFixed, target, target, true,
         Len(point), 1},
        {"random fixed: another at its true distance", Camera::kRandomFixed, other, target, false, trueOther, 1},
        {"front wheel: centred, forward shrunk 64 times", Camera::kFrontWheel, target, target, true,
         Len(Vec3(0, point.y, point.z / 64.0f)), 0},
    };
    for (const PlaceCase& c : cases) {
        // Presence is 1, the held velocity is zero and the track is not mirrored, so nothing but
        // the camera kind and the two bikes shapes the result.
        const Placed p = BikeSoundRules::Place(ViewOfKind(c.kind), c.bike, c.target, c.isTarget, 1.0f, Vec3(), kMin,
                                               false);
        // The rear view row carries -1 and is checked for its side alone.
        if (c.length >= 0.0f) {
            EXPECT_NEAR(Len(p.position), c.length, 1e-3f) << c.what;
        }
        // Centred means the side component is dropped, not merely made small, hence the exact
        // comparison with 0. In the other rows the bikes stand at x = 3, so a correct side is
        // positive.
        if (c.side == 0) {
            EXPECT_EQ(p.position.x, 0.0f) << c.what;
        } else {
            EXPECT_GT(p.position.x, 0.0f) << c.what;
        }
    }
}

// The random fixed view leaves a bike at its true place, so it serves as the baseline. The cockpit
// adds a fixed 0.333 units forward; it does not scale the distance by a third, and the side must
// not move.
TEST(BikeSoundPlacement, TheCockpitHearsItsOwnBikeAThirdFurtherForward) {
    const Source target = BikeAt(0, 0, 2);
    const Placed plain = BikeSoundRules::Place(ViewOfKind(Camera::kRandomFixed), target, target, true, 1, Vec3(), kMin, false);
    const Placed cockpit = BikeSoundRules::Place(ViewOfKind(Camera::kCockpit1), target, target, true, 1, Vec3(), kMin, false);
    EXPECT_NEAR(cockpit.position.z - plain.position.z, 0.333f, 1e-5f);
    EXPECT_EQ(cockpit.position.x, plain.position.x);
}

// Another bike is normally heard from the followed bike's sound point. After the fall the
// listening point slides back to the camera in a straight line: 5 steps after it, c = 5/15, so the
// point is a third of the way there.
TEST(BikeSoundPlacement, AChaseViewHearsOtherBikesFromTheCameraAgainWithin15StepsOfTheFall) {
    const Source other = BikeAt(-5, 0, 40);
    const View v = ViewOfKind(Camera::kChase1);
    const Vec3 fromCamera = BikeSoundRules::SoundPoint(other);
    // No fall, part of the way, the exact end of the slide, and well past it, where the blend must
    // stay at 1 and not overshoot the camera.
    for (i32 n : {0, 5, 15, 40}) {
        const Source target = BikeAt(3, 0, 20, n);
        const Placed p = BikeSoundRules::Place(v, other, target, false, 1.0f, Vec3(), kMin, false);
        const f32 c = std::fmin(f32(n) / 15.0f, 1.0f);
        const Vec3 listening = BikeSoundRules::SoundPoint(target) * (1 - c) + v.position * c;
        // Lengths are compared, not vectors, so the check does not depend on the axes in which
        // Place returns its position.
        EXPECT_NEAR(Len(p.position), Len(fromCamera - listening), 1e-4f) << n;
    }
}

// The step after the fall uses the held velocity outright, then the bike's own returns over 30
// steps. With held -1 and own +1, step 16 is (16 - 1) / 30 = 0.5 of the way and gives 0, and step
// 31 gives the full +1. The last row shows that a bike at presence 0.2 keeps its own velocity even
// at step 1.
TEST(BikeSoundPlacement, AChaseViewBlendsTheHeldVelocityAfterTheFollowedBikeFalls) {
    Source other = BikeAt(-5, 0, 40);
    other.velocity = Vec3(0, 0, 1);
    const Vec3 held(0, 0, -1);
    const View v = ViewOfKind(Camera::kChase1);
    struct Row {
        i32 n;
        f32 presence;
        f32 z;
    } rows[] = {{0, 1, 1}, {1, 1, -1}, {16, 1, 0}, {31, 1, 1}, {1, 0.2f, 1}};
    for (const Row& r : rows) {
        const Placed p = BikeSoundRules::Place(v, other, BikeAt(0, 0, 0, r.n), false, r.presence, held, kMin, false);
        EXPECT_NEAR(p.velocity.z, r.z, 1e-5f) << r.n;
    }
}

// Mirroring negates the side component. The fixed view is used because it does not centre or
// redraw the position first.
TEST(BikeSoundPlacement, AMirroredTrackSwapsTheSides) {
    const Source other = BikeAt(6, 0, 30);
    const Source target = BikeAt(0, 0, 0);
    const Placed plain = BikeSoundRules::Place(ViewOfKind(Camera::kRandomFixed), other, target, false, 1, Vec3(), kMin, false);
    const Placed mirrored = BikeSoundRules::Place(ViewOfKind(Camera::kRandomFixed), other, target, false, 1, Vec3(), kMin, true);
    // Makes sure the side is not 0, since a zero would satisfy the negation check below whether or
    // not mirroring worked.
    EXPECT_GT(plain.position.x, 0.0f);
    EXPECT_FLOAT_EQ(mirrored.position.x, -plain.position.x);
}

// A bike whose sound point is exactly where the camera stands has no
// direction to keep: it is put straight ahead at the length asked for,
// never NaN.
TEST(BikeSoundPlacement, AZeroLengthPositionIsPlacedStraightAheadAtTheLength) {
    // The sound point sits half a unit back along the bike's forward axis and a quarter up its up
    // axis, so the next line undoes exactly that offset.
    Source b = BikeAt(0, 0, 0);
    b.position = b.position + b.forward * 0.5f - b.up * 0.25f;  // sound point at the origin
    // These kinds force or extend the length of the position, which means dividing by its old
    // length, here 0. The crash camera asks for 7.5758 and the other two for 15.1516.
    for (i32 kind : {Camera::kCrash, Camera::kTrackside, Camera::kHelicopter}) {
        const Placed p = BikeSoundRules::Place(ViewOfKind(kind), b, b, true, 1.0f, Vec3(), kMin, false);
        EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.position.z)) << kind;
        EXPECT_NEAR(p.position.z, kind == Camera::kCrash ? kMin : 2 * kMin, 1e-5f) << kind;
        EXPECT_EQ(p.position.x, 0.0f) << kind;
    }
}

// StillFactor has a revs term, (revs - revs1) / (revs2 - revs1), and a speed term, speed /
// threshold. Half way is (0.35 - 0.2) / 0.3 = 0.5, and a speed of 0.05 against 0.1 also gives 0.5.
// No row has both terms above 0, so the table does not settle how the two combine. Equal revs and
// a zero threshold are the divisions by zero.
TEST(BikeSoundEngine, StandingStartQuietingAndItsDivisionsByZero) {
    struct Row {
        const char* what;
        f32 revs, speed, revs1, revs2, threshold, expected;
    } rows[] = {
        {"standing at low revs", 0.1f, 0.0f, 0.2f, 0.5f, 0.1f, 0.0f},
        {"from revs2 on: full", 0.5f, 0.0f, 0.2f, 0.5f, 0.1f, 1.0f},
        {"half way in revs", 0.35f, 0.0f, 0.2f, 0.5f, 0.1f, 0.5f},
        {"rolling at the threshold", 0.1f, 0.1f, 0.2f, 0.5f, 0.1f, 1.0f},
        {"a threshold of 0: no quieting", 0.1f, 0.0f, 0.2f, 0.5f, 0.0f, 1.0f},
        {"equal revs: revs term 0 below", 0.1f, 0.05f, 0.3f, 0.3f, 0.1f, 0.5f},
        {"equal revs: full from them", 0.3f, 0.0f, 0.3f, 0.3f, 0.1f, 1.0f},
    };
    for (const Row& r : rows) {
        const f32 f = BikeSoundRules::StillFactor(r.revs, r.speed, r.revs1, r.revs2, r.threshold, 1.0f);
        EXPECT_NEAR(f, r.expected, 1e-5f) << r.what;
    }
}

// The offset is the pitch at zero revs and thus the lowest a row gives, while top gear at full
// revs gives the highest. Checking both ends covers the range between them.
TEST(BikeSoundEngine, EveryRowStaysInTheCleanPitchRangeAndTheCodesReachFourRowsOrMore) {
    for (i32 r = 0; r < EngineModels::kRowCount; ++r) {
        const EngineModels::Row& row = EngineModels::RowAt(r);
        EXPECT_LE(EngineModels::TopPitch(row, EngineModels::kTopGear), EngineModels::kMaxCleanPitch) << row.name;
        EXPECT_GE(row[EngineModels::kAccelPitchOffset], EngineModels::kMinCleanPitch) << row.name;
        EXPECT_GE(row[EngineModels::kDecelPitchOffset], EngineModels::kMinCleanPitch) << row.name;
    }
    // Indexed by engine code. Codes 2 and 3 share row 2, codes 8 and 9 share row 7, and code 10
    // and negative codes fall back to row 0.
    const i32 expected[11] = {0, 1, 2, 2, 3, 4, 5, 6, 7, 7, 0};
    for (i32 code = 0; code <= 10; ++code) EXPECT_EQ(EngineModels::RowOfCode(code), expected[code]) << code;
    EXPECT_EQ(EngineModels::RowOfCode(-3), 0);
}

// The arguments are the bike's own pitch, the step, the length of the blend and the start pitch.
// Step 250 of 500 lies midway between 2 and 1, at 1.5. A blend length of 0 gives the bike's own
// pitch at once, with no division by zero.
TEST(BikeSoundEngine, AComputerBikesPitchBlendsFromTheStartPitch) {
    EXPECT_FLOAT_EQ(BikeSoundRules::ComputerPitch(1.0f, 0, 500, 2.0f), 2.0f);
    EXPECT_FLOAT_EQ(BikeSoundRules::ComputerPitch(1.0f, 250, 500, 2.0f), 1.5f);
    EXPECT_FLOAT_EQ(BikeSoundRules::ComputerPitch(1.0f, 500, 500, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(BikeSoundRules::ComputerPitch(1.0f, 100, 0, 2.0f), 1.0f);
}

// The factor aims at 1 + 0.1 x (gear - 1). Going from gear 2 to 4 skips one, so it jumps straight
// to 1.3. From 1 to 2 it keeps 0.8 of the old value: 0.8 + 0.22 = 1.02. Gear 0 aims at 1.0, not
// 0.9, and is followed smoothly even from fourth: 0.2 + 1.04 = 1.24.
TEST(BikeSoundEngine, TheGearFactorJumpsOnASkippedGearAndFollowsOtherwise) {
    EXPECT_FLOAT_EQ(BikeSoundRules::GearFactor(1.0f, 4, 2, 0.1f, 0.8f), 1.3f);
    EXPECT_FLOAT_EQ(BikeSoundRules::GearFactor(1.0f, 2, 1, 0.1f, 0.8f), 1.0f * 0.8f + 1.1f * 0.2f);
    EXPECT_FLOAT_EQ(BikeSoundRules::GearFactor(1.3f, 0, 4, 0.1f, 0.8f), 1.0f * 0.2f + 1.3f * 0.8f);
}

// At step 600 the targets are checked as plain numbers, at step 0 only as a ratio of 4 to 1. Place
// 0 counts as the lead, and the arcade flag yields 0 even for the leader.
TEST(CrowdRules, TheLeadersTargetIsFourTimesFourthPlacesAndArcadeHasNone) {
    EXPECT_FLOAT_EQ(Crowd::PositionTarget(600, 1, false), 4.0f);
    EXPECT_FLOAT_EQ(Crowd::PositionTarget(600, 4, false), 1.0f);
    EXPECT_FLOAT_EQ(Crowd::PositionTarget(0, 1, false), 4.0f * Crowd::PositionTarget(0, 4, false));
    EXPECT_FLOAT_EQ(Crowd::PositionTarget(0, 0, false), Crowd::PositionTarget(0, 1, false));
    EXPECT_EQ(Crowd::PositionTarget(600, 1, true), 0.0f);
}

// The weights run front left, front right, rear left, rear right, and the mix channels read
// further down follow the same order. The 0.7071 brings the diagonal directions to unit length.
TEST(CrowdRules, FourWayPanWeightsStayInRangeAndFavourTheQuadrant) {
    const Vec3 right(1, 0, 0), forward(0, 0, 1);
    struct Row {
        Vec3 dir;
        i32 loudest;
    } rows[] = {{Vec3(-1, 0, 1) * 0.7071f, 0}, {Vec3(1, 0, 1) * 0.7071f, 1}, {Vec3(-1, 0, -1) * 0.7071f, 2},
                {Vec3(1, 0, -1) * 0.7071f, 3}};
    for (const Row& r : rows) {
        f32 w[4];
        Crowd::PanWeights(r.dir, right, forward, w);
        for (i32 q = 0; q < 4; ++q) {
            EXPECT_GE(w[q], 0.25f);
            EXPECT_LE(w[q], 1.0f);
            // The comparison is strict, so weights that came out equal in all four quadrants would
            // fail although they are in range.
            if (q != r.loudest) {
                EXPECT_LT(w[q], w[r.loudest]);
            }
        }
    }
}

// Six bikes on a line ahead of one view, the sound core running over the
// test bank.
class BikeSoundRace : public SoundTest::SoundFixture {
protected:
    // Builds the whole race state by hand. The bank has to be mounted before Sound::Init, whose
    // count of loaded samples is checked. A fatal failure here skips the test body, but TearDown
    // still runs.
    void SetUp() override {
        SoundFixture::SetUp();
        // The whole race bank's numbers, so that every cue of the race has
        // its sample.
        std::vector<SoundTest::Entry> entries = SoundTest::RaceEntries();
        while (entries.size() < 68) entries.push_back(SoundTest::Ramp(200, 300, 5));
        // STARTGRID2 long enough to follow the lights: 4 s at 11.025 kHz.
        entries[kSampleStartgrid2] = SoundTest::Ramp(44100, 0, 0, 11025);
        Mounts().Put("pcdata/sounds/samples_velkor.xwb", SoundTest::BankBytes(entries, "velkor"));
        Sound::Init();
        ASSERT_EQ(Sound::loadedCount, 68u) << Log();
        Game::flags = Game::kFlagRaceRunning;
        // The fade is a factor in the volume of the effects, so a value below 1 would scale them
        // down.
        Sound::effectsFade = 1.0f;
        // Phase 6 lies outside phases 2 to 4, in which the engines are kept silent.
        RaceClock::phase = 6;
        RaceClock::frame = 1000;
        // Computer riders' bikes made as the race makes them: their
        // ceilings and engine models are the set-up's.
        CollisionWorld::Init();
        for (i32 i = 0; i < kBikes; ++i) {
            bikes_.all.push_back(std::make_unique<TestSupport::SetUpBike>("testbike", kEntrantComputer, i));
            ASSERT_TRUE(bikes_.all.back()->made);
            Bike& b = bikes_[i];
            // The bikes stand at z = 20, 40 and so on up to 120, so the order of their indices is
            // also the order of their distance, which the tests of the nearest five build on.
            b.position = Vec3(0, 0, 20.0f * f32(i + 1));
            b.revs = 0.5f * b.maxRevs;
            b.shownGear = 1;
            b.throttle = 200;
            // The table holds plain pointers to bikes this fixture owns, so TearDown has to clear
            // them before the bikes are destroyed.
            Bikes::table[i] = &b;
        }
        Bikes::count = kBikes;
        camera_.target = &bikes_[0];
        camera_.kind = Camera::kRandomFixed;
        Cameras::active[0] = &camera_;
        Cameras::activeCount = 1;
        BikeSounds::Create();
    }
    // Sound objects let go of their bikes first, while those still exist: the fixture's members
    // are destroyed after TearDown returns. The table and the cameras are then emptied so that no
    // global keeps a pointer into this fixture.
    void TearDown() override {
        BikeSounds::DetachAll();
        for (i32 i = 0; i < Bikes::kMax; ++i) Bikes::table[i] = nullptr;
        Bikes::count = 0;
        Cameras::active[0] = nullptr;
        Cameras::activeCount = 0;
        RaceClock::phase = 0;
        RaceClock::frame = 0;
        SoundFixture::TearDown();
    }
    // Finds the sound object now assigned to a bike, or null if the bike has none. Assignments can
    // change at every step, so look it up again after Steps if the bike may have lost its object.
    BikeSound* ObjectOf(const Bike* b) {
        for (BikeSound& o : BikeSounds::objects) {
            if (o.bike == b) return &o;
        }
        return nullptr;
    }
    // One step assigns the objects and then updates the voices. The race clock is not advanced:
    // tests that use this alone stay at the frame they set, and the crowd tests count the frame up
    // themselves.
    void Steps(i32 n) {
        for (i32 i = 0; i < n; ++i) {
            BikeSounds::AssignNearest();
            Sound::UpdateVoices();
        }
    }
    static constexpr i32 kBikes = 6;
    // Declared before the bikes, so it outlives them: members are destroyed in the reverse of
    // their order here.
    TestSupport::BikeParamsGuard params_;
    // Lets bikes_[i] read as the Bike itself. Each bike is held by pointer so that its address
    // stays fixed as the vector grows, because Bikes::table and the camera keep raw pointers to
    // it.
    struct Racers {
        std::vector<std::unique_ptr<TestSupport::SetUpBike>> all;
        Bike& operator[](size_t i) { return all[i]->bike; }
    } bikes_;
    Camera camera_;
};

// Presence falls by 0.1 a step once a bike is no longer among the nearest. After 9 steps the fifth
// bike is at 1 - 0.9 = 0.1 and still holds its object, so the sixth has to wait. Two more steps
// take it to 0 and pass the object on.
TEST_F(BikeSoundRace, TheNearestFiveAreHeardAndASixthWaitsForTheLeavingObjectsFade) {
    Steps(12);
    for (i32 i = 0; i < 5; ++i) ASSERT_NE(ObjectOf(&bikes_[i]), nullptr) << i;
    EXPECT_EQ(ObjectOf(&bikes_[5]), nullptr);
    EXPECT_FLOAT_EQ(ObjectOf(&bikes_[4])->presence, 1.0f);

    bikes_[5].position = Vec3(0, 0, 10);  // now the second nearest
    Steps(9);
    EXPECT_EQ(ObjectOf(&bikes_[5]), nullptr) << "taken before the fade ended";
    ASSERT_NE(ObjectOf(&bikes_[4]), nullptr);
    EXPECT_NEAR(ObjectOf(&bikes_[4])->presence, 0.1f, 1e-4f);
    Steps(2);
    EXPECT_EQ(ObjectOf(&bikes_[4]), nullptr);
    EXPECT_NE(ObjectOf(&bikes_[5]), nullptr);
}

// A hidden bike skips the fade: a single step both frees its object and hands it to the sixth
// bike, which had none.
TEST_F(BikeSoundRace, ABikeThatLeftTheRaceGivesItsObjectAtOnce) {
    Steps(12);
    bikes_[2].hidden = 1;
    Steps(1);
    EXPECT_EQ(ObjectOf(&bikes_[2]), nullptr);
    EXPECT_NE(ObjectOf(&bikes_[5]), nullptr);
}

// Phases 2 to 4 run first, on fresh objects, so their zero shows that presence has not risen at
// all. The object is assigned in these phases too; the silence comes from its presence and volume,
// not from a missing object.
TEST_F(BikeSoundRace, NoEngineIsHeardBeforeTheLightsButInTheDemoLap) {
    for (i32 phase : {2, 3, 4, 1, 5}) {
        RaceClock::phase = phase;
        Steps(3);
        const BikeSound* o = ObjectOf(&bikes_[0]);
        ASSERT_NE(o, nullptr);
        const Listener* l = o->GetListener();
        if (phase >= 2 && phase <= 4) {
            EXPECT_EQ(o->presence, 0.0f) << phase;
            EXPECT_NEAR(l->requestedVolume, 0.0f, 1e-6f) << phase;
        } else {
            EXPECT_GT(o->presence, 0.0f) << phase;
        }
    }
}

// Recomputes pitch and gain from the bike's own model row, so retuning a row does not break the
// test. First gear has a gear factor of 1, which is why no gear term appears in the pitch.
TEST_F(BikeSoundRace, TheEnginesPitchAndGainFollowTheRowRevsAndGear) {
    Steps(12);
    const BikeSound* o = ObjectOf(&bikes_[0]);
    ASSERT_NE(o, nullptr);
    // The set-up gave the bike its ceiling and its model.
    ASSERT_GT(bikes_[0].maxRevs, 5000.0f);
    const EngineModels::Row& row = EngineModels::ForCode(bikes_[0].engineModel);
    // Computer bikes blend their pitch over the race's first steps: step
    // 1000 is past them. The bike stands still before a still camera: no
    // doppler. Revs at half, first gear.
    EXPECT_NEAR(o->lastPitch, row[EngineModels::kAccelPitchSlope] * 0.5f + row[EngineModels::kAccelPitchOffset], 1e-4f);
    // At half revs this reaches revs2, so the factor is 1 although the bike stands still, and the
    // quieting drops out of the gain. The revs part of the gain is 0.8 x 0.5 + 0.2 = 0.6.
    const f32 still = BikeSoundRules::StillFactor(0.5f, 0, 0.2f, 0.5f, 0.1f, 1.0f);
    const f32 gain = (0.8f * 0.5f + 0.2f) * row[EngineModels::kAccelVolume] * still * row[EngineModels::kVolume] *
                     row[EngineModels::kComputerVolume];
    EXPECT_NEAR(o->lastGain, gain, 1e-4f);
    ASSERT_NE(o->accel, nullptr);
    // Samples are numbered in pairs and the accelerating one comes first, so pair 3 would mean
    // sample 6.
    EXPECT_EQ(o->accel->sampleId.Get(), 2u * u32(row[EngineModels::kSamplePair]));

    // Fourth gear at full revs.
    bikes_[0].revs = bikes_[0].maxRevs;
    bikes_[0].shownGear = 4;
    // Smoothed values need time to arrive. Where 0.8 of the old value is kept at each step,
    // nothing measurable of it is left after 200.
    Steps(200);
    EXPECT_NEAR(o->lastPitch, EngineModels::TopPitch(row, 4), 1e-3f);
}

// Backfires must not depend on the engine's gain, so the engine is switched off and its gain
// confirmed as 0 before the bike is made to brake.
TEST_F(BikeSoundRace, WithTheEngineOffBackfiresStillPlayAndDuckTheEngine) {
    TweakRegistry::Find("sound/bike/EnableEngine")->Set(0.0f, "0", "0");
    TweakRegistry::Find("sound/bike/backfire/burst")->Set(0.0f, "1", "1");
    Steps(12);
    BikeSound* o = ObjectOf(&bikes_[0]);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->lastGain, 0.0f);
    // Braking hard from speed along its heading.
    bool fired = false;
    f32 speed = 1.0f;
    // The speed drops by 0.01 a step, from 1.0 to 0.4 at the least, which is a steady braking. The
    // loop has to stop on the very step that sets the flag, because the next assignment clears it
    // and the duck is checked at its full value.
    for (i32 i = 0; i < 60 && !fired; ++i) {
        bikes_[0].displacement = Vec3(0, 0, speed);
        speed -= 0.01f;
        Steps(1);
        fired = bikes_[0].backfire != 0;
    }
    EXPECT_TRUE(fired);
    EXPECT_FLOAT_EQ(o->duck, 1.0f);
    // The sample of the bike's engine model.
    const u32 backfire = kSampleBackfire01 + u32(EngineModels::ForCode(bikes_[0].engineModel)[EngineModels::kBackfireSample]);
    bool heard = false;
    // The backfire is looked for by its sample number among all voices, since the test does not
    // know which voice was given to it.
    for (u32 v = 0; v < Sound::kVoiceCount; ++v) {
        const Voice* voice = Sound::GetVoice(v);
        heard = heard || (voice->state.Get() == kVoicePlaying && voice->sampleId.Get() == backfire);
    }
    EXPECT_TRUE(heard);
    // The next assignment clears the flag; the cool-down holds the next.
    Steps(1);
    EXPECT_EQ(bikes_[0].backfire, 0);
    TweakRegistry::Find("sound/bike/EnableEngine")->Set(0.0f, "1", "1");
    TweakRegistry::Find("sound/bike/backfire/burst")->Set(0.0f, "0.333", "0.333");
}

// The crowd notices a restart by the frame number going back. Frames 10, 11 and 12 must then be
// silent with the excitement held at 3, and frame 13 brings the tannoy back.
TEST_F(BikeSoundRace, ARestartResetsTheExcitementAndKeepsSilentThreeUpdates) {
    Crowd::Reset();
    for (i32 i = 0; i < 10; ++i) {
        ++RaceClock::frame;
        Crowd::Update();
    }
    EXPECT_NE(Crowd::OwnedVoice("tannoy0"), nullptr);
    RaceClock::frame = 10;  // the race went back
    for (i32 i = 0; i < 3; ++i) {
        Crowd::Update();
        EXPECT_EQ(Crowd::OwnedVoice("tannoy0"), nullptr) << i;
        EXPECT_FLOAT_EQ(Crowd::Excitement(), 3.0f);
        // Counted up after the checks, so the first update sees frame 10 itself, the step back
        // from about 1010.
        ++RaceClock::frame;
    }
    Crowd::Update();
    EXPECT_NE(Crowd::OwnedVoice("tannoy0"), nullptr);
}

// A side with no crowd is not silent: its tannoy plays at 0.316 of the one at level 255. The six
// updates outlast the three silent ones that follow a restart.
TEST_F(BikeSoundRace, ACrowdLevelOfZeroKeepsTheTannoyAtItsMinimum) {
    bikes_[0].crowdLevel[0] = 0;
    bikes_[0].crowdLevel[1] = 255;
    Crowd::Reset();
    for (i32 i = 0; i < 6; ++i) {
        ++RaceClock::frame;
        Crowd::Update();
    }
    Voice* quiet = Crowd::OwnedVoice("tannoy0");
    Voice* loud = Crowd::OwnedVoice("tannoy1");
    ASSERT_NE(quiet, nullptr);
    ASSERT_NE(loud, nullptr);
    // The two sides are panned differently, so their levels are compared by the sum of all four
    // channels and not channel by channel.
    const f32 sumQuiet = quiet->mix[0].Get() + quiet->mix[1].Get() + quiet->mix[2].Get() + quiet->mix[3].Get();
    const f32 sumLoud = loud->mix[0].Get() + loud->mix[1].Get() + loud->mix[2].Get() + loud->mix[3].Get();
    EXPECT_NEAR(sumQuiet / sumLoud, 0.316f, 1e-3f);
    // Background and cheers follow the crowd: the quiet side hears only a
    // quarter of the other's.
    EXPECT_NE(Crowd::OwnedVoice("background0"), nullptr);
}

// The stands are where the track runs, not where the bike points: a bike
// turned across the track hears side 1 on its left as the track goes on.
TEST_F(BikeSoundRace, TheCrowdIsPannedByTheTracksDirectionNotTheBikesHeading) {
    camera_.forward = Vec3(0, 0, 1);
    camera_.up = Vec3(0, 1, 0);
    // Track and heading are set at right angles so that the two give different sides: the track
    // gives (-1, 0, 0), while the heading would give (0, 0, 1).
    bikes_[0].splinePos.forward = Vec3(0, 0, 1);
    bikes_[0].forward = Vec3(1, 0, 0);  // turned across the track
    const Vec3 side = Crowd::TrackSide(bikes_[0]);
    EXPECT_NEAR(side.x, -1.0f, 1e-6f);
    EXPECT_NEAR(side.z, 0.0f, 1e-6f);
    // Equal levels on both sides leave the pan as the thing under test.
    bikes_[0].crowdLevel[0] = bikes_[0].crowdLevel[1] = 200;
    Crowd::Reset();
    for (i32 i = 0; i < 6; ++i) {
        ++RaceClock::frame;
        Crowd::Update();
    }
    const Voice* left = Crowd::OwnedVoice("tannoy1");
    ASSERT_NE(left, nullptr);
    // Front-left and rear-left over front-right and rear-right.
    EXPECT_GT(left->mix[0].Get(), left->mix[1].Get());
    EXPECT_GT(left->mix[2].Get(), left->mix[3].Get());
    // Off the spline the heading stands in.
    bikes_[0].splinePos.forward = Vec3();
    EXPECT_NEAR(Crowd::TrackSide(bikes_[0]).z, 1.0f, 1e-6f);
}

// A stunt excites the crowd: the wheelie and the stoppie flags, and the
// body's power slide once the back wheel has spun up in full.
TEST_F(BikeSoundRace, AStuntOfTheBikeOrOfItsBodyRaisesTheExcitement) {
    // A slide counts only together with a spin of 1: neither half the spin nor full spin without a
    // slide is enough.
    struct Row {
        const char* what;
        u8 wheelie;
        u32 sliding;
        f32 spin;
        bool excited;
    } rows[] = {{"riding", 0, 0, 0.0f, false},
                {"a wheelie", 1, 0, 0.0f, true},
                {"a power slide spun up in full", 0, 1, 1.0f, true},
                {"a power slide half spun", 0, 1, 0.5f, false},
                {"spun up without a slide", 0, 0, 1.0f, false}};
    for (const Row& r : rows) {
        Bike& b = bikes_[0];
        b.wheelie = r.wheelie;
        b.body->powerSliding = r.sliding;
        b.body->wheels[BikeBody::kBack].spinAmount = r.spin;
        EXPECT_EQ(Crowd::ShowsStunt(b), r.excited) << r.what;
        // Starts every row afresh, so the excitement gained in one row cannot carry over to the
        // next. The 40 updates then give it time to climb past 4, or to show that it does not.
        Crowd::Reset();
        for (i32 i = 0; i < 40; ++i) {
            ++RaceClock::frame;
            Crowd::Update();
        }
        // The leader's target is 3.75 without a stunt.
        if (r.excited) {
            EXPECT_GT(Crowd::Excitement(), 4.0f) << r.what;
        } else {
            EXPECT_LE(Crowd::Excitement(), 3.75f) << r.what;
        }
    }
    bikes_[0].wheelie = 0;
    bikes_[0].body->powerSliding = 0;
    bikes_[0].body->wheels[BikeBody::kBack].spinAmount = 0.0f;
}

// With the cheat on, the tannoy and the background are gone but the grid still revs, with another
// sample. Phase 3 is used because the grid's revving is heard before the start.
TEST_F(BikeSoundRace, TheCheatRemovesTheCrowdAndRevsTheGridWithItsOwnSamples) {
    TweakRegistry::Find("cheats/render/brringadingding")->Set(0.0f, "on", "on");
    RaceClock::phase = 3;
    Crowd::Reset();
    for (i32 i = 0; i < 6; ++i) Crowd::Update();
    EXPECT_EQ(Crowd::OwnedVoice("tannoy0"), nullptr);
    EXPECT_EQ(Crowd::OwnedVoice("background1"), nullptr);
    ASSERT_NE(Crowd::OwnedVoice("grid0"), nullptr);
    EXPECT_EQ(Crowd::OwnedVoice("grid0")->sampleId.Get(), u32(kSampleBrringRevs));
    TweakRegistry::Find("cheats/render/brringadingding")->Set(0.0f, "off", "off");
    // Another reset and six updates, so that the grid's voice is started again and its sample
    // chosen with the cheat off.
    Crowd::Reset();
    for (i32 i = 0; i < 6; ++i) Crowd::Update();
    ASSERT_NE(Crowd::OwnedVoice("grid0"), nullptr);
    EXPECT_EQ(Crowd::OwnedVoice("grid0")->sampleId.Get(), u32(kSampleStartgrid1));
}

// The crowd reacts to changes of crashCount: a rise from 0 to 1 plays the gasps, and the return to
// 0 lifts the excitement by more than 1 in a single update. The ten updates before let it settle
// on a count of 0.
TEST_F(BikeSoundRace, TheCrowdGaspsAsTheFollowedBikeFallsAndCheersAfter) {
    bikes_[0].crowdLevel[0] = 200;
    bikes_[0].crowdLevel[1] = 100;
    Crowd::Reset();
    for (i32 i = 0; i < 10; ++i) {
        ++RaceClock::frame;
        Crowd::Update();
    }
    // Counts the voices now playing the gasp and not merely whether there is one, since both sides
    // must gasp.
    auto gasps = [] {
        i32 n = 0;
        for (u32 v = 0; v < Sound::kVoiceCount; ++v) {
            const Voice* voice = Sound::GetVoice(v);
            n += voice->state.Get() == kVoicePlaying && voice->sampleId.Get() == kSampleCrowdGasp ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(gasps(), 0);
    bikes_[0].crashCount = 1;
    ++RaceClock::frame;
    Crowd::Update();
    EXPECT_EQ(gasps(), 2);  // one a side
    const f32 before = Crowd::Excitement();
    bikes_[0].crashCount = 0;
    ++RaceClock::frame;
    Crowd::Update();
    EXPECT_GT(Crowd::Excitement(), before + 1.0f);
}

// The helicopter depends on the camera kind and the rain on the weather, independently: the third
// row has both and the last has neither.
TEST_F(BikeSoundRace, TheHelicopterFlysUnderItsCameraAndRainFallsInTheRain) {
    struct Row {
        i32 kind;
        u32 weather;
        bool helicopter, rain;
    } rows[] = {{Camera::kHelicopter, kWeatherSunny, true, false},
                {Camera::kChase1, kWeatherRainy, false, true},
                {Camera::kHelicopter, kWeatherRainy, true, true},
                {Camera::kTrackside, kWeatherCloudy, false, false}};
    for (const Row& r : rows) {
        camera_.kind = r.kind;
        GameSettings::weather.index = r.weather;
        Crowd::Reset();
        for (i32 i = 0; i < 6; ++i) {
            ++RaceClock::frame;
            Crowd::Update();
        }
        EXPECT_EQ(Crowd::OwnedVoice("helicopter") != nullptr, r.helicopter) << r.kind;
        EXPECT_EQ(Crowd::OwnedVoice("rain") != nullptr, r.rain) << r.weather;
    }
    // The weather is a global setting, so it is put back for the tests that follow.
    GameSettings::weather.index = kWeatherSunny;
}

// Impacts: a knock on an object plays its sample, twice while its switch
// is on; a bike knock by its strength's size.
TEST_F(BikeSoundRace, ImpactsPlayTheirSamplesDoubledAsTheSwitchesSay) {
    // Bike knocks are sized by strength: 15 is medium and 25 large. With the smallest doubled size
    // at 2, the large one plays twice and the medium once. At strength 0.5 nothing plays, even
    // with the limit at 0, so a knock can be too weak to be heard at all.
    Steps(12);
    auto playing = [](u32 id) {
        i32 n = 0;
        for (u32 v = 0; v < Sound::kVoiceCount; ++v) {
            const Voice* voice = Sound::GetVoice(v);
            n += voice->state.Get() == kVoicePlaying && voice->sampleId.Get() == id ? 1 : 0;
        }
        return n;
    };
    struct Row {
        i32 kind;
        f32 strength;
        const char* doubleSwitch;
        const char* on;
        u32 id;
        i32 copies;
    } rows[] = {{3, 5.0f, "sound/collisions/double_cone_impacts", "on", kSampleRoadcone, 2},
                {4, 5.0f, "sound/collisions/double_barrel_impacts", "off", kSampleBarrel, 1},
                {7, 5.0f, "sound/collisions/double_checkpoint_impacts", "on", kSampleImpactConcreteMedium, 2},
                {2, 15.0f, "sound/collisions/double_min_size", "2", kSampleImpactMetalMedium, 1},
                {2, 25.0f, "sound/collisions/double_min_size", "2", kSampleImpactMetalLarge, 2},
                {2, 0.5f, "sound/collisions/double_min_size", "0", kSampleImpactMetalSmall, 0}};
    for (const Row& r : rows) {
        TweakRegistry::Find(r.doubleSwitch)->Set(0.0f, r.on, r.on);
        // Silences what earlier rows left playing, so that the count belongs to this row's knock.
        Sound::StopSounds(2);
        bikes_[0].collisionKind = r.kind;
        bikes_[0].collisionStrength = r.strength;
        Steps(1);
        // A kind of -1 means no collision. Without this the same knock would still be set when the
        // next steps run.
        bikes_[0].collisionKind = -1;
        bikes_[0].collisionStrength = 0.0f;
        EXPECT_EQ(playing(r.id), r.copies) << r.kind << " " << r.strength;
    }
    TweakRegistry::Find("sound/collisions/double_barrel_impacts")->Set(0.0f, "on", "on");
    TweakRegistry::Find("sound/collisions/double_min_size")->Set(0.0f, "0", "0");
}

// The lights' one-shot keeps time with the start: its play position is
// (step x pitch + 240) x rate / 60 frames, side 0 at pitch 0.9, side 1 at 1.
TEST_F(BikeSoundRace, TheGridsOneShotKeepsTimeWithTheStart) {
    // At pitch 1 the position reaches 240 x 183.75 = 44100 at step 0, which is the sample's full
    // length, so the sound ends as the race starts.
    RaceClock::phase = 5;
    RaceClock::frame = -180;
    Crowd::Reset();
    for (i32 i = 0; i < 10; ++i) {
        ++RaceClock::frame;
        Crowd::Update();
    }
    for (i32 k = 0; k < 2; ++k) {
        Voice* shot = Crowd::OwnedVoice(k == 0 ? "gridshot0" : "gridshot1");
        ASSERT_NE(shot, nullptr) << k;
        EXPECT_EQ(shot->sampleId.Get(), u32(kSampleStartgrid2));
        const f32 pitch = k == 0 ? 0.9f : 1.0f;
        // After ten updates the frame is -170. Side 0 is then at (-153 + 240) x 183.75 = 15986.25
        // and side 1 at (-170 + 240) x 183.75 = 12862.5. The tolerance is one sample frame.
        EXPECT_NEAR(shot->position.Get(), (f32(RaceClock::frame) * pitch + 240.0f) * 11025.0f / 60.0f, 1.0f) << k;
    }
}

}  // namespace bike_sound_test
