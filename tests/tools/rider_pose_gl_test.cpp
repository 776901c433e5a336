// The rider's high detail mesh drawn headless on the OpenGL device in its
// suit, posed through the pose holder as the pose sheet poses it: the
// picture of a standing rider is a tall upright figure in a coloured suit
// whose lowest pixels are its boots, a lying rider a long flat one, and a
// tucked rider a folded one with its helmet low. The leathers over the
// standing rider's body are not one flat colour (panels, stripes). A tucked
// rider seen from behind and from the side shows its race number on the
// back of its hump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "career/roster_table.h"
#include "core/files/file_task.h"
#include "graphics/texture.h"
#include "platform/gfx/png_writer.h"
#include "racers/animation/anim_channels.h"
#include "racers/animation/anim_mesh.h"
#include "racers/animation/skeleton.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/shader_data.h"
#include "tools/anim/figure_draw.h"
#include "tools/riders/pose_sheet.h"
#include "tools/riders/rider_files.h"
#include "tools/riders/rider_rig.h"
#include "tools/riders/rider_textures.h"
#include "tools/textures/tex_writer.h"

namespace rider_pose_gl_test {

using FigureDraw::kHeight;
using FigureDraw::kWidth;

struct Extent {
    u32 left = kWidth, right = 0, top = kHeight, bottom = 0, pixels = 0;
    u32 Width() const { return pixels ? right - left + 1 : 0; }
    u32 Height() const { return pixels ? bottom - top + 1 : 0; }
};

Extent Lit(const std::vector<u32>& picture) {
    Extent e;
    for (u32 y = 0; y < kHeight; ++y) {
        for (u32 x = 0; x < kWidth; ++x) {
            if ((picture[size_t(y) * kWidth + x] & 0xFFFFFFu) == 0) continue;
            e.left = std::min(e.left, x), e.right = std::max(e.right, x);
            e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
            ++e.pixels;
        }
    }
    return e;
}

class RiderPoseGl : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        if (!rig.StartGl()) GTEST_SKIP() << "no OpenGL 4.5 context";
        Vmode::requested.width.Set(i32(kWidth));
        Vmode::requested.height.Set(i32(kHeight));
        Vmode::requested.windowed.Set(true);
        ASSERT_TRUE(Device::SetVideoMode());
        shaders.Load();
        std::string error;
        ASSERT_TRUE(RiderFiles::WriteAll(shaders.Mounts().Data().string() + "/", 2, &error)) << error;
        Skeleton* skeleton = Skeleton::Load((kData + RiderFiles::kSkeleton).c_str());
        ASSERT_NE(skeleton, nullptr);
        channels = std::make_unique<AnimChannels>(*skeleton);
        mesh = std::make_unique<AnimMesh>((kData + RiderFiles::kMeshes[0]).c_str(), channels.get(), u8(12), 0, 1);
        ASSERT_TRUE(mesh->IsLoaded());
    }
    void TearDown() override {
        // The mesh lets its buffers go while the device still stands.
        mesh.reset();
        channels.reset();
        GfxTest::GraphicsTest::TearDown();
    }
    // The high detail rider in a pose of the key pose library.
    void Pose(const char* name) {
        const std::vector<ChannelOutput> outputs = PoseSheet::Outputs(RiderRig::Skeleton(), *RiderRig::Find(name));
        channels->ApplyFrame(outputs.data(), 1.0f, false);
        channels->BuildMatrices();
    }

    const std::string kData = "data(noassert)|";
    GfxTest::ShaderData shaders;
    std::unique_ptr<AnimChannels> channels;
    std::unique_ptr<AnimMesh> mesh;
};

TEST_F(RiderPoseGl, StandingLyingAndTuckedRidersHaveTheirShapes) {
    const std::string& data = kData;
    FileReader reader;
    const std::string suit = data + RiderFiles::kTextureFolder + RiderTextures::Keys()[0] + ".tex";
    ASSERT_TRUE(reader.Open(suit.c_str(), 1));
    Texture* texture = Texture::Load(reader.Stream(), true);
    ASSERT_NE(texture, nullptr);
    mesh->mesh.SetPartValue(texture, 0);

    auto draw = [&](const char* pose) {
        Pose(pose);
        return FigureDraw::DrawLit(*mesh, 0, 1, PoseSheet::View());
    };
    const std::vector<u32> standingPicture = draw("standing");
    const Extent standing = Lit(standingPicture), lying = Lit(draw("ground_back_feet_first")), tucked = Lit(draw("tuck"));
    ASSERT_GT(standing.pixels, 500u);
    EXPECT_GT(standing.Height(), 2 * standing.Width()) << "upright";
    EXPECT_GT(lying.Width(), 2 * lying.Height()) << "flat";
    EXPECT_LT(tucked.Height(), standing.Height() * 3 / 4) << "folded onto the bike";
    EXPECT_GT(tucked.top, standing.top + 40) << "the helmet low over the tank";

    // The lowest pixels of the standing rider are the boots' dark leather,
    // the highest its helmet, in colour (the suit is lit, not white).
    u32 dark = 0, bright = 0, colourful = 0;
    for (u32 x = standing.left; x <= standing.right; ++x) {
        const u32 p = standingPicture[size_t(standing.bottom - 1) * kWidth + x];
        if ((p & 0xFFFFFFu) == 0) continue;
        const u32 r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        (std::max({r, g, b}) < 110 ? dark : bright)++;
    }
    for (u32 p : standingPicture) {
        const u32 r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (std::max({r, g, b}) - std::min({r, g, b}) > 60) ++colourful;
    }
    EXPECT_GT(dark, bright) << "boots at the bottom";
    EXPECT_GT(colourful, standing.pixels / 3) << "a coloured suit";

    // The leathers: the rows from a quarter to a half of the way down the
    // standing figure (the chest, the arms, the hips), their colours'
    // spread over the drawn pixels.
    f64 sum[3] = {}, squares[3] = {};
    u32 drawn = 0;
    for (u32 y = standing.top + standing.Height() / 4; y < standing.top + standing.Height() / 2; ++y) {
        for (u32 x = standing.left; x <= standing.right; ++x) {
            const u32 p = standingPicture[size_t(y) * kWidth + x];
            if ((p & 0xFFFFFFu) == 0) continue;
            ++drawn;
            for (int c = 0; c < 3; ++c) {
                const f64 v = f64((p >> (16 - 8 * c)) & 0xFF);
                sum[c] += v;
                squares[c] += v * v;
            }
        }
    }
    ASSERT_GT(drawn, 100u);
    f64 spread = 0.0;
    for (int c = 0; c < 3; ++c) {
        const f64 mean = sum[c] / f64(drawn);
        spread += std::sqrt(std::max(0.0, squares[c] / f64(drawn) - mean * mean)) / 3.0;
    }
    EXPECT_GT(spread, 30.0) << "leathers of one flat colour";
    if (std::getenv("VELKOR_GOLDEN_PNG")) {
        std::vector<u8> rgba;
        for (u32 px : standingPicture) rgba.insert(rgba.end(), {u8(px >> 16), u8(px >> 8), u8(px), 255});
        Gfx::WritePng(std::string(VELKOR_BINARY_DIR) + "/golden_rider_standing.png", kWidth, kHeight, rgba);
    }
}

