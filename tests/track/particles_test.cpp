// Particles: the ring of slots (retiring by age, eight draws of cooling,
// release, a full ring), the clock jump, density and the carry of counts,
// which types a race has by weather and cameras, and the emitter rules.
#include <gtest/gtest.h>

#include <vector>

#include "core/tweak/tweak_var.h"
#include "graphics/device_vars.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "tests/support/tweak_values_guard.h"
#include "track/effects/particles.h"

using Particles::BikeView;
using Particles::EmitterSample;
using Particles::Ring;

namespace {

// The variable is looked up by its registry path, and the cast gives null when the name is missing
// or belongs to a variable of another type. The ASSERT leaves only this helper, so a caller goes
// on with the old camera count after a failure.
void SetCameras(i32 n) {
    auto* v = dynamic_cast<TweakInt*>(TweakRegistry::Find("camera/num_cameras"));
    ASSERT_NE(v, nullptr);
    v->Set(n);
}

// A race's particles loaded in the weather with that many cameras.
class ParticleRace {
public:
    // Weather, camera count and density are set before Load, because the slot counts the tests
    // read afterwards depend on them. The clock starts at frame 100, which leaves room for the
    // jump test to step forward to 101 and back to 90.
    ParticleRace(i32 weather, i32 cameras, i32 density = 100) {
        GameSettings::weather.Set(u32(weather));
        SetCameras(cameras);
        Particles::density.Set(density);
        Dx::gouraudAlpha.Set(true);
        RaceClock::frame = 100;
        Particles::Load();
    }
    // Unload runs in the destructor body, before guard_ is destroyed, so the particles go while
    // this race's settings still hold. The clock is put to 0, not to the value it had before the
    // race.
    ~ParticleRace() {
        Particles::Unload();
        RaceClock::frame = 0;
    }

private:
    // As a member, the guard is built before the constructor body makes its first Set and is
    // destroyed after the destructor body has finished, so it spans the whole life of the race.
    TestSupport::TweakValuesGuard guard_{"particles/", "camera/", "game/", "dx/"};
};

// Samples with the rate on one emitter.
std::vector<EmitterSample> OneEmitter(i32 emitter, f32 rate) {
    // SpawnForTest takes a bare pointer, so the vector holds kEmitters samples even though one has
    // a rate; the others keep their default values.
    std::vector<EmitterSample> s(Particles::kEmitters);
    s[size_t(emitter)].rate = rate;
    return s;
}

}  // namespace

TEST(ParticleRing, RetireCoolReleaseAndAFullRing) {
    std::vector<i32> births(8, -1);
    Ring r;
    // The ring owns slots 10 to 17, since end is one past the last. Equal cursors mean it is
    // empty, which is why it can never be filled completely.
    r.first = 10;
    r.end = 18;
    r.coolStart = r.liveStart = r.head = 10;
    r.births = births.data();
    EXPECT_EQ(r.Reserve(3, 50), 3);
    EXPECT_EQ(r.Live(), 3);
    // Born at 50 with a duration of 30: at 79 the age is 29 and the particles stay, at 80 the age
    // equals the duration and they retire.
    r.Retire(50 + 29, 30);
    EXPECT_EQ(r.Live(), 3) << "younger than the duration";
    r.Retire(50 + 30, 30);
    EXPECT_EQ(r.Live(), 0);
    for (int draw = 1; draw <= 8; ++draw) {
        // Release comes before Cool, so on pass n it sees only n - 1 cooled draws. The eighth pass
        // still finds seven and holds the slots; the Release after the loop is the first to see
        // eight.
        r.Release();
        EXPECT_EQ(r.coolStart, 10) << "still cooling before draw " << draw;
        r.Cool();
    }
    r.Release();
    EXPECT_EQ(r.coolStart, 13) << "released eight draws after retiring";
    // With coolStart at 13 and head at 13 the ring is empty again. A request for 20 gets slots 13
    // to 17 and then 10 and 11, seven in all, and head stops at 12, just short of coolStart.
    EXPECT_EQ(r.Reserve(20, 90), 7) << "one slot always stays empty";
    EXPECT_EQ(r.Free(), 0);
    EXPECT_EQ(r.head, 12) << "wrapped from the end back to the first";
}

