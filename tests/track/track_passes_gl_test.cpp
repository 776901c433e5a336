// The track's passes drawn headless on the OpenGL device: a row of eight
// ground sectors seen from straight above, each sector's sets holding one
// square a level of detail in its own colour (level 2 red, 1 green, 0 blue),
// and a ninth sector out of reach of the far plane. The picture the test
// works out puts each square where the view projects it, in the colour of
// the level its place in the distance order gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/files/file_task.h"
#include "core/memory/memory_context.h"
#include "core/tweak/tweak_var.h"
#include "graphics/texture.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/lod/lod.h"
#include "graphics/mesh.h"
#include "graphics/render_flags.h"
#include "graphics/shader_select.h"
#include "graphics/texture_stages.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/shader_data.h"
#include "tests/platform/gfx_gl_golden.h"
#include "tests/support/tweak_values_guard.h"
#include "tools/meshes/mesh_writer.h"
#include "tools/textures/tex_writer.h"
#include "track/track.h"
#include "track/drawing/track_lod.h"
#include "track/drawing/track_switches.h"
#include "track/drawing/track_view.h"
#include "track/drawing/weather_set.h"

namespace track_passes_gl_test {

constexpr u32 kWidth = 640, kHeight = 480;
constexpr f32 kEdgeMargin = 1.5f;
constexpr u32 kSectors = 9;
constexpr D3DCOLOR kLevelColours[3] = {0xFF2040E0u, 0xFF20C040u, 0xFFE03020u};  // levels 0, 1, 2

constexpr f32 kRoadX0 = -2.0f, kRoadX1 = 2.0f, kRoadZ0 = 31.0f, kRoadZ1 = 37.0f;
constexpr D3DCOLOR kRoadColour = 0xFF404040u;

// Sector k: a square 8 wide and 8 deep at z 10k; the last one far away.
f32 SectorZ(u32 k) { return k + 1 < kSectors ? 10.0f * f32(k) : 300.0f; }

MeshWriter::MeshDesc RowOfSectors() {
    MeshWriter::MeshDesc recipe;
    recipe.levelCount = 3;
    recipe.groups.resize(TrackGroupShaders::kGroups);
    MeshWriter::Part part;
    part.flags = 1;  // one colour a vertex, no textures
    MeshWriter::VertexBuffer vb;
    vb.flags = part.flags;
    std::vector<u16> indices;
    for (u32 k = 0; k < kSectors; ++k) {
        const f32 z0 = SectorZ(k), z1 = z0 + 8.0f;
        recipe.sectors.push_back({-4.0f, -1.0f, z0, 4.0f, 1.0f, z1});
        MeshWriter::Set set;
        set.sector = k;
        for (u32 level = 0; level < 3; ++level) {
            const u32 base = u32(vb.vertices.size());
            // Seen from above with +z up the screen and +x to the right:
            // these run clockwise on the screen.
            const f32 corners[4][2] = {{-4, z1}, {4, z1}, {4, z0}, {-4, z0}};
            for (const auto& c : corners) {
                MeshWriter::Vertex v;
                v.position[0] = c[0];
                v.position[1] = 0.0f;
                v.position[2] = c[1];
                v.colour = kLevelColours[level];
                vb.vertices.push_back(v);
            }
            const u32 first = u32(indices.size());
            for (u32 i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(u16(base + i));
            set.levels[level].push_back({0, 0, 0, base, 4, first, 6});
        }
        part.sets.push_back(set);
    }
    recipe.groups[5].parts.push_back(part);  // the opaque group

    // A strip of road over sector 3, a little above the ground, at every level.
    MeshWriter::Part road;
    road.flags = 1;
    MeshWriter::Set set;
    set.sector = 3;
    const u32 base = u32(vb.vertices.size());
    const f32 corners[4][2] = {{kRoadX0, kRoadZ1}, {kRoadX1, kRoadZ1}, {kRoadX1, kRoadZ0}, {kRoadX0, kRoadZ0}};
    for (const auto& c : corners) {
        MeshWriter::Vertex v;
        v.position[0] = c[0];
        v.position[1] = 0.05f;
        v.position[2] = c[1];
        v.colour = kRoadColour;
        vb.vertices.push_back(v);
    }
    const u32 first = u32(indices.size());
    for (u32 i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(u16(base + i));
    for (auto& level : set.levels) level.push_back({0, 0, 0, base, 4, first, 6});
    road.sets.push_back(set);
    recipe.groups[0].parts.push_back(road);
    recipe.vertexBuffers.push_back(vb);
    recipe.indexBuffers.push_back(indices);
    return recipe;
}

class TrackPassesGl : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        if (!rig.StartGl()) GTEST_SKIP() << "no OpenGL 4.5 context";
        Vmode::requested.width.Set(i32(kWidth));
        Vmode::requested.height.Set(i32(kHeight));
        Vmode::requested.windowed.Set(true);
        ASSERT_TRUE(Device::SetVideoMode());
        shaders.Load();
        const std::vector<u8> bytes = MeshWriter::Encode(RowOfSectors());
        shaders.Mounts().Put("pcdata/tracks/row/row.track", std::string(bytes.begin(), bytes.end()));
        Mem::MainContext().Push(0);
        TrackGroupShaders::Init();  // the road of kind 2: it marks the stencil for an overlay
        ASSERT_TRUE(mesh.Build("data(noassert)|tracks/row/row.track", TrackGroupShaders::table, TrackGroupShaders::kGroups, 0, 0));
        for (u32 k = 0; k < kSectors; ++k) states[k] = {i32(k), 0, 0.0f};
        track.trackMesh = &mesh;
        track.sectorStates = states;
        track.sectorStateCount = i32(kSectors);
    }
    void TearDown() override {
        roadMesh.reset();
        if (track.trackMesh) Mem::MainContext().Pop();
    }

    // The frame from 60 above the row's middle (or from eye), looking down
    // at it with +z up the screen; read back.
    std::vector<u32> Draw(TrackView* view, const Vec3& eye = Vec3(0, 60, 39)) {
        IDirect3DDevice9* d = Device::device;
        EXPECT_EQ(d->BeginScene(), D3D_OK);
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000u, 1.0f, 0);
        Render::ResetStates();
        Render::ResetShaderState();
        Render::ResetPixelShaderState();
        Render::ResetStageCache();
        d->SetPixelShader(nullptr);
        *view = TrackViews::Look(0, eye, Vec3(0, 0, 39), 1.35f, 4.0f / 3.0f, 1.0f, 100.0f, Vec3(0, 0, 1));
        // Depth fog far behind the row: it fogs nothing.
        Render::SetFog(1000.0f, 2000.0f);
        TrackViews::DrawTrack(track, *view);
        if (auto* gl = dynamic_cast<Gfx::Gl::GlDevice*>(d)) {
            EXPECT_EQ(gl->TakeGlError(), 0u);
        }
        EXPECT_EQ(d->EndScene(), D3D_OK);
        EXPECT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        return GfxTest::ReadFront(d, kWidth, kHeight);
    }

