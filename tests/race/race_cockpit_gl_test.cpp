// The race's cockpit camera on a bike leaning 30 degrees on the grid, drawn
// by the race mode headless: the view leans with the bike as far as the
// cockpit camera's up says (halfway between the world's and the bike's),
// and the cockpit, placed with the bike, turns on the screen by the rest of
// the lean. The test finds the display's row of red digits on the dash and
// compares its turn on the screen with the angle the lean and the camera's
// rule give (a level view showed it turned by the whole lean).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/files/file_system.h"
#include "core/shell/main_loop.h"
#include "graphics/render_frame.h"
#include "platform/gfx/png_writer.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/race_mode.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "tests/support/tweak_values_guard.h"
#include "tools/gl_pictures/gl_pictures.h"
#include "tools/racesim/race_run.h"

namespace race_cockpit_gl_test {

constexpr u32 kWidth = 640, kHeight = 480;
constexpr f32 kPi = 3.14159265f;

struct Rgb {
    i32 r, g, b;
};

Rgb At(const std::vector<u8>& rgba, u32 x, u32 y) {
    const u8* p = &rgba[(size_t(y) * kWidth + x) * 4];
    return {p[0], p[1], p[2]};
}

class RaceCockpitGl : public ::testing::Test {
protected:
    void SetUp() override {
        FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
        FileSystem::Start();
    }
    void TearDown() override {
        MainLoop::render = MainLoop::frameRender = nullptr;
        RaceSim::Finish();
        FileSystem::ClearMounts();
        FileSystem::SetProgramFolder(nullptr);
    }
    TestSupport::TweakValuesGuard guard_{"game/", "track/", "bike/", "ai/", "sun2/", "overlays/", "display/",
                                         "camera/", "vmode/", "dx/"};
};

TEST_F(RaceCockpitGl, ALeaningBikesCockpitViewLeansHalfWayWithIt) {
    std::string why;
    if (!GlPictures::StartWindowed(kWidth, kHeight, &why)) GTEST_SKIP() << why;
    RaceSim::Options o;
    o.bikes = 1;
    o.players = 1;  // nobody at its pad: it stands on the grid
    ASSERT_TRUE(RaceSim::Start(o, &why)) << why;
    Bike* bike = Bikes::table[0];
    ASSERT_NE(bike, nullptr);
    ASSERT_GT(Cameras::activeCount, 0);
    Camera& cockpit = *Cameras::active[0];
    cockpit.SetKind(Camera::kCockpit1);
    cockpit.target = bike;
    // Leaning 30 degrees to the right: the up vector turned about forward.
    constexpr f32 kLean = 30.0f;
    const Vec3 f = bike->drawForward, u = bike->drawUp;
    Vec3 right;
    Vec3::Cross(right, u, f);
    const f32 a = kLean * kPi / 180.0f;
    bike->drawUp = u * std::cos(a) + right * std::sin(a);

    // The frame as the race draws it once the screen has faded in (its
    // bikes standing while nobody rides them); kept in the build folder with
    // VELKOR_GOLDEN_PNG, to be looked at.
    for (i32 i = 0; i < 40; ++i) RaceSim::Step();
    // The camera leans with the bike's body, the picture with its drawing.
    bike->drawUp = bike->up = u * std::cos(a) + right * std::sin(a);
    cockpit.SetKind(Camera::kCockpit1);
    cockpit.Update(false);
    // The camera's rule: its up halfway between the world's and the bike's.
    const f32 viewRoll = std::acos(std::clamp(Vec3::Dot(cockpit.up, Vec3(0, 1, 0)), -1.0f, 1.0f)) * 180.0f / kPi;
    EXPECT_NEAR(viewRoll, kLean * 0.5f, 1.5f) << "the view leans half as far as the bike";
    MainLoop::render = MainLoop::frameRender = RaceMode::Render;
    Render::RenderFrame(true);
    std::vector<u8> rgba;
    ASSERT_TRUE(GlPictures::ReadFrontRgba(kWidth, kHeight, &rgba));
    if (std::getenv("VELKOR_GOLDEN_PNG")) {
        Gfx::WritePng(std::string(VELKOR_BINARY_DIR) + "/golden_race_cockpit_lean.png", kWidth, kHeight, rgba);
    }

    // The display's red digits and needle, a row along the bike's side to
    // side axis on the dash: the long axis of the red pixels. Red things out
    // on the circuit (a barrel far down the straight, the start gantry's
    // lights above the road, the boards along the grid's fence) are not the
    // display: only the red pixels of the picture's lower half, across its
    // middle half, near their median point, count.
    std::vector<std::pair<u32, u32>> red;
    for (u32 y = kHeight / 2; y < kHeight; ++y) {
        for (u32 x = kWidth / 4; x < kWidth * 3 / 4; ++x) {
            const Rgb c = At(rgba, x, y);
            if (c.r >= 180 && c.g <= 40 && c.b <= 40) red.push_back({x, y});
        }
    }
    ASSERT_FALSE(red.empty()) << "the display is in view";
    std::vector<u32> xs, ys;
    for (const auto& [x, y] : red) {
        xs.push_back(x);
        ys.push_back(y);
    }
    std::nth_element(xs.begin(), xs.begin() + xs.size() / 2, xs.end());
    std::nth_element(ys.begin(), ys.begin() + ys.size() / 2, ys.end());
    const i32 mx = i32(xs[xs.size() / 2]), my = i32(ys[ys.size() / 2]);
    constexpr i32 kDisplayReach = 90;
    f64 n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (const auto& [x, y] : red) {
        if (std::abs(i32(x) - mx) > kDisplayReach || std::abs(i32(y) - my) > kDisplayReach) continue;
        n += 1;
        sx += x;
        sy += y;
        sxx += f64(x) * x;
        syy += f64(y) * y;
        sxy += f64(x) * y;
    }
    ASSERT_GT(n, 100.0) << "the display is in view";
    const f64 vx = sxx / n - (sx / n) * (sx / n), vy = syy / n - (sy / n) * (sy / n), cxy = sxy / n - (sx / n) * (sy / n);
    const f32 displayTurn = f32(0.5 * std::atan2(2.0 * cxy, vx - vy) * 180.0 / kPi);
    // The bike and its cockpit lean right, the view half as far: on the
    // screen the display turns clockwise (down the screen to the right) by
    // the rest of the lean.
    EXPECT_NEAR(displayTurn, kLean - viewRoll, 3.0f) << "the display turns by the lean the view does not take";
}

}  // namespace race_cockpit_gl_test
