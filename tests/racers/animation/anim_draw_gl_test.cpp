// The test figure's skinned mesh drawn headless on the OpenGL device through
// the wave clip: the right arm's picture at three frames against the one
// the test works out from the clip's own description of the arm.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "racers/animation/anim_channels.h"
#include "racers/animation/anim_clip.h"
#include "racers/animation/anim_mesh.h"
#include "racers/animation/anim_player.h"
#include "racers/animation/skeleton.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/shader_data.h"
#include "tests/platform/gfx_gl_golden.h"
#include "tools/anim/figure_draw.h"
#include "tools/anim/test_figure.h"

namespace anim_draw_gl_test {

using FigureDraw::kHeight;
using FigureDraw::kWidth;

// The right arm's turn about z in frame f of the wave: up to 2.6 radians
// over the first 30 frames, then a wave of 0.35 radians every 20 frames.
f32 WaveAngle(u32 f) {
    const f32 pi = 3.14159265358979f;
    return f < 30 ? 2.6f * f32(f) / 30.0f : 2.6f + 0.35f * std::sin(2.0f * pi * f32(f - 30) / 20.0f);
}

// The picture of the right arm alone: its quad turned by angle about its
// shoulder, white on black; pixels within 1.5 of an edge are not compared.
GfxGolden::Picture ExpectedArm(f32 angle) {
    const TestFigure::BoneShape& arm = TestFigure::Bones()[TestFigure::kRightArm];
    GfxGolden::Picture p(kWidth, kHeight, 0xFF000000u);
    const f32 margin = 1.5f * 2.0f / f32(kHeight);  // the larger of a pixel's two sizes in clip units
    const f32 c = std::cos(angle), s = std::sin(angle);
    for (u32 y = 0; y < kHeight; ++y) {
        for (u32 x = 0; x < kWidth; ++x) {
            const f32 X = (f32(x) + 0.5f) / f32(kWidth) * 2.0f - 1.0f - arm.joint[0];
            const f32 Y = 1.0f - (f32(y) + 0.5f) / f32(kHeight) * 2.0f - arm.joint[1];
            // Back into the arm's own frame.
            const f32 lx = c * X + s * Y, ly = -s * X + c * Y;
            const bool inside = lx > arm.x0 + margin && lx < arm.x1 - margin && ly > arm.y0 + margin &&
                                ly < arm.y1 - margin;
            const bool near = lx > arm.x0 - margin && lx < arm.x1 + margin && ly > arm.y0 - margin &&
                              ly < arm.y1 + margin;
            if (inside) {
                p.at(x, y) = 0xFFFFFFFFu;
            } else if (near) {
                p.Ignore(x, y);
            }
        }
    }
    return p;
}

class AnimDrawGl : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        if (!rig.StartGl()) GTEST_SKIP() << "no OpenGL 4.5 context";
        Vmode::requested.width.Set(i32(kWidth));
        Vmode::requested.height.Set(i32(kHeight));
        Vmode::requested.windowed.Set(true);
        ASSERT_TRUE(Device::SetVideoMode());
        shaders.Load();
        const std::vector<u8> mesh = MeshWriter::Encode(TestFigure::Mesh());
        shaders.Mounts().Put(std::string("pcdata/") + TestFigure::kMeshPath, std::string(mesh.begin(), mesh.end()));
    }

    GfxTest::ShaderData shaders;
};

TEST_F(AnimDrawGl, TheRightArmFollowsTheWaveAtThreeFrames) {
    const std::vector<u8> skeletonBytes = SkeletonWriter::Encode(TestFigure::Skeleton());
    Skeleton* skeleton = Skeleton::Parse(skeletonBytes.data(), skeletonBytes.size(), "figure");
    ASSERT_NE(skeleton, nullptr);
    const std::vector<u8> clipBytes = ClipEncoder::EncodePacked(ClipEncoder::Quantise(TestFigure::Wave()));
    AnimClip* clip = AnimClip::ParsePacked(clipBytes.data(), clipBytes.size(), skeleton, "wave");
    ASSERT_NE(clip, nullptr);

    AnimChannels channels(*skeleton);
    const std::string meshPath = std::string("data(noassert)|") + TestFigure::kMeshPath;
    AnimMesh mesh(meshPath.c_str(), &channels, u8(12), 0);
    ASSERT_TRUE(mesh.IsLoaded());
    AnimPlayer player(*skeleton);
    player.BindClip(clip);
    const u32 frames[3] = {0, 45, 89};
    u32 checked = 0;
    while (const ChannelOutput* out = player.Advance()) {
        const u32 f = u32(player.frame - 1);
        if (f != frames[0] && f != frames[1] && f != frames[2]) continue;
        SCOPED_TRACE(f);
        channels.ApplyFrame(out, 1.0f, false);
        channels.BuildMatrices();
        const std::vector<u32> picture = FigureDraw::Draw(mesh, i32(TestFigure::kRightArm), 1);
        EXPECT_TRUE(GfxGolden::Matches("anim_wave_arm_" + std::to_string(f), picture, ExpectedArm(WaveAngle(f)), 3));
        ++checked;
    }
    EXPECT_EQ(checked, 3u);
    EXPECT_TRUE(player.IsFinished());
}

}  // namespace anim_draw_gl_test