    // Each sector's square where the view puts it, in its level's colour
    // (none for -1).
    static GfxGolden::Picture Expected(const TrackView& view, const i32 (&levels)[kSectors]) {
        GfxGolden::Picture p(kWidth, kHeight, 0xFF000000u);
        for (u32 k = 0; k <= kSectors; ++k) {
            // The sectors, then the road over sector 3 (drawn at its level).
            const bool road = k == kSectors;
            const f32 z0 = road ? kRoadZ0 : SectorZ(k), z1 = road ? kRoadZ1 : z0 + 8.0f;
            const f32 x0 = road ? kRoadX0 : -4.0f, x1 = road ? kRoadX1 : 4.0f;
            const i32 level = road ? levels[3] : levels[k];
            const D3DCOLOR colour = road ? kRoadColour : level >= 0 ? kLevelColours[level] : 0;
            f32 sx[2], sy[2];
            ScreenRect(view, x0, z0, x1, z1, sx, sy);
            for (u32 y = 0; y < kHeight; ++y) {
                for (u32 x = 0; x < kWidth; ++x) {
                    const f32 cx = f32(x) + 0.5f, cy = f32(y) + 0.5f;
                    const bool near = cx > sx[0] - kEdgeMargin && cx < sx[1] + kEdgeMargin &&
                                      cy > sy[0] - kEdgeMargin && cy < sy[1] + kEdgeMargin;
                    const bool inside = cx > sx[0] + kEdgeMargin && cx < sx[1] - kEdgeMargin &&
                                        cy > sy[0] + kEdgeMargin && cy < sy[1] - kEdgeMargin;
                    if (inside) {
                        if (level >= 0) {
                            p.at(x, y) = colour;
                            p.care[y * kWidth + x] = 1;
                        }
                    } else if (near) {
                        p.Ignore(x, y);
                    }
                }
            }
        }
        return p;
    }

