// A generated bike drawn headless on the OpenGL device, standing as the
// physics puts it at rest (each wheel's centre at its mounting point, the
// model's origin on the ground).
//
// Its shadow, seen straight down on a white ground with the sun shining
// from one side at 45 degrees: whatever the method (the planar sheets
// marked in the stencil, or the stencil volumes) and whichever side the
// light comes from, the shadow starts under the tyres: the ground a few
// centimetres from each tyre's foot, away from the light, lies in shadow,
// and the ground as far on the lit side does not.
//
// The bike itself near the camera, with damage: it takes the shine with its
// damage layer, four texture stages, and is drawn (every part over the
// background). Undamaged and seen from the side, its fairing shows its
// livery: the pixels over the fairing's middle are not one flat colour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/camera.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/lod/lod.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/shader_values.h"
#include "graphics/texture_stages.h"
#include "race/state/entrant.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/shader_data.h"
#include "tests/platform/gfx_fixture.h"
#include "platform/gfx/png_writer.h"
#include "tools/bikes/bike_files.h"
#include "tools/bikes/bike_model.h"
#include "tools/meshes/mesh_writer.h"
#include "tools/textures/tex_writer.h"
#include "tools/track_render/sky.h"
#include "core/files/file_task.h"
#include "graphics/texture.h"
#include "track/effects/shadows.h"
#include "track/effects/shine.h"
#include "track/track.h"
#include "track/track_environment.h"

namespace bike_models_gl_test {

constexpr u32 kWidth = 640, kHeight = 480;
constexpr f32 kScale = 0.45f;  // clip units a metre, both ways: 144 pixels a metre across
// The bike's origin (the front tyre's foot) and its rear tyre's foot, at
// rest: the physics mounts the wheels 1.43 apart.
constexpr f32 kFrontZ = 0.7f, kRearZ = kFrontZ - 1.43f;
// Where the ground is probed: this far beyond each side of a tyre (the
// front one 0.12 wide, the rear one 0.16).
constexpr f32 kBeyondTyre = 0.03f;
constexpr f32 kFrontHalfWidth = 0.06f, kRearHalfWidth = 0.08f;

// Seen from above: x across the screen, z up it, nearer for higher y, deep
// enough to hold the volumes' far ends (768 units along the light).
Matrix44 TopDown() {
    Matrix44 m{};
    m.m[0][0] = kScale * f32(kHeight) / f32(kWidth);
    m.m[2][1] = kScale;
    m.m[1][2] = -0.0005f;
    m.m[3][2] = 0.5f;
    m.m[3][3] = 1.0f;
    return m;
}

// The picture's pixel over the ground point (x, z).
u32 PixelAt(const std::vector<u32>& shot, f32 x, f32 z) {
    const f32 sx = (x * kScale * f32(kHeight) / f32(kWidth) + 1.0f) * 0.5f * f32(kWidth);
    const f32 sy = (1.0f - z * kScale) * 0.5f * f32(kHeight);
    return shot[u32(sy) * kWidth + u32(sx)];
}

class BikeModelsGl : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        if (!rig.StartGlWindowed(kWidth, kHeight)) GTEST_SKIP() << "no OpenGL 4.5 context";
        shaders.Load();
        for (const BikeFiles::FileBytes& f : BikeFiles::Make()) {
            shaders.Mounts().Put("pcdata/bikes_2002/" + f.name, std::string(f.bytes.begin(), f.bytes.end()));
        }
    }
    void TearDown() override {
        Shine::textures[0] = Shine::textures[1] = nullptr;
        Track::current = nullptr;
        Lod::ResetPool();
        BikeModel::Forget();
        Shadow::Forget();
        Shadow::stencil.Set(2u);
        Shadow::self.Set(true);
    }

    // The first model at rest with its front tyre's foot at (0, 0, kFrontZ),
    // facing +z.
    Bike& Stand() {
        entrant_.kind = kEntrantComputer;
        bike_.index = 0;
        bike_.entrant = &entrant_;
        bike_.drawPosition = Vec3(0, 0, kFrontZ);
        bike_.drawForward = Vec3(0, 0, 1);
        bike_.drawUp = Vec3(0, 1, 0);
        // At rest each wheel's centre sits at its mounting point (the
        // set-up's fixed geometry), which the physics' tyres hold that high.
        bike_.wheelCentres[0] = Vec3(0, 0.297f, 0);
        bike_.wheelCentres[1] = Vec3(0, 0.314f, -1.43f);
        const char* model = ::BikeModel::Looks()[0].name;
        EXPECT_TRUE(BikeModel::Load(&bike_, "data(noassert)|", model, false)) << model;
        return bike_;
    }
public:
    static std::vector<u32> EndFrame() {
        IDirect3DDevice9* d = Device::device;
        d->EndScene();
        d->Present(nullptr, nullptr, nullptr, nullptr);
        return GfxTest::ReadFront(d, kWidth, kHeight);
    }

protected:
    GfxTest::ShaderData shaders;
    Entrant entrant_;
    Bike bike_;
};

