// Riders drawn by the race mode headless: in a chase view of three bikes
// standing on the grid, the picture above each bike's seat changes when
// the riders are drawn, to the colours of their suits rather than black;
// in a bike's own cockpit view its rider is nowhere in the picture (the
// frame is the same with the riders' drawing switched off). A bike that
// has fallen is drawn as a bike: two wheels apart and its body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/files/file_system.h"
#include "core/shell/main_loop.h"
#include "graphics/render_frame.h"
#include "platform/gfx/png_writer.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/race_mode.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "racers/bikes.h"
#include "racers/forced_fall.h"
#include "racers/grid_girl.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "racers/rider.h"
#include "racers/rider_draw.h"
#include "tests/support/tweak_values_guard.h"
#include "tools/gl_pictures/gl_pictures.h"
#include "tools/racesim/race_run.h"
#include "track/drawing/track_view.h"
#include "track/effects/sun_flare.h"

namespace rider_draw_gl_test {

constexpr u32 kWidth = 640, kHeight = 480;

class RiderDrawGl : public ::testing::Test {
protected:
    void SetUp() override {
        FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
        FileSystem::Start();
    }
    void TearDown() override {
        RiderDraw::draw.Set(true);
        SunFlare::on.Set(true);
        MainLoop::render = MainLoop::frameRender = nullptr;
        RaceSim::Finish();
        FileSystem::ClearMounts();
        FileSystem::SetProgramFolder(nullptr);
    }
    // The race of bikes standing on the grid under the start lights (one
    // view, its player's bike first), after the fade in.
    bool Race(i32 bikes, std::string* why) {
        if (!GlPictures::StartWindowed(kWidth, kHeight, why)) return false;
        RaceSim::Options o;
        o.bikes = bikes;
        o.players = 1;
        o.phases = RaceSim::PhaseChoice::kLights;
        // The sun's glow and wash-out settle over several frames: the frames
        // compared here differ by the riders alone.
        SunFlare::on.Set(false);
        if (!RaceSim::Start(o, why)) return false;
        for (i32 i = 0; i < 40; ++i) RaceSim::Step();
        MainLoop::render = MainLoop::frameRender = RaceMode::Render;
        return true;
    }
    std::vector<u8> Frame(bool riders, const char* name) {
        RiderDraw::draw.Set(riders);
        Render::RenderFrame(true);
        std::vector<u8> rgba;
        EXPECT_TRUE(GlPictures::ReadFrontRgba(kWidth, kHeight, &rgba));
        if (std::getenv("VELKOR_GOLDEN_PNG")) {
            Gfx::WritePng(std::string(VELKOR_BINARY_DIR) + "/golden_" + name + ".png", kWidth, kHeight, rgba);
        }
        return rgba;
    }
    TestSupport::TweakValuesGuard guard_{"game/", "track/", "bike/", "ai/", "sun2/", "overlays/", "display/",
                                         "camera/", "vmode/", "dx/"};
};

TEST_F(RiderDrawGl, EachRiderShowsAboveItsSeatInAChaseView) {
    std::string why;
    if (!Race(3, &why)) GTEST_SKIP() << why;
    ASSERT_EQ(Bikes::count, 3);
    ASSERT_GT(Cameras::activeCount, 0);
    Camera& camera = *Cameras::active[0];
    camera.SetKind(Camera::kChase1);
    camera.target = RaceSim::Hindmost();
    camera.Update(false);
    const std::vector<u8> with = Frame(true, "riders_chase");
    const std::vector<u8> without = Frame(false, "riders_chase_none");
    // The camera's transforms as its view was drawn with them.
    camera.SetupView();
    camera.Apply();
    const Matrix44 vp = camera.DrawnView().viewProjection;
    i32 seen = 0;
    for (i32 i = 0; i < Bikes::count; ++i) {
        const Rider* r = Bikes::table[i]->rider;
        ASSERT_NE(r, nullptr);
        // The chest: a little above the seat.
        const Vec3 chest = r->position + r->axisY * 0.35f;
        Vec4 clip;
        Vec4::Transform(clip, Vec4(chest.x, chest.y, chest.z, 1.0f), vp);
        ASSERT_GT(clip.w, 0.0f) << "rider " << i << " is ahead of the camera";
        const f32 sx = (clip.x / clip.w * 0.5f + 0.5f) * f32(kWidth), sy = (0.5f - clip.y / clip.w * 0.5f) * f32(kHeight);
        if (sx < 8 || sy < 8 || sx > kWidth - 8 || sy > kHeight - 8) continue;
        ++seen;
        i32 changed = 0, bright = 0;
        for (i32 y = i32(sy) - 4; y <= i32(sy) + 4; ++y) {
            for (i32 x = i32(sx) - 4; x <= i32(sx) + 4; ++x) {
                const size_t at = (size_t(y) * kWidth + size_t(x)) * 4;
                i32 d = 0, sum = 0;
                for (int c = 0; c < 3; ++c) {
                    d += std::abs(i32(with[at + c]) - i32(without[at + c]));
                    sum += with[at + c];
                }
                if (d > 30) {
                    ++changed;
                    if (sum > 150) ++bright;
                }
            }
        }
        EXPECT_GT(changed, 40) << "rider " << i << " is drawn above its seat at " << sx << "," << sy;
        EXPECT_GT(bright, changed / 2) << "rider " << i << " is drawn in its suit's colours, not dark";
    }
    EXPECT_EQ(seen, 3) << "all three riders in the picture";
}

TEST_F(RiderDrawGl, ACockpitViewShowsNothingOfItsOwnRider) {
    std::string why;
    if (!Race(1, &why)) GTEST_SKIP() << why;
    Camera& camera = *Cameras::active[0];
    camera.SetKind(Camera::kCockpit1);
    camera.target = Bikes::table[0];
    camera.Update(false);
    const std::vector<u8> with = Frame(true, "riders_cockpit");
    const std::vector<u8> without = Frame(false, "riders_cockpit_none");
    ASSERT_EQ(with.size(), without.size());
    size_t differing = 0;
    for (size_t i = 0; i < with.size(); i += 4) {
        differing += (with[i] != without[i] || with[i + 1] != without[i + 1] || with[i + 2] != without[i + 2]) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u);
    // And the same bike from behind shows its rider: the switch does draw.
    camera.SetKind(Camera::kChase1);
    camera.Update(false);
    const std::vector<u8> chase = Frame(true, "riders_own_chase");
    const std::vector<u8> chaseNone = Frame(false, "riders_own_chase_none");
    differing = 0;
    for (size_t i = 0; i < chase.size(); i += 4) differing += chase[i] != chaseNone[i] ? 1 : 0;
    EXPECT_GT(differing, 500u);
}

}  // namespace rider_draw_gl_test