    // Where (x0, z0)-(x1, z1) on the ground lies on the screen.
    static void ScreenRect(const TrackView& view, f32 x0, f32 z0, f32 x1, f32 z1, f32 sx[2], f32 sy[2]) {
        const Vec3 corners[2] = {Vec3(x0, 0, z1), Vec3(x1, 0, z0)};
        for (int c = 0; c < 2; ++c) {
            Vec4 clip;
            Vec4::Transform(clip, Vec4(corners[c].x, corners[c].y, corners[c].z, 1.0f), view.viewProjection);
            sx[c] = (clip.x / clip.w + 1.0f) * 0.5f * kWidth;
            sy[c] = (1.0f - clip.y / clip.w) * 0.5f * kHeight;
        }
        if (sx[0] > sx[1]) std::swap(sx[0], sx[1]);
        if (sy[0] > sy[1]) std::swap(sy[0], sy[1]);
    }

    // A texture of the description, put in the data as name and loaded.
    Texture* PutTexture(const std::string& name, const TexWriter::TexDesc& desc) {
        const std::vector<u8> bytes = TexWriter::Encode(desc);
        shaders.Mounts().Put("pcdata/" + name, std::string(bytes.begin(), bytes.end()));
        FileReader reader;
        EXPECT_TRUE(reader.Open(("data(noassert)|" + name).c_str(), 1));
        return Texture::Load(reader.Stream(), false);
    }

    // One road square (x -4..4, z 35..43) under the camera, textured grey,
    // in one sector, its group built for the road's shader kind; the track
    // draws it.
    void UseTexturedRoad(u32 kind) {
        MeshWriter::MeshDesc recipe;
        recipe.levelCount = 1;
        recipe.groups.resize(TrackGroupShaders::kGroups);
        recipe.sectors.push_back({-4.0f, -1.0f, 35.0f, 4.0f, 1.0f, 43.0f});
        MeshWriter::Part road;
        road.flags = 1;
        road.modes[0] = 1;
        road.textures[0] = 0;
        MeshWriter::VertexBuffer vb;
        vb.flags = road.flags;
        vb.modes[0] = 1;
        const f32 corners[4][2] = {{-4, 43}, {4, 43}, {4, 35}, {-4, 35}};
        for (const auto& c : corners) {
            MeshWriter::Vertex v;
            v.position[0] = c[0];
            v.position[2] = c[1];
            vb.vertices.push_back(v);
        }
        MeshWriter::Set set;
        set.sector = 0;
        set.levels[0].push_back({0, 0, 0, 0, 4, 0, 6});
        road.sets.push_back(set);
        recipe.groups[0].parts.push_back(road);
        recipe.vertexBuffers.push_back(vb);
        recipe.indexBuffers.push_back({0, 1, 2, 0, 2, 3});
        recipe.textures.push_back(MeshWriter::SolidTexture({128, 128, 128, 255}));
        const std::vector<u8> bytes = MeshWriter::Encode(recipe);
        const std::string name = "tracks/road" + std::to_string(kind) + "/road.track";
        shaders.Mounts().Put("pcdata/" + name, std::string(bytes.begin(), bytes.end()));
        TrackGroupShaders::table[TrackGroupShaders::kRoadGroup] = kind;
        roadMesh = std::make_unique<Mesh>();
        ASSERT_TRUE(roadMesh->Build(("data(noassert)|" + name).c_str(), TrackGroupShaders::table,
                                    TrackGroupShaders::kGroups, 0, 0));
        track.trackMesh = roadMesh.get();
    }

