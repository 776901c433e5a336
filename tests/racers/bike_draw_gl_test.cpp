// A bike and its planar shadow drawn headless on the OpenGL device, seen
// straight down: a ground plane, the shadow pass (marked in the stencil,
// then darkened by the screen-wide pass) and the bike's body, against the
// picture the test works out from the light: the body's outline dropped
// along the light onto the ground and darkened by the circuit's strength.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/tweak/tweak_kinds.h"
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
#include "tests/platform/gfx_gl_golden.h"
#include "tools/meshes/mesh_writer.h"
#include "track/effects/shadows.h"
#include "track/track.h"
#include "track/track_environment.h"

namespace bike_draw_gl_test {

constexpr u32 kWidth = 640, kHeight = 480;
constexpr f32 kScaleX = 0.375f, kScaleZ = 0.5f;  // clip units a world unit
// The body: a flat slab at this height over x -0.3..0.3, z -0.8..0.8.
constexpr f32 kLift = 1.0f, kX0 = -0.3f, kX1 = 0.3f, kZ0 = -0.8f, kZ1 = 0.8f;

void LittleEndian(std::string& out, u32 v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}
void Float(std::string& out, f32 f) {
    u32 v;
    std::memcpy(&v, &f, 4);
    LittleEndian(out, v);
}

// groups groups; only the first holds the slab at height y (with normals
// and a red texture when lit, else black in its vertex colour).
MeshWriter::MeshDesc Slab(u32 groups, f32 y, bool lit) {
    MeshWriter::MeshDesc recipe;
    MeshWriter::VertexBuffer vb;
    vb.flags = lit ? 0x04u | 0x01u : 0x01u;
    if (lit) vb.modes[0] = 1;
    const f32 xs[2] = {kX0, kX1}, zs[2] = {kZ0, kZ1};
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            MeshWriter::Vertex v;
            v.position[0] = xs[i];
            v.position[1] = y;
            v.position[2] = zs[j];
            v.colour = lit ? 0xFFFFFFFFu : 0xFF000000u;
            v.coords[0][0] = f32(i);
            v.coords[0][1] = f32(j);
            vb.vertices.push_back(v);
        }
    }
    recipe.vertexBuffers.push_back(vb);
    recipe.indexBuffers.push_back({0, 2, 1, 1, 2, 3});  // clockwise seen from above
    for (u32 g = 0; g < groups; ++g) {
        MeshWriter::Part part;
        part.flags = vb.flags;
        std::memcpy(part.modes, vb.modes, 4);
        if (lit) part.textures[0] = 0;
        if (g == 0) {
            MeshWriter::Set set;
            set.levels[0].push_back({0, 0, 0, 0, 4, 0, 6});
            part.sets.push_back(set);
        }
        MeshWriter::Group group;
        group.parts.push_back(part);
        recipe.groups.push_back(group);
    }
    if (lit) recipe.textures.push_back(MeshWriter::SolidTexture({255, 0, 0, 255}));
    return recipe;
}

std::string Bytes(const MeshWriter::MeshDesc& recipe) {
    const std::vector<u8> b = MeshWriter::Encode(recipe);
    return std::string(b.begin(), b.end());
}

class BikeDrawGl : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        if (!rig.StartGl()) GTEST_SKIP() << "no OpenGL 4.5 context";
        Vmode::requested.width.Set(i32(kWidth));
        Vmode::requested.height.Set(i32(kHeight));
        Vmode::requested.windowed.Set(true);
        ASSERT_TRUE(Device::SetVideoMode());
        shaders.Load();
        const GfxTest::ShaderData& d = shaders;
        d.Mounts().Put("pcdata/bikes_2002/bikes/slab.mesh", Bytes(Slab(7, kLift, true)));
        std::string bounds;
        for (f32 f : {kX0, 0.0f, kZ0, kX1, kLift, kZ1}) Float(bounds, f);
        d.Mounts().Put("pcdata/bikes_2002/bikes/slab.bounds", bounds);
        std::string pivots;
        LittleEndian(pivots, 7);
        const f32 points[7][3] = {{0, 0.3f, -0.7f}, {0, 0.45f, -0.1f}, {0, 0.4f, 0.7f}, {0, 0.95f, 0.5f},
                                  {0, 0, 0},        {0, 0, 0},          {0, 0.8f, 0}};
        for (const auto& p : points) {
            for (f32 f : p) Float(pivots, f);
        }
        d.Mounts().Put("pcdata/bikes_2002/bikes/slab.pivots", pivots);
        d.Mounts().Put("pcdata/bikes_2002/shadow/shadow.planar", Bytes(Slab(3, kLift, false)));
        d.Mounts().Put("pcdata/bikes_2002/shadow/shadow_distant.planar", Bytes(Slab(3, kLift, false)));
    }
    void TearDown() override {
        Track::current = nullptr;
        Lod::ResetPool();
        BikeModel::Forget();
        Shadow::Forget();
        Shadow::stencil.Set(2u);
    }

    GfxTest::ShaderData shaders;
};

// Seen from above: x across the screen, z up it, nearer for higher y.
Matrix44 TopDown() {
    Matrix44 m{};
    m.m[0][0] = kScaleX;
    m.m[2][1] = kScaleZ;
    m.m[1][2] = -0.1f;
    m.m[3][2] = 0.5f;
    m.m[3][3] = 1.0f;
    return m;
}