TEST(Particles, TypesByWeatherAndCameras) {
    const struct {
        i32 weather, cameras;
        bool enabled, spray, dust;
    } kCases[] = {
        {GameSettings::kWeatherSunny, 1, true, false, true},
        {GameSettings::kWeatherCloudy, 1, true, false, true},
        {GameSettings::kWeatherRainy, 1, true, true, false},
        {GameSettings::kWeatherSunny, 2, false, false, false},
        {GameSettings::kWeatherRainy, 4, false, false, false},
    };
    for (const auto& c : kCases) {
        // The race lives for one pass of the loop, so its particles are unloaded before the next
        // case loads its own.
        ParticleRace race(c.weather, c.cameras);
        EXPECT_EQ(Particles::Enabled(), c.enabled) << c.weather << " " << c.cameras;
        EXPECT_EQ(Particles::Slots(Particles::kSpray) > 0, c.spray);
        EXPECT_EQ(Particles::Slots(Particles::kDust) > 0, c.dust);
        // These are the full counts, as the race is built with the default density of 100; the
        // density test expects half as many grass slots at 50.
        EXPECT_EQ(Particles::Slots(Particles::kGrass), c.enabled ? 256 : 0);
        EXPECT_EQ(Particles::Slots(Particles::kSpark), c.enabled ? 64 : 0);
    }
}

TEST(Particles, DensityHalvesSlotsAndCountsWithTheCarry) {
    ParticleRace race(GameSettings::kWeatherSunny, 1, 50);
    EXPECT_EQ(Particles::Slots(Particles::kGrass), 128);
    EXPECT_EQ(Particles::Slots(Particles::kSmoke), 64);
    // A rate of 1.5 at density 50 adds 0.75 a step, and the fraction is carried: 0.75 gives 0, 1.5
    // gives 1 and leaves 0.5, 1.25 gives 1 and leaves 0.25, 1.0 gives 1 and leaves nothing, and
    // then the pattern repeats.
    const i32 kExpected[] = {0, 1, 1, 1, 0, 1};  // 0.75 a step
    for (i32 step = 0; step < 6; ++step) {
        std::vector<EmitterSample> s = OneEmitter(3, 1.5f);
        EXPECT_EQ(Particles::SpawnForTest(Particles::kGrass, s.data(), 100 + step), kExpected[step]) << step;
    }
}

TEST(Particles, AFullRingDropsTheLaterEmittersAndAClockJumpClearsIt) {
    ParticleRace race(GameSettings::kWeatherSunny, 1);
    std::vector<EmitterSample> s(Particles::kEmitters);
    s[0].rate = 100.0f;
    s[1].rate = 100.0f;
    // The two emitters ask for 200 together, but smoke has 128 slots at full density and one stays
    // empty, so 127 are placed.
    EXPECT_EQ(Particles::SpawnForTest(Particles::kSmoke, s.data(), 100), 127);
    EXPECT_EQ(Particles::LiveCount(Particles::kSmoke), 127);
    std::vector<EmitterSample> more = OneEmitter(0, 5.0f);
    EXPECT_EQ(Particles::SpawnForTest(Particles::kSmoke, more.data(), 101), 0) << "nothing is overwritten";
    // One frame forward from the 100 at load is normal running, so Update must keep the particles.
    // Only the step back from 101 to 90 counts as a jump and empties the ring.
    RaceClock::frame = 101;
    Particles::Update();
    EXPECT_EQ(Particles::LiveCount(Particles::kSmoke), 127);
    RaceClock::frame = 90;  // a replay seeks backwards
    Particles::Update();
    EXPECT_EQ(Particles::LiveCount(Particles::kSmoke), 0);
}

