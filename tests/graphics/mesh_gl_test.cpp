// The bike stand-in read by the mesh reader and drawn headless on the OpenGL
// device at every level of detail, once through the pixel shaders and once
// through the fixed-function stages ("dx/pixel_shader" off) in one pass a
// layer pair and in one pass a layer. Every layer mode of the stand-in's
// drawn groups is one that both paths draw alike, so the pictures must
// agree with each other and with the picture the test works out from the
// stand-in's description.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/files/file_task.h"
#include "graphics/camera.h"
#include "graphics/material_state.h"
#include "graphics/mesh.h"
#include "graphics/render_flags.h"
#include "graphics/shader_select.h"
#include "graphics/texture_stages.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/shader_data.h"
#include "tests/platform/gfx_gl_golden.h"
#include "tools/meshes/sample_meshes.h"

namespace mesh_gl_test {

using SampleMeshes::BikePart;
using TexWriter::Rgba;

constexpr u32 kMeshWidth = 640, kMeshHeight = 480;
// Pixels this close to a rectangle's edge are not compared (the rules of
// which edge pixels a triangle covers are the device's).
constexpr f32 kEdgeMargin = 1.5f;

u8 Channel8(f32 v) { return u8(std::lround(std::clamp(v, 0.0f, 255.0f))); }

// What a part of the stand-in looks like: the vertex colour alone, or its
// textures combined as its layer modes say.
D3DCOLOR PartColour(const BikePart& part, bool secondColourSet) {
    const std::vector<Rgba>& t = SampleMeshes::BikeTextureColours();
    if (part.modes[0] == 0) {
        const u32 c = secondColourSet ? part.secondColour : part.colour;
        return 0xFF000000u | (c & 0xFFFFFFu);
    }
    f32 c[3] = {f32(t[size_t(part.textures[0])].r), f32(t[size_t(part.textures[0])].g),
                f32(t[size_t(part.textures[0])].b)};
    for (u32 k = 1; k < 4 && part.modes[k] != 0; ++k) {
        const Rgba& l = t[size_t(part.textures[k])];
        const f32 lc[3] = {f32(l.r), f32(l.g), f32(l.b)};
        for (int i = 0; i < 3; ++i) {
            switch (part.modes[k]) {
                case 2: c[i] = c[i] * lc[i] / 255.0f; break;
                case 3: c[i] = std::min(255.0f, 2.0f * c[i] * lc[i] / 255.0f); break;
                case 7: c[i] = std::min(255.0f, c[i] * (1.0f - f32(l.a) / 255.0f) + lc[i]); break;
                default: ADD_FAILURE() << "layer mode " << int(part.modes[k]) << " has no worked-out colour";
            }
        }
    }
    return 0xFF000000u | u32(Channel8(c[0])) << 16 | u32(Channel8(c[1])) << 8 | Channel8(c[2]);
}

// The picture of the body and windscreen groups at a level.
GfxGolden::Picture ExpectedBike(u32 level, bool secondColourSet) {
    GfxGolden::Picture p(kMeshWidth, kMeshHeight, 0xFF000000u);
    struct Box {
        f32 x0, y0, x1, y1;
        D3DCOLOR colour;
    };
    std::vector<Box> boxes;
    for (const BikePart& part : SampleMeshes::BikeParts()) {
        if (part.group == SampleMeshes::kWheels) continue;
        const f32 right = SampleMeshes::LevelRight(part, level);
        boxes.push_back({(part.x0 + 1.0f) * 0.5f * kMeshWidth, (1.0f - part.y1) * 0.5f * kMeshHeight,
                         (right + 1.0f) * 0.5f * kMeshWidth, (1.0f - part.y0) * 0.5f * kMeshHeight,
                         PartColour(part, secondColourSet)});
    }
    for (u32 y = 0; y < kMeshHeight; ++y) {
        for (u32 x = 0; x < kMeshWidth; ++x) {
            const f32 cx = f32(x) + 0.5f, cy = f32(y) + 0.5f;
            for (const Box& b : boxes) {
                const bool near = cx > b.x0 - kEdgeMargin && cx < b.x1 + kEdgeMargin && cy > b.y0 - kEdgeMargin &&
                                  cy < b.y1 + kEdgeMargin;
                const bool inside = cx > b.x0 + kEdgeMargin && cx < b.x1 - kEdgeMargin &&
                                    cy > b.y0 + kEdgeMargin && cy < b.y1 - kEdgeMargin;
                if (inside) {
                    p.at(x, y) = b.colour;
                } else if (near) {
                    p.Ignore(x, y);
                }
            }
        }
    }
    return p;
}

class MeshGl : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        if (!rig.StartGl()) GTEST_SKIP() << "no OpenGL 4.5 context";
        Vmode::requested.width.Set(i32(kMeshWidth));
        Vmode::requested.height.Set(i32(kMeshHeight));
        Vmode::requested.windowed.Set(true);
        ASSERT_TRUE(Device::SetVideoMode());
        shaders.Load();
        const std::vector<u8> bytes = MeshWriter::Encode(SampleMeshes::BikeStandIn());
        shaders.Mounts().Put("pcdata/meshes/bike_standin.mesh", std::string(bytes.begin(), bytes.end()));
    }

    bool BuildBike(Mesh* mesh, i32 colourSet) {
        const u32 key = ShaderKey(2, 0, 0, 0);
        const u32 keys[SampleMeshes::kBikeGroups] = {key, key, key};
        return mesh->Build("data(noassert)|meshes/bike_standin.mesh", keys, SampleMeshes::kBikeGroups, 0, colourSet);
    }

    // One frame of the body and windscreen at a level, read back.
    std::vector<u32> Draw(const Mesh& mesh, i32 level) {
        IDirect3DDevice9* d = Device::device;
        EXPECT_EQ(d->BeginScene(), D3D_OK);
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        Render::ResetStates();
        Render::ResetShaderState();
        Render::ResetPixelShaderState();
        Render::ResetStageCache();
        d->SetPixelShader(nullptr);
        Render::SetProjectionMatrix(Matrix44::identity);
        Render::SetViewMatrix(Matrix44::identity);
        Render::SetWorldMatrix(Matrix44::identity, 1.0f);
        // Fog on (the layered pixel shaders exist only with fog), far behind
        // the stand-in, so that it fogs nothing.
        Render::SetFog(1000.0f, 2000.0f);
        const u32 flags = RenderFlags::kNoCull;
        mesh.Draw(SampleMeshes::kBody, flags, level);
        mesh.Draw(SampleMeshes::kWindscreen, flags, level);
        if (auto* gl = dynamic_cast<Gfx::Gl::GlDevice*>(d)) {
            EXPECT_EQ(gl->TakeGlError(), 0u);
        }
        EXPECT_EQ(d->EndScene(), D3D_OK);
        EXPECT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        return GfxTest::ReadFront(d, kMeshWidth, kMeshHeight);
    }

    GfxTest::ShaderData shaders;
};

