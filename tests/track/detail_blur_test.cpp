// The road's speed blur: the bins and weights from the camera's motion, the
// motion from the camera's fields, the blur file's 64 slots, when the blur
// stays off, and on the OpenGL device the picture made sharp for a standing
// camera and smeared for a moving one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/file_task.h"
#include "core/files/le_bytes.h"
#include "core/files/stream.h"
#include "core/tweak/tweak_var.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/game_targets.h"
#include "graphics/texture.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/shader_data.h"
#include "tests/graphics/texture_test_files.h"
#include "tests/support/log_capture.h"
#include "platform/gfx/png_writer.h"
#include "tests/platform/gfx_fixture.h"
#include "tools/textures/tex_writer.h"
#include "track/drawing/track_view.h"
#include "track/effects/detail_blur.h"

namespace detail_blur_test {

using DetailBlur::Blend;
using DetailBlur::BlendFor;

// Checks DetailBlur in layers that need more and more around them. The first two tests call
// BlendFor and CameraMotion as plain functions, without a device. DetailBlurFiles builds blur
// files in memory with Flat and BlurFile and passes them through the reading code. DetailBlurGl
// goes round the files: it hands its textures over with SetForTest, draws, and reads the pixels
// back, so a failure there points at the drawing. The tweak variables and the GameTargets pointers
// are program-wide state, which is why some tests put them back.
constexpr f32 kPi = 3.14159265358979f;

// The expected bins follow from the angle of (x, z), measured from +z: (angle + pi / 2) x 64 / pi.
// Forward gives 32; sideways gives 64 or 0, and both are bin 0. The amount is (length - 0.5) x
// scale, held to 0..1, so a length of 1.5 at scale 0.1 gives 0.1.
TEST(DetailBlur, TheBinAndAmountFollowTheMotion) {
    struct Case {
        const char* what;
        Vec3 motion;
        f32 scale;
        i32 bin, next;
        // The fraction is the way from bin to next, and the amount is the share of blur in the
        // picture, 0 being fully sharp.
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
    // Sine goes to x and cosine to z because the angle is measured from +z. The factor 3 changes
    // only the length, which must not affect the bin or the fraction.
    const Blend between = BlendFor(Vec3(std::sin(angle), 0, std::cos(angle)) * 3.0f, 0.1f);
    EXPECT_EQ(between.bin, 40);
    EXPECT_EQ(between.next, 41);
    EXPECT_NEAR(between.fraction, 0.25f, 1e-3f);
    // Bin 63 wraps to 0.
    const f32 last = (63.5f * kPi / 64.0f) - kPi * 0.5f;
    // The bins span half a turn, since a smear looks the same in both directions. The neighbour
    // after the last bin is therefore the first, and an index of 64 would lie outside the slots.
    EXPECT_EQ(BlendFor(Vec3(std::sin(last), 0, std::cos(last)), 0.1f).next, 0);
}

// Walks one input struct through the cases in turn, so a field set for one case still holds in the
// next unless it is set again.
TEST(DetailBlur, TheMotionComesFromTheCamerasFields) {
    DetailBlur::MotionInputs in;
    in.velocity = Vec3(0.1f, 0, 0.2f);
    in.forwardVelocity = Vec3(0, 0, 1.0f);
    in.zoom = 2.0f;
    in.kind = 0;
    Vec3 m = DetailBlur::CameraMotion(in);
    // With zoom 2 the results fit 0.1 x 40 = 4 on x, and 0.2 x 40 + 1.0 x 4 = 12 on z.
    EXPECT_NEAR(m.x, 4.0f, 1e-5f);
    EXPECT_NEAR(m.z, 12.0f, 1e-5f);
    // A trackside view keeps the length along the look point's movement.
    in.kind = 6;
    in.position = Vec3(0, 0, 0);
    in.forward = Vec3(1, 0, 0);
    in.lookAt = Vec3(0, 0, 10);
    // The view now looks at position + forward x 10, ten being the distance to lookAt, which is
    // (10, 0, 0). Coming from (10, 0, -3), that is a movement along +z, so x must vanish while the
    // length stays sqrt(160), about 12.65.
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
    // The switch is global, so it has to be off again before another test asks for a motion.
    DetailBlur::disable.Set(false);
}

// The lambda ignores its coordinates, so the whole 4 x 4 texture has one colour.
std::vector<u8> Flat(u8 grey) {
    return TexWriter::Encode(TexWriter::MakeDesc(10, 4, 4, 1, [grey](u32, u32, i32, i32, i32, i32) {
        return TexWriter::Rgba{grey, grey, grey, 255};
    }));
}

// Lays out a little-endian count and then the encoded textures back to back. No sizes stand
// between them, so a reader finds the next texture only by reading the current one to its end.
// Texture i has grey i.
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
    // A marker that is only compared, never followed. It sits one past the 64 slots, so a 65th
    // texture stored there would overwrite it.
    Texture* const guard = reinterpret_cast<Texture*>(uintptr_t(0xDEAD));
    slots[DetailBlur::kBins] = guard;
    FileReader reader;
    ASSERT_TRUE(reader.Open("data(noassert)|blur.detail_blur", 1));
    bool ok = false;
    // The capture has to exist before the read, because the message about the surplus texture is
    // logged during it.
    TestSupport::LogCapture capture;
    EXPECT_EQ(DetailBlur::ReadBlurFile(*reader.Stream(), slots, &ok), 64u);
    EXPECT_TRUE(ok);
    EXPECT_EQ(slots[DetailBlur::kBins], guard);
    for (u32 i = 0; i < DetailBlur::kBins; ++i) EXPECT_NE(slots[i], nullptr) << i;
    EXPECT_EQ(reader.Stream()->Size(), 0u) << "read to its end";
    EXPECT_NE(capture.Text().find("65 textures; the first 64 are kept"), std::string::npos) << capture.Text();
}

// Tries one obstacle at a time: first two cameras with a detail texture in the list, then one
// camera with no detail texture. In both cases the list must keep its own pointers.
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
    // The checks since the first Set are EXPECTs, which carry on after a failure, so this restore
    // is reached either way.
    cameras->Set(savedCameras);
    // These pointers outlive the test, so they are cleared to keep later tests from finding the
    // targets created here.
    for (RenderTarget*& t : GameTargets::targets) t = nullptr;
    GameTargets::shared = nullptr;
}

