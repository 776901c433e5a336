// The weather's effects by their rules, without drawing: lightning's
// groups, level and thunder; the sun flare's angular visibility, switches
// and the frame the sun passes behind the eye; the second sun's point and
// clamp; the wet road's reflection strength; the rain drops' births,
// cuts and directions; the water trails' continuation, fading and holds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/tweak/owned_tweak.h"
#include "physics/collision_triangle.h"
#include "physics/tri_mesh_shape.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/camera.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "bike/bike_body.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "tests/support/tweak_values_guard.h"
#include "track/cheats.h"
#include "track/circuit_table.h"
#include "track/drawing/track_view.h"
#include "track/effects/droplets.h"
#include "track/effects/particles.h"
#include "track/effects/lightning.h"
#include "track/effects/reflections.h"
#include "track/effects/sun2.h"
#include "track/effects/sun_flare.h"
#include "track/effects/water_trails.h"

namespace weather_effects_test {

// The effects keep their state in globals that outlive a test, so TearDown sets each one back to
// its defaults. The guard is a member: it is built before SetUp runs and goes only after TearDown.
class WeatherEffects : public ::testing::Test {
protected:
    TestSupport::TweakValuesGuard guard_{"display/", "game/", "camera/", "cheats/", "sun", "watertrail/",
                                         "track/sun", "dx/"};
    // Sets a tweak by its path, whether it holds an integer or an enum. A path that is neither is
    // passed over silently, so a mistyped one shows up only in the checks that follow.
    static void SetInt(const char* path, i32 v) {
        OwnedTweak var(path);
        if (TweakInt* i = var.IntVar()) i->Set(v);
        else if (TweakEnum* e = var.Enum()) e->Set(u32(v));
    }
    // The first row with (or without) lightning.
    static i32 RowWithLightning(bool flag) {
        // Rows may be null and are skipped. When no row fits, the result is -1, which callers must
        // not use as a track.
        for (i32 i = 0; i < CircuitTable::kRows; ++i) {
            const CircuitRow* row = CircuitTable::Row(i);
            if (row && (row->lightning != 0) == flag) return i;
        }
        return -1;
    }
    void TearDown() override {
        Lightning::state = Lightning::State{};
        for (auto& v : SunFlare::views) v = SunFlare::SunView{};
        Droplets::state = Droplets::State{};
        WaterTrails::state = WaterTrails::State{};
    }
};

// ---- Lightning ----

TEST_F(WeatherEffects, LightningNeedsRainAndTheCircuitsFlag) {
    const i32 flagged = RowWithLightning(true), plain = RowWithLightning(false);
    ASSERT_GE(flagged, 0);
    ASSERT_GE(plain, 0);
    struct Case {
        i32 row, weather;
        bool enabled;
    };
    // Only weather 2 on a flagged row turns lightning on. Each of the other cases breaks one of
    // the two conditions.
    for (const Case& c : {Case{flagged, 2, true}, Case{flagged, 0, false}, Case{flagged, 1, false},
                          Case{plain, 2, false}}) {
        SetInt("game/track", c.row);
        SetInt("game/weather", c.weather);
        SetInt("display/lightning/force", 200);
        // Load works out `enabled` from the settings, so it has to come after they are set.
        Lightning::Load();
        EXPECT_EQ(Lightning::state.enabled != 0, c.enabled) << c.row << " " << c.weather;
        // Without a bike there is no cover to take off, so the forced level of 200 comes back
        // whole. A disabled circuit gives 0 even though the level is forced.
        EXPECT_EQ(Lightning::FlashLevel(nullptr), c.enabled ? 200 : 0);
        // Many steps never flash a disabled circuit.
        for (i32 f = 0; f < 2000 && !c.enabled; ++f) {
            Lightning::Step(f, c.row);
            ASSERT_EQ(Lightning::state.level, 0);
        }
    }
}

TEST_F(WeatherEffects, ForceAndTheCoverScaleTheFlash) {
    SetInt("game/track", RowWithLightning(true));
    SetInt("game/weather", 2);
    SetInt("display/lightning/force", 255);
    Lightning::Load();
    Bike bike;
    for (f32 s : {0.0f, 40.0f, 128.0f, 255.0f}) {
        bike.splinePos.channelC = s;
        // The cover is subtracted from the forced level: 255 - 40 = 215, and full cover of 255
        // leaves 0.
        EXPECT_EQ(Lightning::FlashLevel(&bike), i32(255.0f - s)) << s;
    }
}

// Step is fed the same frame numbers in two runs, each begun with Load, and the levels must match
// frame by frame. Anything random must therefore follow from the frame and the state that Load
// sets up.
TEST_F(WeatherEffects, TheSameFramesGiveTheSameLightning) {
    const i32 row = RowWithLightning(true);
    SetInt("game/track", row);
    SetInt("game/weather", 2);
    SetInt("display/lightning/group_freq", 4000);
    auto run = [&](std::vector<i32>* levels, i32* groups, i32* thunders, i32* maxGroup) {
        Lightning::Load();
        i32 flashesInGroup = 0;
        // The thunder delay is drawn at most once a group.
        i32 delaysDrawn = 0;
        u8 scheduled = 0;
        for (i32 f = 0; f < 6000; ++f) {
            // The count from before the step is what tells the events apart: a rise from 0 is a
            // new group, and a fall is a flash used up.
            const i32 before = Lightning::state.flashesLeft;
            const Lightning::StepReport r = Lightning::Step(f, row);
            if (before == 0 && Lightning::state.flashesLeft > 0) {
                ++*groups;
                EXPECT_GE(Lightning::state.flashesLeft, 3);
                EXPECT_LE(Lightning::state.flashesLeft, 10);
                flashesInGroup = 0;
                delaysDrawn = 0;
            }
            if (Lightning::state.flashesLeft < before) ++flashesInGroup;
            *maxGroup = std::max(*maxGroup, flashesInGroup);
            // A step reports either no thunder or two sounds at once, with ids from 10 to 12.
            if (r.thunderCount) {
                ++*thunders;
                EXPECT_EQ(r.thunderCount, 2);
                for (u32 id : r.thunder) EXPECT_TRUE(id >= 10 && id <= 12);
            }
            // Counts the change from unscheduled to scheduled, not the steps spent waiting, so one
            // long delay is still one draw.
            if (!scheduled && Lightning::state.thunderScheduled) ++delaysDrawn;
            scheduled = Lightning::state.thunderScheduled;
            EXPECT_LE(delaysDrawn, 1);
            levels->push_back(Lightning::state.level);
        }
    };
    std::vector<i32> a, b;
    i32 groups = 0, thunders = 0, maxGroup = 0, g2 = 0, t2 = 0, m2 = 0;
    run(&a, &groups, &thunders, &maxGroup);
    run(&b, &g2, &t2, &m2);
    EXPECT_EQ(a, b);
    EXPECT_GT(groups, 3);
    EXPECT_GT(thunders, 0);
    // A group may pass without thunder but never brings more than one, so there cannot be more
    // thunders than groups.
    EXPECT_LE(thunders, groups);
    EXPECT_LE(maxGroup, 10);
    EXPECT_GT(*std::max_element(a.begin(), a.end()), 127);
}

// ---- Sun flare ----

TEST_F(WeatherEffects, AngularVisibilityReadsTheCellsOfEachQuarter) {
    // The inner and the outer ring of cells give half the result each, which is why the inner ring
    // alone yields 0.5. At angle 0 the inner part lies halfway between cells 9 and 10, so both
    // must be open for its full half. An angle of 2 pi more must read the same cells.
    constexpr f32 kPi = 3.14159265f;
    struct Case {
        const char* what;
        f32 angle;
        std::vector<i32> open;  // cells at 1, the rest at 0
        f32 want;
    };
    const Case cases[] = {
        {"right, inner and outer at the start", -kPi / 4, {9, 12}, 1.0f},
        {"right, middle: inner halfway, outer at 14", 0.0f, {9, 10, 14}, 1.0f},
        {"up quarter at its start", kPi / 4, {10, 15}, 1.0f},
        {"down quarter at its start", -3 * kPi / 4, {5, 0}, 1.0f},
        {"left quarter, past pi wraps", 3 * kPi / 4 + 2 * kPi, {6, 3}, 1.0f},
        {"left quarter, negative side", -kPi + 0.001f, {5, 0, 1, 6}, 1.0f},
        {"everything closed", 1.0f, {}, 0.0f},
        {"only the inner ring", 0.0f, {9, 10}, 0.5f},
    };
    for (const Case& c : cases) {
        // A new view for each case starts with its cells at 0, so only the listed ones are open.
        SunFlare::SunView v;
        for (i32 k : c.open) v.visibility[k] = 1.0f;
        EXPECT_NEAR(SunFlare::AngularVisibility(c.angle, v), c.want, 0.01f) << c.what;
    }
    SunFlare::SunView all;
    for (i32 k = 0; k < 16; ++k) all.visibility[k] = 1.0f;
    // From -7 to 7 is more than two full turns, which crosses each quarter's border and wraps on
    // both sides. With all cells open the weights must add up to 1 at any angle.
    for (f32 a = -7.0f; a < 7.0f; a += 0.37f) EXPECT_FLOAT_EQ(SunFlare::AngularVisibility(a, all), 1.0f);
}

// The argument says whether the cheats are to count: with true a picture cheat turns the flare
// off, with false it is ignored. Two cameras turn it off even with false.
TEST_F(WeatherEffects, SplitScreenAndCheatsStopTheFlare) {
    SetInt("camera/num_cameras", 1);
    EXPECT_TRUE(SunFlare::Enabled(true));
    SetInt("camera/num_cameras", 2);
    EXPECT_FALSE(SunFlare::Enabled(false));
    TrackView view;
    f32 v1 = 0.3f, v2 = 0.7f;
    i32 r = 10, g = 20, b = 30;
    // The first view is given a fully visible sun, so the values left unchanged below are due to
    // the split screen and not to a hidden sun.
    SunFlare::views[0].average = 1.0f;
    SunFlare::ForCamera(view, 0.5f, &v1, &v2, &r, &g, &b);
    EXPECT_EQ(v1, 0.3f);
    EXPECT_EQ(v2, 0.7f);
    // Packs the three colours into one number, 10 + 20 * 100 + 30 * 10000 = 302010, so one
    // comparison covers all of them.
    EXPECT_EQ(r + g * 100 + b * 10000, 10 + 2000 + 300000);
    SetInt("camera/num_cameras", 1);
    using namespace Cheats;
    for (Cheat c : {kSketch, kPopVideo, kEdged, kEmboss, kGrowColor, kKillColor, kMosaic, kKalidescope}) {
        // One cheat is on at a time and goes off again before the next, so each is shown to be
        // enough by itself.
        render[c].Set(true);
        EXPECT_FALSE(SunFlare::Enabled(true)) << kNames[c];
        EXPECT_TRUE(SunFlare::Enabled(false)) << kNames[c];
        render[c].Set(false);
    }
    // Wireframe is the cheat that parts the two effects: the flare stays on, while the second sun
    // goes.
    render[kWireframe].Set(true);
    EXPECT_TRUE(SunFlare::Enabled(true));
    EXPECT_FALSE(Sun2::Enabled(true));
    render[kWireframe].Set(false);
}

TEST_F(WeatherEffects, NoOpenCellMeansNothingToDraw) {
    // The frame the sun passes behind the eye: every cell is 0 while the
    // visible flag still holds; the offset would divide by a zero sum.
    SunFlare::SunView v;
    v.visible = 1;
    f32 ox = 1, oy = 1, average = 1;
    // False tells the caller to draw nothing. The average is still written as 0, and the offsets
    // must be finite numbers even then.
    EXPECT_FALSE(SunFlare::CellOffset(v, &ox, &oy, &average));
    EXPECT_EQ(average, 0.0f);
    EXPECT_TRUE(std::isfinite(ox) && std::isfinite(oy));
    // Open cells on the right pull the glow towards them.
    for (i32 k = 12; k < 16; ++k) v.visibility[k] = 1.0f;
    ASSERT_TRUE(SunFlare::CellOffset(v, &ox, &oy, &average));
    EXPECT_GT(ox, 0.0f);
    EXPECT_NEAR(oy, 0.0f, 1e-6f);
    // Four of the sixteen cells are open, and 4 / 16 = 0.25. They lie evenly above and below the
    // middle, so the vertical offset cancels out.
    EXPECT_FLOAT_EQ(average, 0.25f);
}

// ---- Second sun ----

TEST_F(WeatherEffects, ClampToViewPullsPointsIntoTheView) {
    // The view is x and y from -1 to 1 and z from 0 to 1. A point outside is drawn along the line
    // to (0, 0, 1) until it fits: (2, 0, 0.5) is halved to x 1, and its z goes half the way to 1,
    // giving 0.75. A point beyond z 1 ends at (0, 0, 1) itself, and one inside stays.
    struct Case {
        Vec3 in, want;
    };
    const Case cases[] = {
        {Vec3(0.5f, 0.5f, 0.5f), Vec3(0.5f, 0.5f, 0.5f)},
        {Vec3(0.2f, 0.1f, 2.0f), Vec3(0.0f, 0.0f, 1.0f)},
        {Vec3(2.0f, 0.0f, 0.5f), Vec3(1.0f, 0.0f, 0.75f)},
        {Vec3(-4.0f, 1.0f, 1.0f), Vec3(-1.0f, 0.25f, 1.0f)},
        {Vec3(0.0f, -2.0f, 0.0f), Vec3(0.0f, -1.0f, 0.5f)},
        {Vec3(1.0f, 3.0f, -1.0f), Vec3(1.0f / 3.0f, 1.0f, 1.0f / 3.0f)},
    };
    for (const Case& c : cases) {
        Vec3 p = c.in;
        Sun2::ClampToView(&p);
        EXPECT_NEAR(p.x, c.want.x, 1e-5f) << c.in.x << "," << c.in.y << "," << c.in.z;
        EXPECT_NEAR(p.y, c.want.y, 1e-5f) << c.in.x << "," << c.in.y << "," << c.in.z;
        EXPECT_NEAR(p.z, c.want.z, 1e-5f) << c.in.x << "," << c.in.y << "," << c.in.z;
        EXPECT_TRUE(p.x >= -1.0f && p.x <= 1.0f && p.y >= -1.0f && p.y <= 1.0f && p.z >= 0.0f && p.z <= 1.0f);
    }
}

TEST_F(WeatherEffects, TheArcHoldsItsEnds) {
    // Both ends belong to the arc, so a value equal to start or end counts as inside.
    Sun2::start.Set(0.25f);
    Sun2::end.Set(0.5f);
    EXPECT_TRUE(Sun2::InArc(0.25f));
    EXPECT_TRUE(Sun2::InArc(0.5f));
    EXPECT_FALSE(Sun2::InArc(0.2499f));
    EXPECT_FALSE(Sun2::InArc(0.5001f));
}

TEST_F(WeatherEffects, ANarrowFieldOfViewNeverDividesByZero) {
    // With the centre at 1, d = fov - 1 + 1 is simply the field of view, which makes the cases
    // below easy to follow. The adjustment and the lift are 0 so that they add nothing to the
    // height.
    Sun2::fovCentre.Set(1.0f);
    Sun2::fovMod.Set(0.4f);
    Sun2::fovAdjust.Set(0.0f);
    Sun2::lift.Set(0.0f);
    // fov = centre - 1 makes d 0 after the +1; below it d is negative.
    for (f32 fov : {0.0f, 0.001f, 0.5f, 0.99f, 1.5f}) {
        const Vec3 p = Sun2::ComputePoint(fov);
        EXPECT_TRUE(std::isfinite(p.y)) << fov;
        EXPECT_GE(p.y, 0.0f) << fov;
    }
    // Between the limits the height is fovMod / d, here 0.4 / 0.5 = 0.8. At d = 0 it is set to 0
    // instead of divided, and a field of view of 1.5, wider than the centre, gives 0 too.
    EXPECT_NEAR(Sun2::ComputePoint(0.5f).y, 0.4f / 0.5f, 1e-5f);
    EXPECT_EQ(Sun2::ComputePoint(0.0f).y, 0.0f);
    EXPECT_EQ(Sun2::ComputePoint(1.5f).y, 0.0f);
}

// ---- Reflections ----

TEST_F(WeatherEffects, TheReflectionStrengthTable) {
    using Reflections::StrengthInputs;
    // Starts each case from the default inputs at height 0, which give full strength, and lets
    // `change` alter a few. A lower result is thus due to those inputs alone.
    auto with = [](auto change) {
        StrengthInputs in;
        in.height = 0.0f;
        change(in);
        return Reflections::Strength(in);
    };
    EXPECT_NEAR(with([](StrengthInputs&) {}), 1.0f, 1e-6f);
    // Before the lights the pitch factor is (1, 8): an offset of 1/8 kills it.
    EXPECT_EQ(with([](StrengthInputs& in) { in.started = false, in.horizon = 0.125f; }), 0.0f);
    // The sign of the offset does not count: 0.2 * 8 = 1.6 is past the limit, and the factor stops
    // at 0 instead of going negative.
    EXPECT_EQ(with([](StrengthInputs& in) { in.started = false, in.horizon = -0.2f; }), 0.0f);
    // Half the killing offset leaves half the strength: 1 - 8 * 0.0625 = 0.5.
    EXPECT_NEAR(with([](StrengthInputs& in) { in.started = false, in.horizon = 0.0625f; }), 0.5f, 1e-5f);
    // After the start the pitch weighs far less: the offset that gave 0 before now costs less than
    // a tenth.
    EXPECT_GT(with([](StrengthInputs& in) { in.horizon = 0.125f; }), 0.9f);
    // Looking along the track: channel A0 alone; against it: A1 alone; across both.
    EXPECT_NEAR(with([](StrengthInputs& in) { in.along = 1.0f, in.a0 = 51.0f, in.a1 = 0.0f; }), 0.2f, 1e-5f);
    // The channels run up to 255, so 102 / 255 = 0.4.
    EXPECT_NEAR(with([](StrengthInputs& in) { in.along = -1.0f, in.a0 = 0.0f, in.a1 = 102.0f; }), 0.4f, 1e-5f);
    // Seen from the side both channels apply and their parts multiply: 127.5 / 255 = 0.5 for each,
    // and 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(with([](StrengthInputs& in) { in.along = 0.0f, in.a0 = 127.5f, in.a1 = 127.5f; }), 0.25f, 1e-5f);
    // Full cover, a high camera, a steep roll: nothing.
    EXPECT_EQ(with([](StrengthInputs& in) { in.c = 255.0f; }), 0.0f);
    EXPECT_EQ(with([](StrengthInputs& in) { in.height = 3.0f; }), 0.0f);
    EXPECT_EQ(with([](StrengthInputs& in) { in.roll = 1.2f; }), 0.0f);
}

TEST_F(WeatherEffects, TheMirrorCheatTurnsTheRoll) {
    TrackView view;
    view.forward = Vec3(0, 0, 1);
    // The up vector is tilted by 0.2 radians about the view direction and keeps length 1, so the
    // expected roll is exactly that angle.
    view.up = Vec3(std::sin(0.2f), std::cos(0.2f), 0.0f);
    f32 roll = 0, horizon = 0, along = 0;
    Reflections::ViewAngles(view, &roll, &horizon, &along);
    // Only the size of the roll is fixed here. Its direction is settled by the comparison with the
    // mirrored view below, which must be the exact opposite.
    EXPECT_NEAR(std::fabs(roll), 0.2f, 1e-4f);
    const f32 plain = roll;
    Cheats::render[Cheats::kMirrorTrack].Set(true);
    Reflections::ViewAngles(view, &roll, &horizon, &along);
    Cheats::render[Cheats::kMirrorTrack].Set(false);
    EXPECT_NEAR(roll, -plain, 1e-6f);
}

// Reflections need weather 2 and at most two cameras. Load has to follow each change of the
// settings, because the case is judged on what it works out.
TEST_F(WeatherEffects, ReflectionsOnlyInTheRainWithFewViews) {
    SetInt("vmode/current/stencil_bits", 8);
    struct Case {
        i32 weather, cameras;
        bool on;
    };
    for (const Case& c : {Case{2, 1, true}, Case{2, 2, true}, Case{2, 3, false}, Case{0, 1, false}}) {
        SetInt("game/weather", c.weather);
        SetInt("camera/num_cameras", c.cameras);
        Reflections::Load();
        EXPECT_EQ(Reflections::Enabled(), c.on) << c.weather << " " << c.cameras;
        f32 s = 0;
        // Nothing is drawn in this test, so there is no picture to hand out even in the cases
        // where reflections are on.
        EXPECT_EQ(Reflections::Target(&s), nullptr);
    }
}

// Each bike is mirrored in the ground under its own probe point: over low
// ground, over a raised deck, over a gap and high in a jump.
TEST_F(WeatherEffects, EachBikeMirrorsInItsOwnGround) {
    std::vector<CollisionTriangle> triangles;
    // Splits a parallelogram into two triangles along its diagonal. The order of the edges sets
    // the side that faces up: (0, 0, 1) cross (1, 0, 0) is (0, 1, 0), and swapping them would turn
    // the ground over.
    auto quad = [&](const Vec3& p0, const Vec3& e1, const Vec3& e2) {
        CollisionTriangle a, b;
        ASSERT_TRUE(a.Build(p0, p0 + e1, p0 + e1 + e2));
        ASSERT_TRUE(b.Build(p0, p0 + e1 + e2, p0 + e2));
        a.flags = b.flags = 1;
        triangles.push_back(a);
        triangles.push_back(b);
    };
    // Low ground at y 0 over x -10..0, a deck at y 2 over x 0..10, both
    // facing up; nothing beyond x 10.
    for (i32 i = -10; i < 10; ++i) {
        for (i32 j = -10; j < 10; ++j) quad(Vec3(f32(i), i < 0 ? 0.0f : 2.0f, f32(j)), Vec3(0, 0, 1), Vec3(1, 0, 0));
    }
    TriMeshShape mesh;
    ASSERT_TRUE(mesh.Build(triangles.data(), i32(triangles.size()), 4));
    struct Case {
        Vec3 position;
        bool ground;
        f32 mirroredY;  // the bike's position mirrored in its ground
    };
    // The deck at y 2 mirrors a bike at 2.5 to 1.5, and the low ground mirrors 0.5 to -0.5. The
    // third bike is past the deck's edge, and the fourth is 5.5 above it, too far for the ground
    // to be found.
    for (const Case& c : {Case{Vec3(-5.0f, 0.5f, 0.0f), true, -0.5f}, Case{Vec3(5.0f, 2.5f, 0.0f), true, 1.5f},
                          Case{Vec3(15.0f, 2.5f, 0.0f), false, 0.0f}, Case{Vec3(5.0f, 7.5f, 0.0f), false, 0.0f}}) {
        Bike bike;
        bike.position = c.position;
        bike.forward = Vec3(0, 0, 1);
        bike.up = Vec3(0, 1, 0);
        // The probe lies a quarter unit below the bike and three quarters ahead of it, so near an
        // edge it can be over other ground than the bike's position.
        const Vec3 probe = Reflections::MirrorProbe(bike);
        EXPECT_NEAR(probe.y, c.position.y - 0.25f, 1e-5f);
        EXPECT_NEAR(probe.z, c.position.z + 0.75f, 1e-5f);
        Vec3 n;
        f32 d = 0.0f;
        ASSERT_EQ(Reflections::MirrorPlane(probe, &n, &d, &mesh), c.ground) << c.position.x << " " << c.position.y;
        // Without ground the plane was not found, so there is nothing to mirror in.
        if (!c.ground) continue;
        // The signed distance from the plane; going back twice that far along the normal gives the
        // mirror image. On the deck it is 0.5, and 2.5 - 2 * 0.5 = 1.5.
        const f32 side = Vec3::Dot(n, c.position) + d;
        EXPECT_NEAR(c.position.y - 2.0f * side * n.y, c.mirroredY, 1e-4f) << c.position.x;
    }
}

// ---- Droplets ----

class DropletsTest : public WeatherEffects {
protected:
    // Rain and a single camera are what Load needs to enable the drops, so both are set before it.
    // The reset afterwards comes from the base fixture's TearDown.
    void SetUp() override {
        SetInt("game/weather", 2);
        SetInt("camera/num_cameras", 1);
        Droplets::Load(false);
        ASSERT_TRUE(Droplets::state.enabled);
    }
    // A camera that looks along +z and moves at `speed`, where a negative speed means reversing.
    // The method hides the type of the same name, which is why the kinds are written with
    // ::Camera.
    Droplets::CameraInput Camera(i32 kind, f32 speed) {
        Droplets::CameraInput in;
        in.kind = kind;
        in.forward = Vec3(0, 0, 1);
        in.velocity = Vec3(0, 0, speed);
        in.position = position_;
        return in;
    }
    // Steps one camera and returns how many drops it has. The state is not cleared first, so drops
    // from an earlier run in the same test are still there.
    i32 Run(const Droplets::CameraInput& in, i32 steps) {
        // A change of kind between two steps is a cut and clears the drops, so the last kind is
        // set to match before the first step.
        Droplets::state.lastKind[0] = in.kind;
        for (i32 s = 0; s < steps; ++s) Droplets::Step(&in, 1, false);
        return Droplets::CountFor(0);
    }
    // Stays the same through a run whatever the velocity says, so the camera never seems to jump.
    Vec3 position_;
};

TEST_F(DropletsTest, NoRainNoSplitNoDrops) {
    for (i32 weather : {0, 1}) {
        SetInt("game/weather", weather);
        Droplets::Load(false);
        EXPECT_FALSE(Droplets::state.enabled);
    }
    SetInt("game/weather", 2);
    // Two cameras turn the drops off even in the rain.
    SetInt("camera/num_cameras", 2);
    Droplets::Load(false);
    EXPECT_FALSE(Droplets::state.enabled);
}

TEST_F(DropletsTest, BirthsFollowSpeedCoverAndDirection) {
    // The trackside set's base rate is high: drops come at a standstill.
    EXPECT_GT(Run(Camera(::Camera::kTrackside, 0.0f), 60), 0);
    Droplets::state = Droplets::State{};
    // A fresh state is disabled, so it has to be switched on by hand; otherwise the zero counts
    // below would prove nothing.
    Droplets::state.enabled = 1;
    // Reversing: no base rate, and the speed term is 0.
    EXPECT_EQ(Run(Camera(::Camera::kTrackside, -0.5f), 300), 0);
    // Under a roof none are born.
    Droplets::CameraInput covered = Camera(::Camera::kTrackside, 0.0f);
    covered.cover = 240.0f;
    EXPECT_EQ(Run(covered, 300), 0);
    // Kinds without a set have none.
    for (i32 kind : {5, 7, 8, 10, 19, 20, 21}) EXPECT_EQ(Run(Camera(kind, 1.0f), 100), 0) << kind;
}

// The drops draw from the effects' stream that the particles use: the
// same stream state gives the same drops, and births move it on.
TEST_F(DropletsTest, BirthsDrawFromTheParticlesStream) {
    Random& shared = Particles::SharedRandom();
    // The stream is shared with the particles, so its state is kept here and put back at the end
    // of the test.
    const Random saved = shared;
    shared.state = 77;
    const i32 first = Run(Camera(::Camera::kTrackside, 0.0f), 60);
    EXPECT_GT(first, 0);
    EXPECT_NE(shared.state, 77u) << "the births drew from the shared stream";
    const f32 x = Droplets::state.drops[0].x;
    Droplets::state = Droplets::State{};
    Droplets::state.enabled = 1;
    // Rewinding the stream to the same state must repeat the same births, down to the first drop's
    // place.
    shared.state = 77;
    EXPECT_EQ(Run(Camera(::Camera::kTrackside, 0.0f), 60), first);
    EXPECT_EQ(Droplets::state.drops[0].x, x);
    shared = saved;
}

TEST_F(DropletsTest, ACutClearsTheCamerasDrops) {
    Droplets::CameraInput in = Camera(::Camera::kTrackside, 0.0f);
    ASSERT_GT(Run(in, 120), 5);
    f32 ys[Droplets::kMax];
    // Notes the size of each drop of camera 0 as its mark, with -1 for a slot the camera does not
    // hold. After the cut a slot may be taken again, but the drop in it must have another size.
    for (i32 i = 0; i < Droplets::kMax; ++i) ys[i] = Droplets::state.drops[i].camera == 0 ? Droplets::state.drops[i].size : -1.0f;
    // The camera jumps: every old drop goes, splatter may bring new ones.
    in.position = in.position + Vec3(5, 0, 0);
    Droplets::Step(&in, 1, false);
    for (i32 i = 0; i < Droplets::kMax; ++i) {
        const Droplets::Droplet& d = Droplets::state.drops[i];
        if (ys[i] >= 0.0f && d.camera == 0) {
            EXPECT_NE(d.size, ys[i]) << i;
        }
        if (d.camera == 0) {
            // The drops on view after the cut have only just been born, so they have no sideways
            // speed yet.
            EXPECT_EQ(d.vx, 0.0f);
        }
    }
}

TEST_F(DropletsTest, DropsOfAKindWithoutASetHoldStill) {
    Droplets::CameraInput in = Camera(::Camera::kChase1, 1.0f);
    ASSERT_GT(Run(in, 400), 0);
    Droplets::CameraInput crash = Camera(::Camera::kCrash, 1.0f);
    // With the last kind already set to the crash kind, Step sees no change and keeps the chase
    // view's drops.
    Droplets::state.lastKind[0] = ::Camera::kCrash;
    // A kind change is a cut: take the drops over to the crash kind by hand.
    Droplets::Droplet before[Droplets::kMax];
    // Copies all the slots, so the places after the step can be compared exactly; a kind without a
    // set must not move the drops at all.
    for (i32 i = 0; i < Droplets::kMax; ++i) before[i] = Droplets::state.drops[i];
    Droplets::Step(&crash, 1, false);
    for (i32 i = 0; i < Droplets::kMax; ++i) {
        EXPECT_EQ(Droplets::state.drops[i].x, before[i].x);
        EXPECT_EQ(Droplets::state.drops[i].y, before[i].y);
    }
}

TEST_F(DropletsTest, AStillDropPointsDown) {
    Droplets::Droplet d;
    // The outputs start at 9, a value none of the checks accept, so Direction has to write all
    // three even for a drop at rest.
    f32 dx = 9, dy = 9, stretch = 9;
    for (bool refraction : {false, true}) {
        Droplets::Direction(d, Droplets::kNormal, refraction, &dx, &dy, &stretch);
        EXPECT_EQ(dx, 0.0f);
        EXPECT_EQ(dy, 1.0f);
        EXPECT_EQ(stretch, 1.0f);
    }
    // A speed of 3 and 4 parts has length 5, so the direction is (0.6, 0.8) however slow the drop
    // is.
    d.vx = 0.0003f;
    d.vy = 0.0004f;
    Droplets::Direction(d, Droplets::kNormal, true, &dx, &dy, &stretch);
    EXPECT_NEAR(dx, 0.6f, 1e-5f);
    EXPECT_NEAR(dy, 0.8f, 1e-5f);
    // 0.00000025 is the squared speed. The inner root gives 0.0005, the outer about 0.02236, and
    // times 7.33 plus 1 the stretch is about 1.164.
    EXPECT_NEAR(stretch, std::sqrt(std::sqrt(0.00000025f)) * 7.33f + 1.0f, 1e-4f);
}

// The visor plane in front of the rider: drop coordinates 0..1 across and
// down span half a unit across and a quarter unit down, from just above
// the eyes' height a tenth of a unit behind the bike's position.
TEST_F(DropletsTest, TheVisorPlaneSpansHalfAUnitAcrossAndAQuarterDown) {
    const Vec3 p(10.0f, 2.0f, -4.0f), f(0, 0, 1), u(0, 1, 0);
    const Render::AxisFrame frame = Droplets::VisorFrame(p, f, u);
    // The across axis is half a unit long and square to both the forward and the up vector.
    EXPECT_NEAR(Vec3::Length(frame.x), 0.5f, 1e-6f);
    EXPECT_NEAR(Vec3::Dot(frame.x, f), 0.0f, 1e-6f);
    EXPECT_NEAR(Vec3::Dot(frame.x, u), 0.0f, 1e-6f);
    EXPECT_EQ(frame.y, Vec3(0.0f, -0.25f, 0.0f));
    // The plane's middle: straight ahead of the bike's position, a tenth back.
    const Vec3 middle = frame.position + frame.x * 0.5f + frame.y * 0.5f;
    EXPECT_NEAR(middle.x, 10.0f, 1e-5f);
    // The top edge is 1.1875 above the bike's position and the middle lies half of the quarter
    // unit lower, at 3.0625.
    EXPECT_NEAR(middle.y, 2.0f + 1.1875f - 0.125f, 1e-5f);
    EXPECT_NEAR(middle.z, -4.1f, 1e-5f);
}

TEST_F(DropletsTest, TracksideDropsFadeByTheirScale) {
    struct Case {
        f32 k, alpha;
    };
    // The drops fade in between 0.9 and 1.25: at 1.075 they are halfway, (1.075 - 0.9) / 0.35 =
    // 0.5. Far larger scales fade out again, with half left at 15 and nothing from 25 on.
    for (const Case& c : {Case{0.5f, 0.0f}, Case{0.9f, 0.0f}, Case{1.075f, 0.5f}, Case{1.25f, 1.0f}, Case{3.0f, 1.0f},
                          Case{15.0f, 0.5f}, Case{25.0f, 0.0f}, Case{40.0f, 0.0f}}) {
        EXPECT_NEAR(Droplets::TracksideAlpha(c.k), c.alpha, 1e-4f) << c.k;
    }
}

// ---- Water trails ----

class WaterTrailsTest : public WeatherEffects {
protected:
    // Trails need rain and a single camera, and Load must run after both are set and the state is
    // cleared. The bikes are computer riders because a ghost is refused a trail.
    void SetUp() override {
        SetInt("game/weather", 2);
        SetInt("camera/num_cameras", 1);
        WaterTrails::state = WaterTrails::State{};
        WaterTrails::Load();
        ASSERT_TRUE(WaterTrails::state.active);
        for (i32 i = 0; i < 4; ++i) {
            bikes_[i].index = i;
            bikes_[i].entrant = &entrants_[i];
            entrants_[i].kind = kEntrantComputer;
            bikes_[i].velocity = Vec3(0, 0, 0.5f);
        }
    }
    // Moves the first `bikes` bikes half a unit along z each step, in line with their velocity,
    // then hands over the wakes, updates the visibility and steps the trails, in that order. At
    // most four bikes fit.
    void Ride(i32 bikes, i32 steps, bool wet = true) {
        WaterTrails::Wake wakes[4];
        for (i32 s = 0; s < steps; ++s) {
            for (i32 i = 0; i < bikes; ++i) {
                bikes_[i].drawPosition = bikes_[i].drawPosition + Vec3(0, 0, 0.5f);
                wakes[i] = {&bikes_[i], u8(wet)};
            }
            WaterTrails::SetWakes(wakes, bikes);
            WaterTrails::UpdateVisibility();
            WaterTrails::Step();
        }
    }
    Bike bikes_[4];
    Entrant entrants_[4];
};

TEST_F(WaterTrailsTest, ALongWakeGoesOnInANewTrail) {
    // A segment every 6 steps; 14 segments fill a trail.
    Ride(1, 6 * 14 + 12);
    const i32 first = 0;
    const WaterTrails::Trail& old = WaterTrails::state.trails[first];
    EXPECT_FALSE(old.laying);
    const i32 next = WaterTrails::state.bikeTrail[0];
    // Slot 0 holds the full trail, so the wake must have gone on in another one; a negative index
    // would mean that the bike has none.
    ASSERT_GT(next, 0);
    const WaterTrails::Trail& fresh = WaterTrails::state.trails[next];
    EXPECT_TRUE(fresh.laying);
    const WaterTrails::Vertex* v = WaterTrails::state.vertices;
    // The new trail starts by repeating vertices 24 and 25 of the old one, the two sides of its
    // thirteenth pair, so the strips join without a gap.
    EXPECT_EQ(v[fresh.firstVertex].position, v[old.firstVertex + 24].position);
    EXPECT_EQ(v[fresh.firstVertex + 1].offset, v[old.firstVertex + 25].offset);
    EXPECT_GE(fresh.nextVertex, fresh.firstVertex + 2);
}

TEST_F(WaterTrailsTest, NoVisibleTrailsFadeWithinTenFrames) {
    Ride(2, 60);
    bool anyVisible = false;
    for (const auto& t : WaterTrails::state.trails) anyVisible = anyVisible || t.visibility > 0.0f;
    // If no trail were visible to begin with, the fade below would pass without testing anything.
    ASSERT_TRUE(anyVisible);
    WaterTrails::maxTrails.Set(0);
    // Only the visibility is updated and no step is run, so the fade has to come from this call,
    // by a tenth or more each time.
    for (i32 f = 0; f < 10; ++f) WaterTrails::UpdateVisibility();
    for (const auto& t : WaterTrails::state.trails) EXPECT_LE(t.visibility, 1e-6f);
}

TEST_F(WaterTrailsTest, TheNearestBikesTrailsStayVisible) {
    // Last frame bike 3 was the nearest, bike 1 the next, bike 0 the
    // farthest; bike 2 was not drawn.
    const i32 ranks[4] = {5, 1, -1, 0};
    // The ranks are read from each bike's model, where -1 stands for a bike that was not drawn and
    // 0 for the nearest.
    for (i32 i = 0; i < 4; ++i) BikeModel::Find(&bikes_[i])->lastNearestPosition = ranks[i];
    WaterTrails::maxTrails.Set(2);
    Ride(4, 60);
    for (i32 i = 0; i < 4; ++i) {
        const i32 t = WaterTrails::state.bikeTrail[i];
        ASSERT_GE(t, 0) << i;
        // With room for two trails, ranks 0 and 1 win, which are bikes 3 and 1. Bike 2 must lose
        // although its -1 is the smallest number.
        const bool kept = i == 1 || i == 3;
        EXPECT_EQ(WaterTrails::state.trails[t].visibility > 0.5f, kept) << "bike " << i;
    }
    // The models are looked up and not owned by the fixture, so their ranks are put back for later
    // tests.
    for (i32 i = 0; i < 4; ++i) BikeModel::Find(&bikes_[i])->lastNearestPosition = -1;
}

TEST_F(WaterTrailsTest, ASegmentLiesOnTheRearWheelsGround) {
    // A bike leaning into a banked turn: its trail's segments follow the
    // ground's normal under the wheel, not the world's up.
    BikeBody body(&bikes_[0]);
    bikes_[0].body = &body;
    // Has length 1, as 0.36 + 0.64 = 1, and leans well away from the world's up, so an offset laid
    // level along x would fail the check.
    const Vec3 n(0.6f, 0.8f, 0.0f);
    body.wheels[BikeBody::kBack].inContact = 1;
    body.wheels[BikeBody::kBack].contactNormal = n;
    // At a segment every six steps this is time for three, while the check below needs two pairs
    // of vertices.
    Ride(1, 6 * 3);
    // The body is a local of this test and the bike outlives it, so the pointer must not be left
    // behind.
    bikes_[0].body = nullptr;
    const WaterTrails::Trail& t = WaterTrails::state.trails[0];
    ASSERT_GE(t.nextVertex - t.firstVertex, 4);
    const WaterTrails::Vertex* v = WaterTrails::state.vertices + t.firstVertex;
    for (i32 k = 0; k < t.nextVertex - t.firstVertex; ++k) {
        // Each vertex's offset runs across the trail; a dot product of 0 with the normal means
        // that it lies flat in the banked ground.
        EXPECT_NEAR(Vec3::Dot(v[k].offset, n), 0.0f, 1e-4f) << "vertex " << k << " across the ground";
    }
}

TEST_F(WaterTrailsTest, HeldTrailsIgnoreNewWakes) {
    // Fills every slot with a trail that is still held, so none can be taken over for a new wake.
    for (i32 i = 0; i < WaterTrails::kTrails; ++i) {
        WaterTrails::state.trails[i].active = 1;
        WaterTrails::state.trails[i].hold = 5;
        WaterTrails::state.trails[i].visibility = 1.0f;
        WaterTrails::state.trails[i].primitiveCount = 2;
        WaterTrails::state.trails[i].life = 2.8f;
    }
    EXPECT_EQ(WaterTrails::FindFree(), -1);
    // Start passes on the failure to find a slot as -1 and does not push out a held trail.
    EXPECT_EQ(WaterTrails::Start(&bikes_[0]), -1);
    // A ghost never starts one.
    WaterTrails::state = WaterTrails::State{};
    // Clearing the state also clears what Load had set, so it has to run again before a trail can
    // start.
    WaterTrails::Load();
    entrants_[1].kind = kEntrantGhost;
    EXPECT_EQ(WaterTrails::Start(&bikes_[1]), -1);
    // The other bike gets slot 0 right after, which shows that the ghost was refused for its kind
    // and not for want of a free slot.
    EXPECT_EQ(WaterTrails::Start(&bikes_[0]), 0);
}

TEST_F(WaterTrailsTest, DryOrSplitLaysNothing) {
    // Each case breaks one of the three conditions: dry weather, a split screen, or the trails
    // switched off.
    for (auto [weather, cameras, on] : {std::tuple{0, 1, 1}, std::tuple{2, 2, 1}, std::tuple{2, 1, 0}}) {
        SetInt("game/weather", weather);
        SetInt("camera/num_cameras", cameras);
        WaterTrails::on.Set(on != 0);
        // Load is not called again after the changes, so Active has to look at the current
        // settings and not only at what SetUp loaded.
        EXPECT_FALSE(WaterTrails::Active());
    }
}

}  // namespace weather_effects_test