TEST(ParticleEmitters, GrassSourcesAndLift) {
    BikeView b;
    b.displacement = Vec3(0, 0, 0.5f);
    const struct {
        const char* what;
        bool front, rear;
        f32 spin, slide;
        i32 bodyMaterial;
        i32 source;  // 0 front, 1 rear, 2 body, -1 none
    } kCases[] = {
        {"spinning rear first", true, true, 0.5f, 0, 0, 1},
        {"front before a rolling rear", true, true, 0.0f, 0, 0, 0},
        {"rear alone", false, true, 0.0f, 0, 0, 1},
        {"the body sliding on grass", false, false, 0.0f, 1.0f, 4, 2},
        {"the body sliding on the road", false, false, 0.0f, 1.0f, 1, -1},
        {"nothing", false, false, 0.0f, 0, 4, -1},
    };
    // The three points differ, so the position of the sample tells which source the rule chose.
    b.wheelPoint[0] = Vec3(0, 0, 1);
    b.wheelPoint[1] = Vec3(0, 0, -1);
    b.groundPoint = Vec3(0, -1, 0);
    for (const auto& c : kCases) {
        b.wheelContact[0] = c.front;
        b.wheelContact[1] = c.rear;
        // Both wheels stand on the wanted material in every case, so the contact flags alone
        // decide whether a wheel can be the source. For the body, the slide and its own material
        // decide.
        b.wheelMaterial[0] = b.wheelMaterial[1] = 4;
        b.spin = c.spin;
        b.groundSlide = c.slide;
        b.groundMaterial = c.bodyMaterial;
        EmitterSample s;
        Particles::GrassRule(b, 4, &s);
        // A source of -1 also falls through to groundPoint here, which does no harm because the
        // position is compared only when a source is expected.
        const Vec3 expected = c.source == 0 ? b.wheelPoint[0] : c.source == 1 ? b.wheelPoint[1] : b.groundPoint;
        EXPECT_EQ(s.rate > 0.0f, c.source >= 0) << c.what;
        if (c.source >= 0) {
            EXPECT_TRUE(Vec3::NearlyEqual(s.position, expected)) << c.what;
        }
        if (c.source == 2) {
            EXPECT_FLOAT_EQ(s.rate, 1.5f) << c.what;
        }
    }
    EmitterSample gravel;
    Particles::GrassRule(b, 7, &gravel);
    EXPECT_EQ(gravel.rate, 0.0f) << "grass is not gravel";
}

TEST(ParticleEmitters, SmokeThresholdsAndTheBackfire) {
    TestSupport::TweakValuesGuard guard{"particles/"};
    BikeView b;
    b.revCeiling = 16000;
    b.throttle = 1.0f;
    b.exhaustCount = 1;
    b.exhaustPoint = Vec3(0, 1, -1);
    const struct {
        const char* what;
        bool twoStroke;
        f32 revs;
        bool backfire;
        i32 exhausts;
        bool smokes;
    } kCases[] = {
        {"two-stroke over its threshold", true, 13900, false, 1, true},
        {"two-stroke under", true, 13700, false, 1, false},
        {"four-stroke over its lower threshold", false, 13000, false, 1, true},
        {"four-stroke under", false, 12900, false, 1, false},
        {"no exhaust, over", true, 15000, false, 0, false},
        {"backfire", false, 1000, true, 1, true},
        {"backfire without an exhaust", false, 1000, true, 0, false},
    };
    // The revs bracket each threshold for a ceiling of 16000: between 13700 and 13900 for a
    // two-stroke, between 12900 and 13000 for a four-stroke. The backfire rows run at 1000, far
    // below both, so only the backfire can make them smoke.
    for (const auto& c : kCases) {
        b.twoStroke = c.twoStroke;
        b.revs = c.revs;
        b.backfire = c.backfire;
        b.exhaustCount = c.exhausts;
        // Above half the ceiling the speed share outweighs the random one,
        // so the sign of the rate does not depend on the draw.
        b.displaySpeed = 0.6f * b.revCeiling;
        // A fresh sample for each case keeps a rate from the case before out of the check.
        EmitterSample s;
        Particles::SmokeRule(b, 100, 0, &s);
        EXPECT_EQ(s.rate > 0.0f, c.smokes) << c.what;
        if (c.backfire && c.smokes) {
            EXPECT_FLOAT_EQ(s.shade, 0.9f);
        }
    }
}

TEST(ParticleEmitters, TheSparkGateIsTheSameForABikeAndFrame) {
    i32 passed = 0;
    for (i32 frame = 0; frame < 400; ++frame) {
        const bool a = Particles::SparkGate(3, frame);
        // The second call with the same bike and frame must agree, so the gate cannot draw from a
        // sequence that moves on with each call.
        EXPECT_EQ(a, Particles::SparkGate(3, frame));
        passed += a ? 1 : 0;
    }
    // The gate should open on more than a tenth and fewer than half of the 400 frames. As the
    // answer depends on bike and frame alone, the count is the same on each run.
    EXPECT_GT(passed, 40);
    EXPECT_LT(passed, 200);
}