// On the OpenGL device: the sharp pattern is upright stripes, every blurred
// variant flat grey. A standing camera's target shows the stripes, a fast
// one's the grey; the target is written to "detail_blur_*.png".
class DetailBlurGl : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        if (!rig.StartGl()) GTEST_SKIP() << "no OpenGL 4.5 context";
        // The requested mode is read by SetVideoMode, so it must be set first. Redraw counts on
        // exactly 640 x 480 when it reads the screen.
        Vmode::requested.width.Set(640);
        Vmode::requested.height.Set(480);
        Vmode::requested.windowed.Set(true);
        ASSERT_TRUE(Device::SetVideoMode());
        shaders.Load();
        DetailBlur::on.Set(true);
        const std::vector<u8> stripes =
            TexWriter::Encode(TexWriter::MakeDesc(10, 64, 64, 1, [](u32, u32, i32 x, i32, i32, i32) {
                // Stripes 8 texels wide make eight across the 64: 20 for even ones, 230 for odd
                // ones.
                const u8 v = (x / 8) % 2 ? 230 : 20;
                return TexWriter::Rgba{v, v, v, 255};
            }, 0x300));
        // The shaders' folder holds the test's textures too.
        TempMounts& mounts = const_cast<TempMounts&>(shaders.Mounts());
        sharp = TexTest::LoadBytes(mounts, stripes, false, 1, "sharp.tex").texture;
        ASSERT_NE(sharp, nullptr);
        // 125 is the mean of 20 and 230, the value the stripes would reach if fully smeared.
        grey = TexTest::LoadBytes(mounts, Flat(125), false, 1, "grey.tex").texture;
        ASSERT_NE(grey, nullptr);
        Texture* variants[DetailBlur::kBins];
        // With one texture in all the bins, the picture depends on the blur amount alone and not
        // on the direction of motion.
        for (Texture*& t : variants) t = grey;
        DetailBlur::SetForTest(variants, sharp);
        ASSERT_TRUE(DetailBlur::Active());
    }
    void TearDown() override {
        // gtest runs TearDown after a skipped or failed SetUp too, so Unload can be reached
        // without SetForTest having run.
        DetailBlur::Unload();
    }
    // The target's red bytes, shown over the whole 640 x 480 screen, after
    // an update for the motion.
    std::vector<u8> Redraw(const Vec3& motion, const char* name) {
        TrackView view;
        view.blurMotion = motion;
        IDirect3DDevice9* d = Device::device;
        d->BeginScene();
        // The update must come before the quad is drawn, since it fills the picture the quad
        // shows.
        DetailBlur::Update(view);
        // The target laid over the screen as it is.
        Render::SetProjectionMatrix(Matrix44::identity);
        Render::SetViewMatrix(Matrix44::identity);
        Render::SetWorldMatrix(Matrix44::identity, 1.0f);
        Render::SetRenderFlags(0x1102);
        static Texture shown;
        shown.texture = DetailBlur::Picture()->texture;
        shown.flags = 0;
        Render::SetPlainState(&shown, 0);
        GfxTest::DrawScreenQuad();
        // The texture object is static and only borrows the picture, so the pointer is dropped
        // before the target can go away.
        shown.texture = nullptr;
        d->EndScene();
        d->Present(nullptr, nullptr, nullptr, nullptr);
        const std::vector<u32> frame = GfxTest::ReadFront(d, 640, 480);
        std::vector<u8> rgba(frame.size() * 4), red(frame.size());
        for (size_t k = 0; k < frame.size(); ++k) {
            // A pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. Alpha is
            // forced to 255 to make the PNG opaque.
            rgba[4 * k] = u8(frame[k] >> 16);
            rgba[4 * k + 1] = u8(frame[k] >> 8);
            rgba[4 * k + 2] = u8(frame[k]);
            rgba[4 * k + 3] = 255;
            red[k] = u8(frame[k] >> 16);
        }
        Gfx::WritePng(std::string("detail_blur_") + name + ".png", 640, 480, rgba);
        return red;
    }

    GfxTest::ShaderData shaders;
    Texture* sharp = nullptr;
    Texture* grey = nullptr;
};