// The pixels that differ between two pictures, and their box.
Extent Differing(const std::vector<u32>& a, const std::vector<u32>& b) {
    Extent e;
    for (u32 y = 0; y < kHeight; ++y) {
        for (u32 x = 0; x < kWidth; ++x) {
            const u32 p = a[size_t(y) * kWidth + x], q = b[size_t(y) * kWidth + x];
            i32 most = 0;
            for (u32 shift : {0u, 8u, 16u}) most = std::max(most, std::abs(i32((p >> shift) & 0xFF) - i32((q >> shift) & 0xFF)));
            if (most < 40) continue;
            e.left = std::min(e.left, x), e.right = std::max(e.right, x);
            e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
            ++e.pixels;
        }
    }
    return e;
}

// A tucked rider in dark leathers drawn close from behind, from its side
// and from ahead, once in its suit numbered 12 and once numbered 88 (the
// same suit): the numbers' pixels differ on the back and the side, over
// the hump (between the helmet and the seat), and nowhere from ahead.
TEST_F(RiderPoseGl, ATuckedRiderShowsItsRaceNumberOnItsBackAndSides) {
    const std::string& data = kData;
    u32 row = 0;
    while (row < RiderTextures::Keys().size() && (RosterTable::Get(i32(row)).colour & 0xC0C0C0u) != 0) ++row;
    ASSERT_LT(row, RiderTextures::Keys().size()) << "a rider in dark leathers";
    Texture* suits[2] = {};
    const i32 numbers[2] = {12, 88};
    for (int k = 0; k < 2; ++k) {
        const std::vector<u8> bytes = TexWriter::Encode(RiderTextures::Suit(row, numbers[k]));
        const std::string path = "numbered" + std::to_string(numbers[k]) + ".tex";
        shaders.Mounts().Put("pcdata/" + path, std::string(bytes.begin(), bytes.end()));
        FileReader reader;
        ASSERT_TRUE(reader.Open((data + path).c_str(), 1));
        suits[k] = Texture::Load(reader.Stream(), true);
        ASSERT_NE(suits[k], nullptr);
    }
    Pose("tuck");
    struct Side {
        const char* name;
        f32 yaw, pitch;
    };
    for (const Side& side : {Side{"back", 3.14159f, 0.5f}, Side{"side", 1.5708f, 0.15f}, Side{"front", 0.0f, 0.5f}}) {
        SCOPED_TRACE(side.name);
        // Three times as close, the figure's middle in the picture's.
        Matrix44 view = PoseSheet::View(side.yaw, side.pitch);
        for (int r = 0; r < 4; ++r) {
            view.m[r][0] *= 3.0f;
            view.m[r][1] *= 3.0f;
        }
        view.m[3][1] += 1.1f;
        std::vector<u32> pictures[2];
        for (int k = 0; k < 2; ++k) {
            mesh->mesh.SetPartValue(suits[k], 0);
            pictures[k] = FigureDraw::DrawLit(*mesh, 0, 1, view);
        }
        const Extent body = Lit(pictures[0]), number = Differing(pictures[0], pictures[1]);
        ASSERT_GT(body.pixels, 5000u);
        if (std::string(side.name) == "front") {
            EXPECT_LT(number.pixels, 20u) << "the number does not show from ahead";
        } else {
            EXPECT_GT(number.pixels, 400u) << "the number shows";
            // Over the hump: below the helmet's top, above the seat.
            EXPECT_GT(number.top, body.top + body.Height() / 10);
            EXPECT_LT(number.bottom, body.bottom - body.Height() / 4);
        }
        if (std::getenv("VELKOR_GOLDEN_PNG")) {
            for (int k = 0; k < 2; ++k) {
                std::vector<u8> rgba;
                for (u32 px : pictures[k]) rgba.insert(rgba.end(), {u8(px >> 16), u8(px >> 8), u8(px), 255});
                Gfx::WritePng(std::string(VELKOR_BINARY_DIR) + "/golden_rider_number_" + side.name +
                                  std::to_string(numbers[k]) + ".png",
                              kWidth, kHeight, rgba);
            }
        }
    }
}

}  // namespace rider_pose_gl_test