// The pixel whose centre lies at world (x, z), and back.
f32 WorldX(u32 px) { return ((f32(px) + 0.5f) / f32(kWidth) * 2.0f - 1.0f) / kScaleX; }
f32 WorldZ(u32 py) { return (1.0f - (f32(py) + 0.5f) / f32(kHeight) * 2.0f) / kScaleZ; }

TEST_F(BikeDrawGl, ABikeAndItsPlanarShadowOnAPlane) {
    Entrant entrant;
    entrant.kind = kEntrantComputer;
    Bike bike;
    bike.index = 0;
    bike.entrant = &entrant;
    bike.drawPosition = Vec3(0, 0, 0);
    bike.drawForward = Vec3(0, 0, 1);
    bike.drawUp = Vec3(0, 1, 0);
    ASSERT_TRUE(BikeModel::Load(&bike, "data(noassert)|", "slab", false));
    BikeModel::Model* model = BikeModel::Find(&bike);
    model->hasPlane = true;
    model->plane.normal = Vec3(0, 1, 0);
    model->plane.d = 0.0f;
    Shadow::LoadBikeShadows("data(noassert)|");
    ASSERT_NE(Shadow::bikeMeshes.planar, nullptr);

    // The sun up and to the -x side: the light travels along (1, -1, 0), so
    // the slab's shadow lies one height over in +x.
    Track track;
    track.sun = Vec3(-1, 1, 0);
    Track::current = &track;
    Shadow::stencil.Set(1u);  // planar, marked in the stencil
    const i32 strength = Shadow::Strength();
    ASSERT_GT(strength, 0);

    Lod::ResetPool();
    LodEntry entry;
    entry.object = &bike;
    entry.onScreen = entry.shadowOnScreen = 1;
    entry.meshLevel = 0;  // the body alone
    entry.shadowLevel = 1;
    Lod::bikeList.entries[0] = &entry;
    Lod::bikeList.count = 1;
    LodCamera view;
    view.position = Vec3(0, 100, 0);

    IDirect3DDevice9* d = Device::device;
    d->BeginScene();
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000u, 1.0f, 0);
    Render::ResetStates();
    Render::ResetShaderState();
    Render::ResetPixelShaderState();
    Render::ResetStageCache();
    Render::SetSunLight(Vec3(1, -1, 0), 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    auto camera = [] {
        Render::SetProjectionMatrix(TopDown());
        Render::SetViewMatrix(Matrix44::identity);
        Render::SetWorldMatrix(Matrix44::identity, 1.0f);
        Render::SetFog(1000.0f, 2000.0f);
    };
    camera();
    Render::SetRenderFlags(RenderFlags::kNoCull | RenderFlags::kNoFog);
    Render::SetPlainState(nullptr, 0);
    GfxTest::DrawGroundSquare(3.0f, 0xFFFFFFFFu);
    Shadow::DrawAll(view, false);
    camera();
    BikeDraw::DrawAll(view, 0, false);
    d->EndScene();
    d->Present(nullptr, nullptr, nullptr, nullptr);
    const std::vector<u32> shot = GfxTest::ReadFront(d, kWidth, kHeight);
    ASSERT_EQ(shot.size(), size_t(kWidth) * kHeight);

    const u8 dark = u8(std::lround(255.0f * (1.0f - f32(strength) / 255.0f)));
    const u32 shade = 0xFF000000u | u32(dark) << 16 | u32(dark) << 8 | dark;
    GfxGolden::Picture want(kWidth, kHeight, 0xFFFFFFFFu);
    const f32 margin = 1.5f * 2.0f / (f32(kHeight) * kScaleZ);  // 1.5 pixels
    auto inside = [](f32 x, f32 z, f32 x0, f32 x1, f32 m) { return x > x0 + m && x < x1 - m && z > kZ0 + m && z < kZ1 - m; };
    auto near = [](f32 x, f32 z, f32 x0, f32 x1, f32 m) { return x > x0 - m && x < x1 + m && z > kZ0 - m && z < kZ1 + m; };
    u32 bodyPixels = 0, redPixels = 0;
    for (u32 py = 0; py < kHeight; ++py) {
        for (u32 px = 0; px < kWidth; ++px) {
            const f32 x = WorldX(px), z = WorldZ(py);
            if (near(x, z, kX0, kX1, margin)) {
                // The body: red, checked below.
                want.Ignore(px, py);
                if (inside(x, z, kX0, kX1, margin)) {
                    const u32 got = shot[py * kWidth + px];
                    if (GfxGolden::Channel(got, 16) > 150 && GfxGolden::Channel(got, 8) < 60) ++redPixels;
                    ++bodyPixels;
                }
            } else if (inside(x, z, kX0 + kLift, kX1 + kLift, margin)) {
                want.at(px, py) = shade;
            } else if (near(x, z, kX0 + kLift, kX1 + kLift, margin)) {
                want.Ignore(px, py);
            }
        }
    }
    EXPECT_GT(bodyPixels, 1000u);
    EXPECT_EQ(redPixels, bodyPixels) << "the body is drawn red over its whole outline";
    EXPECT_TRUE(GfxGolden::Matches("bike_planar_shadow", shot, want, 3));
}

}  // namespace bike_draw_gl_test