TEST_F(BikeModelsGl, TheShadowStartsUnderTheTyresWhateverTheMethodAndTheSide) {
    Bike& bike = Stand();
    BikeModel::Model* m = BikeModel::Find(&bike);
    m->hasPlane = true;
    m->plane.normal = Vec3(0, 1, 0);
    m->plane.d = 0.0f;
    Shadow::LoadBikeShadows("data(noassert)|");
    ASSERT_NE(Shadow::bikeMeshes.planar, nullptr);
    ASSERT_NE(Shadow::bikeMeshes.stencil, nullptr);
    Shadow::self.Set(false);  // every shadow in the pass before the bikes
    const i32 strength = Shadow::Strength();
    ASSERT_GT(strength, 100);

    struct Case {
        const char* what;
        u32 method;      // 1 planar sheets, 2 volumes
        f32 side;        // the light travels along (side, -1, 0)
    };
    const Case cases[] = {
        {"planar, light from -x", 1, 1.0f},
        {"planar, light from +x", 1, -1.0f},
        {"volumes, light from -x", 2, 1.0f},
        {"volumes, light from +x", 2, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 travel = Vec3(c.side, -1.0f, 0.0f) * (1.0f / std::sqrt(2.0f));
        Track track;
        track.sun = -travel;
        Track::current = &track;
        Shadow::stencil.Set(c.method);

        Lod::ResetPool();
        LodEntry entry;
        entry.object = &bike;
        entry.onScreen = entry.shadowOnScreen = 1;
        entry.meshLevel = 0;
        entry.shadowLevel = i8(c.method);
        Lod::bikeList.entries[0] = &entry;
        Lod::bikeList.count = 1;
        LodCamera view;
        view.position = Vec3(0, 100, 0);

        GfxTest::BeginGameFrame();
        Render::SetSunLight(travel, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
        Render::SetProjectionMatrix(TopDown());
        Render::SetViewMatrix(Matrix44::identity);
        Render::SetWorldMatrix(Matrix44::identity, 1.0f);
        Render::SetFog(1000.0f, 2000.0f);
        Render::SetRenderFlags(RenderFlags::kNoCull | RenderFlags::kNoFog);
        Render::SetPlainState(nullptr, 0);
        GfxTest::DrawGroundSquare(4.0f, 0xFFFFFFFFu);
        Shadow::DrawAll(view, false);
        const std::vector<u32> shot = EndFrame();
        ASSERT_EQ(shot.size(), size_t(kWidth) * kHeight);

        if (std::getenv("VELKOR_GOLDEN_PNG")) {
            std::vector<u8> rgba;
            for (u32 px : shot) rgba.insert(rgba.end(), {u8(px >> 16), u8(px >> 8), u8(px), 255});
            Gfx::WritePng(std::string(VELKOR_BINARY_DIR) + "/golden_bike_shadow_" + std::to_string(c.method) +
                              (c.side > 0 ? "_left" : "_right") + ".png",
                          kWidth, kHeight, rgba);
        }
        auto shaded = [&](f32 x, f32 z) { return (PixelAt(shot, x, z) & 0xFF) < 200; };
        for (f32 foot : {kFrontZ, kRearZ}) {
            const bool front = foot == kFrontZ;
            const char* tyre = front ? "front" : "rear";
            const f32 probe = (front ? kFrontHalfWidth : kRearHalfWidth) + kBeyondTyre;
            EXPECT_TRUE(shaded(c.side * probe, foot)) << "the ground beside the " << tyre << " tyre, away from the light";
            EXPECT_FALSE(shaded(-c.side * probe, foot)) << "the ground beside the " << tyre << " tyre, towards the light";
        }
        Track::current = nullptr;
    }
}

// Seen from its right side: z across the screen, y up it.
Matrix44 SideOn() {
    Matrix44 m{};
    m.m[2][0] = -kScale * f32(kHeight) / f32(kWidth);
    m.m[1][1] = kScale;
    m.m[0][2] = 0.05f;
    m.m[3][1] = -0.5f * kScale;
    m.m[3][2] = 0.5f;
    m.m[3][3] = 1.0f;
    return m;
}

// The bike alone in the draw list, 4 m away at its nearest levels, drawn
// side-on under a plain light; the picture is written to the build folder
// under `png` when VELKOR_GOLDEN_PNG is set.
std::vector<u32> DrawSideOn(Bike& bike, LodEntry& entry, const char* png) {
    entry.object = &bike;
    entry.onScreen = 1;
    entry.meshLevel = 0;
    entry.windscreenLevel = 0;
    entry.wheelLevels[0] = entry.wheelLevels[1] = 0;
    entry.distance = 4.0f;
    entry.band = 0.0f;
    Lod::bikeList.entries[0] = &entry;
    Lod::bikeList.count = 1;
    LodCamera view;
    view.position = Vec3(100, 0.5f, 0);

    GfxTest::BeginGameFrame();
    Render::SetSunLight(Vec3(0, -1, 0), 0.6f, 0.6f, 0.6f, 0.4f, 0.4f, 0.4f);
    Render::SetProjectionMatrix(SideOn());
    Render::SetViewMatrix(Matrix44::identity);
    Render::SetFog(1000.0f, 2000.0f);
    BikeDraw::DrawAll(view, 0, false);
    std::vector<u32> shot = BikeModelsGl::EndFrame();
    if (std::getenv("VELKOR_GOLDEN_PNG") && shot.size() == size_t(kWidth) * kHeight) {
        std::vector<u8> rgba;
        for (u32 px : shot) rgba.insert(rgba.end(), {u8(px >> 16), u8(px >> 8), u8(px), 255});
        Gfx::WritePng(std::string(VELKOR_BINARY_DIR) + "/" + png, kWidth, kHeight, rgba);
    }
    return shot;
}

TEST_F(BikeModelsGl, ANearDamagedBikeTakesItsShineWithTheDamageLayer) {
    ASSERT_TRUE(BikeDraw::LoadShared("data(noassert)|"));
    Bike& bike = Stand();
    bike.damage = 1.0f;
    // The shine's two textures: a plain light map and a cube map of the sky.
    auto load = [&](const TexWriter::TexDesc& desc, const char* name) {
        const std::vector<u8> bytes = TexWriter::Encode(desc);
        shaders.Mounts().Put(std::string("pcdata/") + name, std::string(bytes.begin(), bytes.end()));
        FileReader reader;
        EXPECT_TRUE(reader.Open((std::string("data(noassert)|") + name).c_str(), 1));
        return Texture::Load(reader.Stream(), false);
    };
    Shine::textures[0] = load(MeshWriter::SolidTexture({200, 200, 200, 255}), "light.tex");
    Shine::textures[1] = load(TrackRender::SkyCube(0, 16), "sky.tex");
    ASSERT_NE(Shine::textures[0], nullptr);
    ASSERT_NE(Shine::textures[1], nullptr);

    // First in the list and 4 m away: full shine and full damage.
    Lod::ResetPool();
    LodEntry entry;
    const std::vector<u32> shot = DrawSideOn(bike, entry, "golden_bike_damaged.png");
    ASSERT_EQ(shot.size(), size_t(kWidth) * kHeight);
    ASSERT_GT(Lod::FadeFactor(entry, BikeDraw::damagedDist.Get(), BikeDraw::maxDamaged.Get()), 0.99f);

    // The bike's outline from the side (1.9 m long, a metre high) covers
    // thousands of pixels at this scale; the background stays black.
    u32 drawn = 0;
    for (u32 c : shot) drawn += (c & 0xFFFFFFu) != 0;
    EXPECT_GT(drawn, 8000u) << "pixels of the bike";
}

// The spread of colour (the channels' standard deviations, averaged) over
// the drawn pixels of a window, and how many pixels were drawn there.
f32 ColourSpread(const std::vector<u32>& shot, u32 x0, u32 y0, u32 x1, u32 y1, u32* drawn) {
    f64 sum[3] = {}, squares[3] = {};
    *drawn = 0;
    for (u32 y = y0; y < y1; ++y) {
        for (u32 x = x0; x < x1; ++x) {
            const u32 px = shot[size_t(y) * kWidth + x];
            if ((px & 0xFFFFFFu) == 0) continue;
            ++*drawn;
            for (int c = 0; c < 3; ++c) {
                const f64 v = f64((px >> (16 - 8 * c)) & 0xFF);
                sum[c] += v;
                squares[c] += v * v;
            }
        }
    }
    if (*drawn == 0) return 0.0f;
    f64 spread = 0.0;
    for (int c = 0; c < 3; ++c) {
        const f64 mean = sum[c] / f64(*drawn);
        spread += std::sqrt(std::max(0.0, squares[c] / f64(*drawn) - mean * mean));
    }
    return f32(spread / 3.0);
}

TEST_F(BikeModelsGl, TheFairingShowsItsLiveryNotOneFlatColour) {
    ASSERT_TRUE(BikeDraw::LoadShared("data(noassert)|"));
    Bike& bike = Stand();
    bike.damage = 0.0f;
    Lod::ResetPool();
    LodEntry entry;
    const std::vector<u32> shot = DrawSideOn(bike, entry, "golden_bike_livery.png");
    ASSERT_EQ(shot.size(), size_t(kWidth) * kHeight);
    // The fairing's middle: from 0.15 to 0.75 m behind the front tyre's
    // foot, 0.45 to 0.85 m up (the engine's sump and the wheels lie
    // outside), through the side-on projection.
    auto column = [](f32 z) { return u32((-(z + kFrontZ) * kScale * f32(kHeight) / f32(kWidth) + 1.0f) * 0.5f * f32(kWidth)); };
    auto row = [](f32 y) { return u32((1.0f - (y - 0.5f) * kScale) * 0.5f * f32(kHeight)); };
    u32 drawn = 0;
    const f32 spread = ColourSpread(shot, column(-0.15f), row(0.85f), column(-0.75f), row(0.45f), &drawn);
    EXPECT_GT(drawn, 1000u) << "the fairing covers the window";
    // A flat coat under this light spreads a few levels; the livery's
    // colours, roundel and decals spread tens.
    EXPECT_GT(spread, 30.0f) << "one flat colour";
}

}  // namespace bike_models_gl_test