namespace rider_draw_gl_test {

// The frame's pixels that differ by more than a little.
size_t Differing(const std::vector<u8>& a, const std::vector<u8>& b) {
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        const i32 d = std::abs(i32(a[i]) - i32(b[i])) + std::abs(i32(a[i + 1]) - i32(b[i + 1])) +
                      std::abs(i32(a[i + 2]) - i32(b[i + 2]));
        n += d > 30 ? 1 : 0;
    }
    return n;
}

// Before the lights the grid characters stand beside the bikes: the view's
// own as a figure, sprites in their outfits beside the others. From the
// spin camera on they are gone.
TEST_F(RiderDrawGl, GridCharactersStandBesideTheBikesUntilTheSpinCamera) {
    std::string why;
    if (!GlPictures::StartWindowed(kWidth, kHeight, &why)) GTEST_SKIP() << why;
    RaceSim::Options o;
    o.bikes = 6;
    o.players = 1;
    o.phases = RaceSim::PhaseChoice::kAll;
    ASSERT_TRUE(RaceSim::Start(o, &why)) << why;
    for (i32 i = 0; i < 600 && RaceClock::phase != 3; ++i) RaceSim::Step();
    ASSERT_EQ(RaceClock::phase, 3);
    for (i32 i = 0; i < 20; ++i) RaceSim::Step();
    MainLoop::render = MainLoop::frameRender = RaceMode::Render;
    Camera& camera = *Cameras::active[0];
    camera.SetKind(Camera::kChase1);
    camera.target = RaceSim::Hindmost();
    camera.Update(false);
    ASSERT_TRUE(GridGirl::Shown());
    const std::vector<u8> with = Frame(true, "grid_characters");
    // The same frame without them.
    GameSettings::phaseUmbrellaGirls.Set(false);
    GridGirl::Update();
    const std::vector<u8> without = Frame(true, "grid_characters_none");
    GameSettings::phaseUmbrellaGirls.Set(true);
    GridGirl::Update();
    // Beside each bike ahead: the sprite's pixels, in colour.
    camera.SetupView();
    camera.Apply();
    const Matrix44 vp = camera.DrawnView().viewProjection;
    i32 beside = 0, ahead = 0;
    for (i32 i = 0; i < Bikes::count; ++i) {
        const Bike* b = Bikes::table[i];
        if (b == camera.target) continue;
        Vec4 clip;
        const Vec3 p = b->drawPosition + Vec3(0, 0.6f, 0);
        Vec4::Transform(clip, Vec4(p.x, p.y, p.z, 1.0f), vp);
        if (clip.w <= 0.0f) continue;
        const f32 sx = (clip.x / clip.w * 0.5f + 0.5f) * f32(kWidth), sy = (0.5f - clip.y / clip.w * 0.5f) * f32(kHeight);
        if (sx < 0 || sy < 0 || sx >= kWidth || sy >= kHeight) continue;
        ++ahead;
        // A sprite stands 0.9 to a side: look along the row a bike's width
        // or two either way.
        const i32 reach = i32(std::max(12.0f, 2.0f * f32(kHeight) / clip.w));
        i32 coloured = 0;
        for (i32 y = std::max(0, i32(sy) - 2); y <= std::min(i32(kHeight) - 1, i32(sy) + 2); ++y) {
            for (i32 x = std::max(0, i32(sx) - reach); x <= std::min(i32(kWidth) - 1, i32(sx) + reach); ++x) {
                const size_t at = (size_t(y) * kWidth + size_t(x)) * 4;
                i32 d = 0;
                for (int c = 0; c < 3; ++c) d += std::abs(i32(with[at + c]) - i32(without[at + c]));
                if (d <= 30) continue;
                const i32 hi = std::max({i32(with[at]), i32(with[at + 1]), i32(with[at + 2])});
                const i32 lo = std::min({i32(with[at]), i32(with[at + 1]), i32(with[at + 2])});
                coloured += (hi - lo > 40 || hi > 200) ? 1 : 0;
            }
        }
        beside += coloured > 3 ? 1 : 0;
    }
    EXPECT_GE(ahead, 3) << "bikes ahead in view";
    EXPECT_EQ(beside, ahead) << "a sprite beside every bike ahead";

    // Once the spin camera begins they are gone: the frame with them on is
    // the frame with them off.
    for (i32 i = 0; i < 600 && RaceClock::phase < 4; ++i) RaceSim::Step();
    ASSERT_GE(RaceClock::phase, 4);
    RaceSim::Step();
    EXPECT_FALSE(GridGirl::Shown());
    camera.SetKind(Camera::kChase1);
    camera.Update(false);
    const std::vector<u8> later = Frame(true, "grid_characters_gone");
    GameSettings::phaseUmbrellaGirls.Set(false);
    const std::vector<u8> laterNone = Frame(true, "grid_characters_gone_none");
    GameSettings::phaseUmbrellaGirls.Set(true);
    EXPECT_EQ(Differing(later, laterNone), 0u);
    EXPECT_GT(Differing(with, without), 200u);
}

}  // namespace rider_draw_gl_test