TEST_F(DetailBlurGl, AStandingCameraSeesTheSharpPatternAMovingOneTheBlur) {
    const std::vector<u8> standing = Redraw(Vec3(0, 0, 0), "standing");
    ASSERT_EQ(standing.size(), 640u * 480u);
    // Eight stripes across the target: dark and light along a row, the
    // same down a column.
    for (u32 k = 0; k < 8; ++k) {
        // A stripe covers 640 / 8 = 80 pixels, and the 40 reaches its middle, away from edges
        // softened by filtering. Stripe 1 is read at column 120.
        const u8 v = standing[240 * 640 + k * 80 + 40];
        if (k % 2) {
            EXPECT_GT(v, 200) << "stripe " << k;
        } else {
            EXPECT_LT(v, 50) << "stripe " << k;
        }
        EXPECT_NEAR(standing[60 * 640 + k * 80 + 40], v, 8) << "stripe " << k;
    }
    const std::vector<u8> moving = Redraw(Vec3(0, 0, 50.0f), "moving");
    u32 far = 0;
    // 7 and 640 share no factor, so the samples shift from row to row and touch every column.
    // Values from 113 to 137 pass.
    for (u32 k = 0; k < moving.size(); k += 7) far += std::abs(i32(moving[k]) - 125) > 12 ? 1 : 0;
    EXPECT_EQ(far, 0u) << "a fast camera sees only the blurred variants";
    // Between: the stripes at reduced contrast.
    const std::vector<u8> slow = Redraw(Vec3(0, 0, 0.5f + std::sqrt(5.0f)), "slow");
    // Stripe 1 is light and stripe 0 dark. An even mix with 125 would give 177.5 and 72.5; the
    // bounds below accept blur shares of roughly 0.29 to 0.76.
    const u8 light = slow[240 * 640 + 120], dark = slow[240 * 640 + 40];
    EXPECT_GT(light, 140);
    EXPECT_LT(light, 200);
    EXPECT_GT(dark, 50);
    EXPECT_LT(dark, 100);
}

}  // namespace detail_blur_test