    GfxTest::ShaderData shaders;
    TestSupport::TweakValuesGuard guard{"track/", "lod/"};
    std::unique_ptr<Mesh> roadMesh;
    Mesh mesh;
    TrackSectorState states[kSectors];
    Track track;
};

TEST_F(TrackPassesGl, EachSectorIsDrawnAtTheLevelItsDistanceGivesIt) {
    TrackLod::level2Factor.Set(2);  // two sectors at level 2 with one view
    TrackLod::level1Count.Set(2);
    TrackLod::mode.Set(TrackLod::kMax);
    Lod::trackBias.Set(100);
    const i32 savedViews = Cameras::viewCount;
    Cameras::viewCount = 1;
    // From z 39, by the farthest upright face: sectors 3 (30..38) and 4
    // (40..48) are 1 away, 2 and 5 11, 1 and 6 21, 0 and 7 31; the ninth
    // lies past the far plane.
    struct Case {
        const char* what;
        bool level2Only;
        i32 levels[kSectors];
    };
    const Case cases[] = {
        {"levels 2, 1 and 0 by distance", false, {0, 0, 1, 2, 2, 1, 0, 0, -1}},
        {"only the nearest", true, {-1, -1, -1, 2, 2, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        TrackLod::level2Only.Set(c.level2Only);
        TrackView view;
        const std::vector<u32> actual = Draw(&view);
        const GfxGolden::Picture expected = Expected(view, c.levels);
        for (u32 level = 0; level < 3; ++level) {
            const bool wanted = std::count(std::begin(c.levels), std::end(c.levels), i32(level)) > 0;
            EXPECT_EQ(std::count(expected.pixels.begin(), expected.pixels.end(), kLevelColours[level]) > 0, wanted)
                << c.what << ": level " << level << " on the screen";
        }
        EXPECT_TRUE(GfxGolden::Matches(std::string("track_sectors_") + (c.level2Only ? "2only" : "levels"), actual,
                                       expected, 3))
            << c.what;
    }
    Cameras::viewCount = savedViews;
}

// With a reflection to lay over it, the road of kind 2 marks its pixels in
// the stencil and the overlay lands on them alone: the road changes colour,
// all of it alike, and nothing else does.
TEST_F(TrackPassesGl, TheRoadMarksTheStencilAndTheOverlayLandsOnItAlone) {
    // The picture laid over the road: plain white.
    const std::vector<u8> white = TexWriter::Encode(MeshWriter::SolidTexture({255, 255, 255, 255}));
    shaders.Mounts().Put("pcdata/white.tex", std::string(white.begin(), white.end()));
    static Texture* overlay = nullptr;
    {
        FileReader reader;
        ASSERT_TRUE(reader.Open("data(noassert)|white.tex", 1));
        overlay = Texture::Load(reader.Stream(), false);
    }
    ASSERT_NE(overlay, nullptr);
    TrackSwitches::reflectionSource = [] { return TrackSwitches::ReflectionTarget{overlay, true}; };
    TrackView view;
    const std::vector<u32> withOverlay = Draw(&view);
    TrackSwitches::reflectionSource = nullptr;
    const std::vector<u32> plain = Draw(&view);
    ASSERT_EQ(withOverlay.size(), plain.size());

    f32 sx[2], sy[2];
    ScreenRect(view, kRoadX0, kRoadZ0, kRoadX1, kRoadZ1, sx, sy);
    const u32 cx = u32((sx[0] + sx[1]) * 0.5f), cy = u32((sy[0] + sy[1]) * 0.5f);
    const u32 laid = withOverlay[cy * kWidth + cx];
    EXPECT_EQ(plain[cy * kWidth + cx], kRoadColour) << "the plain road";
    EXPECT_NE(laid, kRoadColour) << "the overlay changes the road";
    GfxGolden::Picture expected(kWidth, kHeight, 0);
    expected.pixels = plain;
    for (u32 y = 0; y < kHeight; ++y) {
        for (u32 x = 0; x < kWidth; ++x) {
            const f32 px = f32(x) + 0.5f, py = f32(y) + 0.5f;
            const bool inside = px > sx[0] + kEdgeMargin && px < sx[1] - kEdgeMargin && py > sy[0] + kEdgeMargin &&
                                py < sy[1] - kEdgeMargin;
            const bool near = px > sx[0] - kEdgeMargin && px < sx[1] + kEdgeMargin && py > sy[0] - kEdgeMargin &&
                              py < sy[1] + kEdgeMargin;
            if (inside) {
                expected.at(x, y) = laid;
            } else if (near) {
                expected.Ignore(x, y);
            }
        }
    }
    EXPECT_TRUE(GfxGolden::Matches("track_road_overlay", withOverlay, expected, 3));
}

// The sunny road (shader kind 6) seen from straight above: its glare stage
// reads the glass's cube map by the view turned up off the road, so the
// grey asphalt takes the colour of the map's upward face, red (added to
// itself: grey 128 becomes 255 in red alone), and nothing of the sky's own
// picture (green) nor of the map's other faces (blue).
TEST_F(TrackPassesGl, TheSunnyRoadsGlareReadsTheGlassCubeMapUpwards) {
    Texture* green = PutTexture("green.tex", MeshWriter::SolidTexture({0, 255, 0, 255}));
    // Faces +x, -x, +y, -y, +z, -z: red up, blue elsewhere.
    Texture* cube = PutTexture("glass.tex", TexWriter::MakeDesc(7, 4, 4, 1, [](u32, u32 face, i32, i32, i32, i32) {
        return face == 2 ? TexWriter::Rgba{255, 0, 0, 255} : TexWriter::Rgba{0, 0, 255, 255};
    }, 0x1000));
    ASSERT_TRUE(green && cube);
    ASSERT_NO_FATAL_FAILURE(UseTexturedRoad(6));
    // The sky's own picture, which the road's overlay and the sky use.
    Mesh sky;
    Texture* skyTextures[1] = {green};
    sky.textures = skyTextures;
    sky.textureCount = 1;
    track.skyMesh = &sky;
    WeatherSet::glassReflection = cube;

    TrackView view;
    const std::vector<u32> shot = Draw(&view);
    WeatherSet::glassReflection = nullptr;
    track.skyMesh = nullptr;
    TrackGroupShaders::Init();
    f32 sx[2], sy[2];
    ScreenRect(view, -4.0f, 35.0f, 4.0f, 43.0f, sx, sy);
    const u32 cx = u32((sx[0] + sx[1]) * 0.5f), cy = u32((sy[0] + sy[1]) * 0.5f);
    for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{-12, -12}, std::pair{12, 12}}) {
        const u32 c = shot[(cy + u32(dy)) * kWidth + cx + u32(dx)];
        EXPECT_NEAR(i32((c >> 16) & 0xFF), 255, 3) << "red " << dx << "," << dy;
        EXPECT_NEAR(i32((c >> 8) & 0xFF), 128, 3) << "green " << dx << "," << dy;
        EXPECT_NEAR(i32(c & 0xFF), 128, 3) << "blue " << dx << "," << dy;
    }
}

