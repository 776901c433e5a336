// The menus' model view draws the rider sitting on its bike: set up as the
// frontend sets it up, for roster riders on faired and naked bikes, the
// rider's hands lie on the bike's grips and the balls of its feet on its
// pegs in the view's own posed skeleton through the seated idle clip, and
// in the picture (from the side, the first rider's kept in the build
// folder to be looked at) the rider is drawn over the bike's middle, its
// feet above the tyres' feet and its helmet above the bike, not beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "career/roster.h"
#include "core/files/file_system.h"
#include "core/memory/memory_context.h"
#include "frontend/frontend_models.h"
#include "frontend/model_turntable.h"
#include "platform/gfx/png_writer.h"
#include "race/state/entrant.h"
#include "racers/animation/anim_channels.h"
#include "racers/bike_draw.h"
#include "core/tweak/tweak_kinds.h"
#include "tests/support/rider_seat.h"
#include "tests/support/tweak_values_guard.h"
#include "tools/gl_pictures/gl_pictures.h"
#include "track/effects/shadows.h"

namespace model_view_seat_gl_test {

using namespace TestSupport::RiderSeat;

constexpr u32 kWidth = 640, kHeight = 480;
// Roster bikes and frames of the seated clip probed (fewer in the slower
// sanitizer build).
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kModels = 2;
constexpr i32 kFrames = 20;
#else
constexpr size_t kModels = 4;
constexpr i32 kFrames = 60;
#endif

// One frame of the model view as the rider selection draws it.
std::vector<u8> Frame(const ModelTurntable& turntable) {
    GlPictures::BeginFrame();
    FrontendModels::BeginView(0.0f, 0.0f, 0.15f, 0.85f);
    FrontendModels::DrawBikeAndRider(turntable);
    FrontendModels::EndView();
    GlPictures::EndFrame();
    std::vector<u8> rgba;
    EXPECT_TRUE(GlPictures::ReadFrontRgba(kWidth, kHeight, &rgba));
    return rgba;
}

// The box of the pixels that differ between two frames.
struct Box {
    u32 x0 = kWidth, y0 = kHeight, x1 = 0, y1 = 0, pixels = 0;
};
Box Changed(const std::vector<u8>& a, const std::vector<u8>& b) {
    Box box;
    for (u32 i = 0; i < kWidth * kHeight && size_t(i) * 4 + 3 < std::min(a.size(), b.size()); ++i) {
        const u8 *p = &a[size_t(i) * 4], *q = &b[size_t(i) * 4];
        if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) <= 30) continue;
        const u32 x = i % kWidth, y = i / kWidth;
        box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
        box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
        ++box.pixels;
    }
    return box;
}

TEST(ModelViewSeat, TheRiderSitsOnItsBikeHandsOnTheGripsFeetOnThePegs) {
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
    FileSystem::Start();
    std::string why;
    if (!GlPictures::StartWindowed(kWidth, kHeight, &why)) GTEST_SKIP() << why;
    TestSupport::TweakValuesGuard guard{"display/", "frontend/"};
    const auto depth = Mem::MainContext().Depth();
    Mem::MainContext().Push(0);
    FrontendModels::Init();
    ASSERT_TRUE(FrontendModels::RiderReady()) << "the rider's meshes read";
    ModelTurntable turntable;
    turntable.Init(1.5708f, 0.0f);  // from the bike's right side
    std::set<std::string> models;
    bool pictured = false;
    for (i32 i = 0; i < 20 && models.size() < kModels; ++i) {
        const RosterRider* rider = Roster::GetRider(i);
        if (!rider) break;
        Entrant entrant;
        rider->FillEntrant(&entrant);
        if (!models.insert(entrant.model).second) continue;
        SCOPED_TRACE(entrant.model);
        const Seat seat = SeatOf("data(noassert)|", entrant.model);
        ASSERT_TRUE(seat.known);
        FrontendModels::ShowRider(rider);
        FrontendRiderAnim::Init();  // the seated neutral clip, as the screen starts it
        Reach worst;
        for (i32 frame = 0; frame < kFrames; ++frame) {
            FrontendRiderAnim::Tick();
            const std::vector<u8> rgba = Frame(turntable);
            const AnimChannels* pose = FrontendModels::RiderPose();
            ASSERT_NE(pose, nullptr) << "posed";
            ASSERT_GT(pose->boneCount, u32(kRToe));
            const Reach r = ReachOf(pose->world, seat);
            worst.hand = std::fmax(worst.hand, r.hand);
            worst.foot = std::fmax(worst.foot, r.foot);
            if (pictured || frame != kFrames - 1) continue;
            pictured = true;
            Gfx::WritePng(std::string(VELKOR_BINARY_DIR) + "/model_view_seat.png", kWidth, kHeight, rgba);
            // Where the rider is drawn: the pixels it changes; where the
            // bike is: those its parts change (the shadows left out, as
            // they fall on the floor beside both).
            Shadow::draw.Set(false);
            const std::vector<u8> whole = Frame(turntable);
            FrontendModels::drawRider.Set(false);
            const std::vector<u8> bikeAlone = Frame(turntable);
            TweakBool* const parts[] = {&BikeDraw::drawBody, &BikeDraw::drawFrontWheel, &BikeDraw::drawRearWheel};
            for (TweakBool* t : parts) t->Set(false);
            const std::vector<u8> floor = Frame(turntable);
            for (TweakBool* t : parts) t->Set(true);
            FrontendModels::drawRider.Set(true);
            Shadow::draw.Set(true);
            const Box rider = Changed(whole, bikeAlone), bike = Changed(bikeAlone, floor);
            ASSERT_GT(rider.pixels, 1500u) << "the rider drawn";
            ASSERT_GT(bike.pixels, 3000u) << "the bike drawn";
            // Seated: the rider's middle over the bike's, between its
            // wheels; its lowest pixel (a boot on a peg) above the tyres'
            // feet, its helmet above the bike's top.
            const u32 riderMiddle = (rider.x0 + rider.x1) / 2, bikeWidth = bike.x1 - bike.x0;
            EXPECT_GT(riderMiddle, bike.x0 + bikeWidth / 5) << "over the bike, not beside it";
            EXPECT_LT(riderMiddle, bike.x1 - bikeWidth / 5) << "over the bike, not beside it";
            EXPECT_LT(rider.y1 + (bike.y1 - bike.y0) / 8, bike.y1) << "the feet up on the pegs";
            EXPECT_LT(rider.y0, bike.y0) << "the helmet above the bike";
            std::printf("the bike's box %u,%u .. %u,%u; the rider's %u,%u .. %u,%u\n", bike.x0, bike.y0, bike.x1,
                        bike.y1, rider.x0, rider.y0, rider.x1, rider.y1);
        }
        EXPECT_LT(worst.hand, 0.05f) << "the palms on the grips";
        EXPECT_LT(worst.foot, 0.05f) << "the feet on the pegs";
        std::printf("%s: hands within %.3f m of the grips, feet within %.3f m of the pegs\n", entrant.model,
                    worst.hand, worst.foot);
    }
    EXPECT_GE(models.size(), 2u);
    FrontendModels::Forget();
    while (Mem::MainContext().Depth() > depth) Mem::MainContext().Pop();
    FileSystem::ClearMounts();
    FileSystem::SetProgramFolder(nullptr);
}

}  // namespace model_view_seat_gl_test