TEST_F(MeshGl, TheBikeStandInDrawsAlikeThroughPixelShadersAndTheFixedStagesAtEveryLevel) {
    Mesh mesh;
    ASSERT_TRUE(BuildBike(&mesh, 0));
    const u32 missingBefore = Render::MissingKeyCount();
    for (i32 level = 0; level < 3; ++level) {
        const GfxGolden::Picture expected = ExpectedBike(u32(level), false);
        const std::string lod = "mesh_bike_lod" + std::to_string(level);

        Dx::pixelShader.Set(true);
        const std::vector<u32> shaded = Draw(mesh, level);
        EXPECT_TRUE(GfxGolden::Matches(lod + "_pixel_shader", shaded, expected, 3));

        Dx::pixelShader.Set(false);
        Dx::multitexture.Set(4);
        const std::vector<u32> staged = Draw(mesh, level);
        EXPECT_TRUE(GfxGolden::Matches(lod + "_stages", staged, expected, 3));

        Dx::multitexture.Set(1);
        const std::vector<u32> passes = Draw(mesh, level);
        EXPECT_TRUE(GfxGolden::Matches(lod + "_passes", passes, expected, 3));

        // And with each other, pixel for pixel where the picture cares.
        GfxGolden::Picture fromShaders(kMeshWidth, kMeshHeight, 0);
        fromShaders.pixels = shaded;
        fromShaders.care = expected.care;
        EXPECT_TRUE(GfxGolden::Matches(lod + "_stages_against_shaders", staged, fromShaders, 3));
        EXPECT_TRUE(GfxGolden::Matches(lod + "_passes_against_shaders", passes, fromShaders, 3));
    }
    EXPECT_EQ(Render::MissingKeyCount(), missingBefore) << "every key the stand-in asks for is in the tables";
}

TEST_F(MeshGl, TheSecondColourSetPaintsTheBodyInItsOtherColour) {
    Mesh mesh;
    ASSERT_TRUE(BuildBike(&mesh, 1));
    Dx::pixelShader.Set(true);
    EXPECT_TRUE(GfxGolden::Matches("mesh_bike_colour_set_1", Draw(mesh, 0), ExpectedBike(0, true), 3));
}

}  // namespace mesh_gl_test