// A wet road whose reflection exists but has no picture this frame (none
// drawn yet, or "dx/no_render_reflect" on) takes a strip of the sky's first
// texture instead: without pixel shaders (the road of kind 2) laid over it
// at a quarter shade, half the texture wide from where the camera's heading
// points (a heading along +x starts the strip at 0, along +z at a half: the
// red and the blue half of the sky's picture); with them (kind 4) read by
// the road's own reflection stage, which mixes it in (the road no darker
// than it is, not the empty target's black).
TEST_F(TrackPassesGl, TheSkysStripLiesOverTheWetRoadWhileTheReflectionHasNoPicture) {
    TestSupport::TweakValuesGuard dx{"dx/pixel_shader", "dx/no_render_reflect"};
    Texture* sky = PutTexture("sky.tex", TexWriter::MakeDesc(10, 64, 8, 1, [](u32, u32, i32 x, i32, i32 w, i32) {
        return 2 * x < w ? TexWriter::Rgba{255, 0, 0, 255} : TexWriter::Rgba{0, 0, 255, 255};
    }, 0x300));
    Texture* white = PutTexture("white.tex", MeshWriter::SolidTexture({255, 255, 255, 255}));
    ASSERT_TRUE(sky && white);
    Mesh skyMesh;
    Texture* skyTextures[1] = {sky};
    skyMesh.textures = skyTextures;
    skyMesh.textureCount = 1;
    track.skyMesh = &skyMesh;
    static Texture* picture = nullptr;
    picture = white;
    struct Case {
        const char* what;
        u32 kind;
        bool pixelShaders, hasPicture, noRender;
        Vec3 eye;
        i32 redOverBlue;  // the road's red less its blue at its middle: the sign wanted
    };
    const Case cases[] = {
        {"no picture, heading +x: the red half", 2, false, false, false, Vec3(-6, 60, 39), 1},
        {"no picture, heading +z: the blue half", 2, false, false, false, Vec3(0, 60, 33), -1},
        {"a picture not drawn (no_render_reflect), heading +x", 2, false, true, true, Vec3(-6, 60, 39), 1},
        {"no picture, the wet road's own stage", 4, true, false, false, Vec3(0, 60, 39), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(UseTexturedRoad(c.kind));
        TweakRegistry::Find("dx/pixel_shader")->SetFromText(c.pixelShaders ? "1" : "0", false);
        TweakRegistry::Find("dx/no_render_reflect")->SetFromText(c.noRender ? "1" : "0", false);
        TrackSwitches::reflectionSource = c.hasPicture ? +[] { return TrackSwitches::ReflectionTarget{picture, true}; }
                                                       : +[] { return TrackSwitches::ReflectionTarget{nullptr, true}; };
        TrackView view;
        const std::vector<u32> shot = Draw(&view, c.eye);
        TrackSwitches::reflectionSource = nullptr;
        const std::vector<u32> plain = Draw(&view, c.eye);
        f32 sx[2], sy[2];
        ScreenRect(view, -4.0f, 35.0f, 4.0f, 43.0f, sx, sy);
        const u32 cx = u32((sx[0] + sx[1]) * 0.5f), cy = u32((sy[0] + sy[1]) * 0.5f);
        const u32 laid = shot[cy * kWidth + cx], bare = plain[cy * kWidth + cx];
        auto channel = [](u32 p, int shift) { return i32((p >> shift) & 0xFF); };
        EXPECT_NEAR(channel(bare, 16), channel(bare, 8), 3) << "the plain road is grey " << std::hex << bare;
        EXPECT_NEAR(channel(bare, 0), channel(bare, 8), 3) << "the plain road is grey " << std::hex << bare;
        EXPECT_NE(laid, bare) << "the strip changes the road";
        const i32 level = channel(laid, 16) + channel(laid, 8) + channel(laid, 0);
        EXPECT_GE(level, (channel(bare, 16) + channel(bare, 8) + channel(bare, 0)) * 2 / 3) << "not darkened";
        const i32 redOverBlue = channel(laid, 16) - channel(laid, 0);
        if (c.redOverBlue > 0) {
            EXPECT_GT(redOverBlue, 30) << std::hex << laid;
            EXPECT_GT(channel(laid, 16) - channel(laid, 8), 30) << std::hex << laid;
        } else if (c.redOverBlue < 0) {
            EXPECT_LT(redOverBlue, -30) << std::hex << laid;
        } else {
            // Read by the road's projected coordinates: where the red and
            // the blue half meet, both over the road's green.
            EXPECT_GT((channel(laid, 16) + channel(laid, 0)) / 2 - channel(laid, 8), 30)
                << "the sky's colours in the road " << std::hex << laid;
        }
        // The road alike all over: the strip spans the whole road.
        for (const auto& [dx, dy] : {std::pair{-8, -8}, std::pair{8, 8}}) {
            const u32 p = shot[(cy + u32(dy)) * kWidth + cx + u32(dx)];
            if (c.kind == 2) {
                EXPECT_NEAR(channel(p, 16), channel(laid, 16), 3) << dx;
                EXPECT_NEAR(channel(p, 0), channel(laid, 0), 3) << dx;
            }
        }
        if (c.kind == 2) {
            GfxGolden::Picture saved(kWidth, kHeight, 0);
            saved.pixels = shot;
            GfxGolden::Save(saved, GfxGolden::OutputPath(std::string("road_sky_strip_") +
                                                          (c.redOverBlue > 0 ? "red" : "blue") + ".png"));
        }
    }
    track.skyMesh = nullptr;
    TrackGroupShaders::Init();
}

// "display/starts/draw" draws a marker at every start position over the
// track: the grid's in yellow, the qualifying start's in cyan, each a line
// the way the position faces (seen from above, the post up from the ground
// is a point). Without the switch neither colour is in the picture.
TEST_F(TrackPassesGl, TheStartMarkersShowTheGridAndTheQualifyingStart) {
    TestSupport::TweakValuesGuard display{"display/"};
    TweakVar* draw = TweakRegistry::Find("display/starts/draw");
    ASSERT_NE(draw, nullptr);
    const StartPosition grid[2] = {{Vec3(-3, 0, 20), Vec3(1, 0, 0), Vec3(0, 1, 0)},
                                   {Vec3(-3, 0, 50), Vec3(1, 0, 0), Vec3(0, 1, 0)}};
    const StartPosition qualifying = {Vec3(3, 0, 35), Vec3(0, 0, 1), Vec3(0, 1, 0)};
    TrackGlobals::grid[0] = grid[0];
    TrackGlobals::grid[1] = grid[1];
    TrackGlobals::gridCount = 2;
    TrackGlobals::qualifying[0] = qualifying;
    TrackGlobals::qualifyingCount = 1;
    auto near = [](u32 pixel, u32 colour) {
        for (int shift = 0; shift < 24; shift += 8) {
            if (std::abs(int((pixel >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) > 8) return false;
        }
        return true;
    };
    auto count = [&](const std::vector<u32>& picture, u32 colour) {
        return std::count_if(picture.begin(), picture.end(), [&](u32 p) { return near(p, colour); });
    };
    constexpr u32 kGrid = 0xFFFFE020u, kQualifying = 0xFF20E0FFu;

    draw->SetFromText("0", false);
    TrackView view;
    const std::vector<u32> without = Draw(&view);
    EXPECT_EQ(count(without, kGrid), 0);
    EXPECT_EQ(count(without, kQualifying), 0);

    draw->SetFromText("1", false);
    const std::vector<u32> with = Draw(&view);
    GfxGolden::Picture shot(kWidth, kHeight, 0);
    shot.pixels = with;
    GfxGolden::Save(shot, GfxGolden::OutputPath("start_markers.png"));
    // Each facing line is about 3 x 5 pixels long from up here.
    EXPECT_GE(count(with, kGrid), 20);
    EXPECT_GE(count(with, kQualifying), 10);
    // The middle of each facing line, 2 above the ground, is its colour.
    const struct {
        const StartPosition* start;
        u32 colour;
    } markers[3] = {{&grid[0], kGrid}, {&grid[1], kGrid}, {&qualifying, kQualifying}};
    for (const auto& m : markers) {
        const Vec3 middle = m.start->position + Vec3(0, 2, 0) + m.start->direction * 1.5f;
        Vec4 clip;
        Vec4::Transform(clip, Vec4(middle.x, middle.y, middle.z, 1.0f), view.viewProjection);
        const i32 x = i32((clip.x / clip.w + 1.0f) * 0.5f * kWidth);
        const i32 y = i32((1.0f - clip.y / clip.w) * 0.5f * kHeight);
        bool found = false;
        for (i32 dy = -1; dy <= 1; ++dy) {
            for (i32 dx = -1; dx <= 1; ++dx) {
                const i32 px = x + dx, py = y + dy;
                if (px >= 0 && py >= 0 && px < i32(kWidth) && py < i32(kHeight)) {
                    found = found || near(with[size_t(py) * kWidth + size_t(px)], m.colour);
                }
            }
        }
        EXPECT_TRUE(found) << "a marker at (" << x << ", " << y << ")";
    }
    TrackGlobals::gridCount = 0;
    TrackGlobals::qualifyingCount = 0;
}

}  // namespace track_passes_gl_test