TEST(ParticleEmitters, SparksNeedALongCrashOrAHardLeanOnTheRoad) {
    TestSupport::TweakValuesGuard guard{"particles/"};
    BikeView b;
    b.displacement = Vec3(0, 0, 1.0f);
    b.groundSlide = 1.0f;
    b.groundMaterial = 1;
    // Searching for a frame where the gate is open keeps a closed gate from being the reason for a
    // zero rate below. The search has no upper limit and relies on the gate opening at some frame.
    i32 frame = 0;
    while (!Particles::SparkGate(0, frame)) ++frame;
    EmitterSample early, late;
    // The crash must have lasted more than 30 steps: a timer of 30 gives no sparks and 31 gives
    // the full rate.
    b.crashTimer = 30;
    Particles::SparkRule(b, frame, &early);
    b.crashTimer = 31;
    Particles::SparkRule(b, frame, &late);
    EXPECT_EQ(early.rate, 0.0f);
    EXPECT_FLOAT_EQ(late.rate, 1.0f);
    // A new view leaves the crash timer and the body's slide at their defaults, so the lean is
    // tested apart from the crash.
    BikeView lean;
    lean.displacement = Vec3(0, 0, 1.0f);
    lean.wheelContact[0] = lean.wheelContact[1] = true;
    lean.wheelMaterial[0] = lean.wheelMaterial[1] = 1;
    lean.leanAngle = 56;
    EmitterSample s;
    Particles::SparkRule(lean, frame, &s);
    EXPECT_FLOAT_EQ(s.rate, 0.1f);
    // Only the rear wheel leaves the road material; contact and lean stay as they were, so the
    // material alone stops the sparks.
    lean.wheelMaterial[1] = 4;
    EmitterSample grass;
    Particles::SparkRule(lean, frame, &grass);
    EXPECT_EQ(grass.rate, 0.0f) << "both wheels on the road";
}

TEST(ParticleEmitters, SprayAndDustRules) {
    BikeView b;
    b.displacement = Vec3(0, 0, 0.5f);
    b.wheelContact[0] = b.wheelContact[1] = true;
    b.wheelMaterial[0] = b.wheelMaterial[1] = 1;
    b.spin = 0.5f;
    EmitterSample spray, dust;
    Particles::SprayRule(b, &spray);
    Particles::DustRule(b, &dust);
    EXPECT_FLOAT_EQ(spray.rate, 0.5f) << "the spinning rear wheel";
    // The shade grows with the spin: 0.333 * 0.5 + 1 = 1.1665.
    EXPECT_FLOAT_EQ(spray.shade, 0.333f * 0.5f + 1.0f);
    EXPECT_FLOAT_EQ(dust.rate, 0.5f);
    b.spin = 0;
    b.ghost = true;
    EmitterSample ghost;
    Particles::SprayRule(b, &ghost);
    EXPECT_EQ(ghost.rate, 0.0f) << "a ghost throws up no spray";
    // The ghost flag is cleared before the camera bike's is set, so each is tested alone.
    b.ghost = false;
    b.cameraBike = true;
    EmitterSample camera;
    Particles::SprayRule(b, &camera);
    EXPECT_EQ(camera.rate, 0.0f) << "the camera bike's front wheel on the road";
    Particles::RiderView r;
    // For the same movement of 0.1 at full ground contact, the rider's dust comes at twice the
    // rate of the grass: 0.2 against 0.1.
    r.displacement = Vec3(0.1f, 0, 0);
    r.groundAmount = 1.0f;
    r.groundMaterial = 4;
    EmitterSample riderDust, riderGrass;
    Particles::DustRiderRule(r, &riderDust);
    Particles::GrassRiderRule(r, 4, &riderGrass);
    EXPECT_FLOAT_EQ(riderDust.rate, 0.2f);
    EXPECT_FLOAT_EQ(riderGrass.rate, 0.1f);
}