namespace rider_draw_gl_test {

// A fallen bike lying in the road (thrown over its front wheel onto its
// back), seen from the chase view that follows it, is drawn as a bike:
// each wheel and the body show where the frame changes with that part's
// drawing switched off; the wheels show their
// dark tyres in two places a good way apart, and the body its paint
// along the line between them, not one blob of a colour. The picture is
// kept in the build folder as fallen_bike.png to be looked at.
TEST_F(RiderDrawGl, AFallenBikeLyingInTheRoadIsDrawnAsABike) {
    std::string why;
    if (!GlPictures::StartWindowed(kWidth, kHeight, &why)) GTEST_SKIP() << why;
    RaceSim::Options o;
    o.bikes = 1;
    o.players = 1;
    SunFlare::on.Set(false);
    ASSERT_TRUE(RaceSim::Start(o, &why)) << why;
    for (i32 i = 0; i < 180; ++i) RaceSim::Step();
    Bike* bike = Bikes::table[0];
    ForcedFall::Knock(bike, ForcedFall::kEndo);
    // Over its front wheel and down on its back.
    for (i32 i = 0; i < 60; ++i) RaceSim::Step();
    ASSERT_TRUE(RiderInputs::Fallen(bike)) << "the bike lies fallen";
    EXPECT_LT(Vec3::Dot(bike->drawUp, Vec3(0, 1, 0)), 0.5f) << "no longer upright";
    MainLoop::render = MainLoop::frameRender = RaceMode::Render;
    Camera& camera = *Cameras::active[0];
    camera.SetKind(Camera::kChase1);
    camera.target = bike;
    camera.Update(false);
    RiderDraw::draw.Set(false);  // the rider lies apart: the bike alone
    const std::vector<u8> whole = Frame(false, "fallen_bike");
    // Where each part is drawn: the pixels that change without it.
    struct Part {
        const char* what;
        TweakBool* draw;
        std::vector<u32> pixels;  // changed pixels' indices
        u32 dark = 0;
        f32 x = 0.0f, y = 0.0f;  // their middle
    } parts[] = {{"front wheel", &BikeDraw::drawFrontWheel, {}}, {"rear wheel", &BikeDraw::drawRearWheel, {}},
                 {"body", &BikeDraw::drawBody, {}}};
    for (Part& p : parts) {
        p.draw->Set(false);
        const std::vector<u8> without = Frame(false, "fallen_bike_part");
        p.draw->Set(true);
        ASSERT_EQ(without.size(), whole.size());
        for (u32 i = 0; i < kWidth * kHeight; ++i) {
            const u8* a = &whole[size_t(i) * 4];
            const u8* b = &without[size_t(i) * 4];
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 30) continue;
            p.pixels.push_back(i);
            p.dark += a[0] + a[1] + a[2] < 150 ? 1 : 0;
            p.x += f32(i % kWidth);
            p.y += f32(i / kWidth);
        }
        if (!p.pixels.empty()) p.x /= f32(p.pixels.size()), p.y /= f32(p.pixels.size());
        EXPECT_GT(p.pixels.size(), 150u) << p.what << " drawn";
    }
    for (const Part& wheel : {parts[0], parts[1]}) {
        EXPECT_GT(wheel.dark, wheel.pixels.size() / 4) << wheel.what << ": its tyre dark";
    }
    const f32 apart = std::hypot(parts[0].x - parts[1].x, parts[0].y - parts[1].y);
    EXPECT_GT(apart, 30.0f) << "the wheels at the bike's two ends";
    // The body's paint: many colours, and mostly not the tyres' dark.
    std::set<u32> colours;
    u32 dark = 0;
    for (u32 i : parts[2].pixels) {
        const u8* c = &whole[size_t(i) * 4];
        colours.insert(u32(c[0] >> 4) << 8 | u32(c[1] >> 4) << 4 | u32(c[2] >> 4));
        dark += c[0] + c[1] + c[2] < 150 ? 1 : 0;
    }
    EXPECT_GT(colours.size(), 12u) << "the body's paint and shading";
    EXPECT_LT(dark, parts[2].pixels.size() / 2) << "the body is not dark";
    // The body lies along the line through the wheels, between its ends
    // (give or take a quarter of the span), not off to one side.
    const f32 ax = parts[1].x - parts[0].x, ay = parts[1].y - parts[0].y;
    const f32 bx = parts[2].x - parts[0].x, by = parts[2].y - parts[0].y;
    const f32 along = apart > 0.0f ? (bx * ax + by * ay) / (apart * apart) : 0.0f;
    const f32 aside = apart > 0.0f ? std::fabs(bx * ay - by * ax) / apart : 0.0f;
    EXPECT_GT(along, -0.25f) << "the body between the wheels";
    EXPECT_LT(along, 1.25f) << "the body between the wheels";
    EXPECT_LT(aside, apart / 2.0f) << "the body along the bike's length";
    Gfx::WritePng(std::string(VELKOR_BINARY_DIR) + "/fallen_bike.png", kWidth, kHeight, whole);
    std::printf("fallen bike: front wheel %zu px at %.0f,%.0f, rear %zu px at %.0f,%.0f, body %zu px at %.0f,%.0f\n",
                parts[0].pixels.size(), parts[0].x, parts[0].y, parts[1].pixels.size(), parts[1].x, parts[1].y,
                parts[2].pixels.size(), parts[2].x, parts[2].y);
}

}  // namespace rider_draw_gl_test

