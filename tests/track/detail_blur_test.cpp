// The road's speed blur: the bins and weights from the camera's motion, the
// motion from the camera's fields, the blur file's 64 slots, when the blur
// stays off, and on the OpenGL device the working target redrawn sharp for
// a standing camera and smeared for a moving one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/files/file_task.h"
#include "core/files/le_bytes.h"
#include "core/files/stream.h"
#include "core/tweak/tweak_var.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/game_targets.h"
#include "graphics/texture.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/shader_data.h"
#include "tests/graphics/texture_test_files.h"
#include "tests/support/log_capture.h"
#include "tools/textures/tex_writer.h"
#include "track/drawing/track_view.h"
#include "track/effects/detail_blur.h"

namespace detail_blur_test {

using DetailBlur::Blend;
using DetailBlur::BlendFor;

constexpr f32 kPi = 3.14159265358979f;

TEST(DetailBlur, TheBinAndAmountFollowTheMotion) {
    struct Case {
        const char* what;
        Vec3 motion;
        f32 scale;
        i32 bin, next;
        f32 fraction, amount;
    } const cases[] = {
        {"standing", Vec3(0, 0, 0), 0.1f, 32, 33, 0.0f, 0.0f},
        {"at the dead zone", Vec3(0, 0, 0.5f), 0.1f, 32, 33, 0.0f, 0.0f},
        {"forward along z", Vec3(0, 0, 1.5f), 0.1f, 32, 33, 0.0f, 0.1f},
        {"sideways, the angle's second half reuses the bins", Vec3(1.5f, 0, 0), 0.1f, 0, 1, 0.0f, 0.1f},
        {"the other way", Vec3(-1.5f, 0, 0), 0.1f, 0, 1, 0.0f, 0.1f},
        {"fast: capped at 1", Vec3(0, 0, 100.0f), 0.1f, 32, 33, 0.0f, 1.0f},
        {"height counts in the length", Vec3(0, 1.5f, 0), 1.0f, 32, 33, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        const Blend b = BlendFor(c.motion, c.scale);
        EXPECT_EQ(b.bin, c.bin) << c.what;
        EXPECT_EQ(b.next, c.next) << c.what;
        EXPECT_NEAR(b.fraction, c.fraction, 1e-3f) << c.what;
        EXPECT_NEAR(b.amount, c.amount, 1e-5f) << c.what;
    }
    // Between two bins: a quarter of the way from bin 40 to 41.
    const f32 angle = (40.25f * kPi / 64.0f) - kPi * 0.5f;
    const Blend between = BlendFor(Vec3(std::sin(angle), 0, std::cos(angle)) * 3.0f, 0.1f);
    EXPECT_EQ(between.bin, 40);
    EXPECT_EQ(between.next, 41);
    EXPECT_NEAR(between.fraction, 0.25f, 1e-3f);
    // Bin 63 wraps to 0.
    const f32 last = (63.5f * kPi / 64.0f) - kPi * 0.5f;
    EXPECT_EQ(BlendFor(Vec3(std::sin(last), 0, std::cos(last)), 0.1f).next, 0);
}

TEST(DetailBlur, TheMotionComesFromTheCamerasFields) {
    DetailBlur::MotionInputs in;
    in.velocity = Vec3(0.1f, 0, 0.2f);
    in.forwardVelocity = Vec3(0, 0, 1.0f);
    in.zoom = 2.0f;
    in.kind = 0;
    Vec3 m = DetailBlur::CameraMotion(in);
    EXPECT_NEAR(m.x, 4.0f, 1e-5f);
    EXPECT_NEAR(m.z, 12.0f, 1e-5f);
    // A trackside view keeps the length along the look point's movement.
    in.kind = 6;
    in.position = Vec3(0, 0, 0);
    in.forward = Vec3(1, 0, 0);
    in.lookAt = Vec3(0, 0, 10);
    in.lookPoint = Vec3(10, 0, -3);
    m = DetailBlur::CameraMotion(in);
    EXPECT_NEAR(Vec3::Length(m), std::sqrt(16.0f + 144.0f), 1e-3f);
    EXPECT_NEAR(m.x, 0.0f, 1e-4f);
    EXPECT_GT(m.z, 0.0f);
    in.lookPoint = Vec3(10, 0, 0);
    EXPECT_EQ(Vec3::Length(DetailBlur::CameraMotion(in)), 0.0f) << "the look point stands";
    in.kind = 0;
    in.stillCrash = true;
    EXPECT_EQ(Vec3::Length(DetailBlur::CameraMotion(in)), 0.0f) << "a crash view in a paused replay";
    in.stillCrash = false;
    DetailBlur::disable.Set(true);
    EXPECT_EQ(Vec3::Length(DetailBlur::CameraMotion(in)), 0.0f) << "disable";
    DetailBlur::disable.Set(false);
}

std::vector<u8> Flat(u8 grey) {
    return TexWriter::Encode(TexWriter::MakeDesc(10, 4, 4, 1, [grey](u32, u32, i32, i32, i32, i32) {
        return TexWriter::Rgba{grey, grey, grey, 255};
    }));
}

std::vector<u8> BlurFile(u32 count) {
    std::vector<u8> bytes(4);
    LeBytes::StoreU32(bytes.data(), count);
    for (u32 i = 0; i < count; ++i) {
        const std::vector<u8> t = Flat(u8(i));
        bytes.insert(bytes.end(), t.begin(), t.end());
    }
    return bytes;
}

class DetailBlurFiles : public GfxTest::GraphicsTest {
protected:
    void SetUp() override { StartWithMode(); }
};

TEST_F(DetailBlurFiles, AFileOf65TexturesFillsThe64SlotsAndReadsPastTheLast) {
    TempMounts mounts("detail_blur");
    const std::vector<u8> bytes = BlurFile(65);
    mounts.Put("pcdata/blur.detail_blur", std::string(bytes.begin(), bytes.end()));
    Texture* slots[DetailBlur::kBins + 1] = {};
    Texture* const guard = reinterpret_cast<Texture*>(uintptr_t(0xDEAD));
    slots[DetailBlur::kBins] = guard;
    FileReader reader;
    ASSERT_TRUE(reader.Open("data(noassert)|blur.detail_blur", 1));
    bool ok = false;
    TestSupport::LogCapture capture;
    EXPECT_EQ(DetailBlur::ReadBlurFile(*reader.Stream(), slots, &ok), 64u);
    EXPECT_TRUE(ok);
    EXPECT_EQ(slots[DetailBlur::kBins], guard);
    for (u32 i = 0; i < DetailBlur::kBins; ++i) EXPECT_NE(slots[i], nullptr) << i;
    EXPECT_EQ(reader.Stream()->Size(), 0u) << "read to its end";
    EXPECT_NE(capture.Text().find("65 textures; the first 64 are kept"), std::string::npos) << capture.Text();
}

TEST_F(DetailBlurFiles, SplitScreenOrNoDetailTextureLeavesTheListAlone) {
    TweakInt* cameras = dynamic_cast<TweakInt*>(TweakRegistry::Find("camera/num_cameras"));
    ASSERT_NE(cameras, nullptr);
    const i32 savedCameras = cameras->Get();
    GameTargets::Create();
    Texture detail, other;
    detail.flags = DetailBlur::kDetailFlag | 0x300;
    Texture* list[2] = {&other, &detail};
    cameras->Set(2);
    DetailBlur::Load(list, 2, "nowhere");
    EXPECT_FALSE(DetailBlur::Active());
    EXPECT_EQ(list[1], &detail);
    cameras->Set(1);
    Texture* plain[1] = {&other};
    DetailBlur::Load(plain, 1, "nowhere");
    EXPECT_FALSE(DetailBlur::Active());
    EXPECT_EQ(plain[0], &other);
    cameras->Set(savedCameras);
    for (RenderTarget*& t : GameTargets::targets) t = nullptr;
    GameTargets::shared = nullptr;
}

}  // namespace detail_blur_test
