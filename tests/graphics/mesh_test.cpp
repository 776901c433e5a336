// The mesh reader and Mesh::Draw on the recording device: the vertex layout
// of the part flags, the layer drops that the card and split screen decide,
// colour sets, textures loaded only for kept layers, extra texture slots,
// levels of detail and the sector filter, skinned parts' bones, and every
// index fault of a damaged file.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/maths/matrix.h"
#include "core/shell/game_flags.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "graphics/material_state.h"
#include "graphics/mesh.h"
#include "graphics/shader_select.h"
#include "graphics/shader_values.h"
#include "graphics/texture.h"
#include "graphics/texture_settings.h"
#include "graphics/texture_stages.h"
#include "graphics/vertex_constants.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/temp_mounts.h"
#include "tools/meshes/mesh_corpus.h"
#include "tools/meshes/sample_meshes.h"

namespace mesh_test {

using MeshWriter::MeshDesc;

// Neither lookup checks its cast, so both names must already be registered as TweakInt when a test
// or TearDown calls these helpers.
TweakInt* LodOverride() { return static_cast<TweakInt*>(TweakRegistry::Find("lod/override")); }
TweakInt* LodSector() { return static_cast<TweakInt*>(TweakRegistry::Find("lod/sector")); }

// "camera/num_cameras" belongs to the race; a stand-in while none is registered.
TweakInt* Cameras() {
    if (auto* var = dynamic_cast<TweakInt*>(TweakRegistry::Find("camera/num_cameras"))) return var;
    // Made once, at the first lookup that fails, and not deleted, so the pointer stays good for
    // the later tests of the same process.
    static TweakInt* standIn = new TweakInt("camera/num_cameras", 1, 1, 4);
    return standIn;
}

// Load turns a recipe into file bytes, mounts them and builds the mesh through the real reader.
// VertexBytes then reads back what reached the device, and Draws drains the recorded calls, so a
// test can check loading and drawing separately.
class MeshRead : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        StartWithMode();
        Render::ResetStates();
        Render::ResetStageCache();
        // A buffer of the last test's device may lie where this test's
        // first buffer is made: nothing is bound on a new device.
        Render::ForgetStreams();
    }
    // These values live outside the fixture object and would carry over into the next test.
    // Restoring them here also covers a test that an ASSERT ends early.
    void TearDown() override {
        Game::flags = savedFlags;
        Cameras()->Set(1);
        LodOverride()->Set(-1);
        LodSector()->Set(-1);
    }
    // Each call overwrites the same mounted path, so one test can load many recipes in turn. The
    // result is that of Build, so a damaged recipe comes back as false rather than as a test
    // failure.
    bool Load(Mesh* mesh, const MeshDesc& recipe, i32 colourSet = 0, i32 extraSlots = 0) {
        const std::vector<u8> bytes = MeshWriter::Encode(recipe);
        mounts.Put("pcdata/test/m.mesh", std::string(bytes.begin(), bytes.end()));
        // One key a group, and eight are enough for the recipes here. The count handed to Build
        // may exceed the number of groups in the file.
        const u32 keys[8] = {2, 2, 2, 2, 2, 2, 2, 2};
        return mesh->Build("data(noassert)|test/m.mesh", keys, 8, extraSlots, colourSet);
    }
    std::vector<u8> VertexBytes(const Mesh& mesh, i32 vb) {
        std::vector<u8> out(size_t(mesh.vertexStrides[vb]) * size_t(mesh.vertexCounts[vb]));
        void* data = nullptr;
        // Offset 0 and size 0 lock the whole buffer. If the lock fails, data stays null, the copy
        // is skipped and the caller gets zeros along with the failed expectation.
        EXPECT_EQ(mesh.vertexBuffers[vb]->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
        if (data) std::memcpy(out.data(), data, out.size());
        mesh.vertexBuffers[vb]->Unlock();
        return out;
    }
    // The primitive counts of the draws since the log was cleared.
    std::vector<u32> Draws() {
        std::vector<u32> prims;
        for (const Gfx::GfxCall& c : Calls().Calls()) {
            // The primitive count is the sixth argument of DrawIndexedPrimitive, after the type,
            // base vertex, lowest index, vertex count and start index.
            if (c.method == "DrawIndexedPrimitive") prims.push_back(u32(c.args[5]));
        }
        // Clearing here makes each call report only the draws since the one before, so tests can
        // alternate Draw and Draws. Anything else that reads the log has to do so first.
        Calls().Clear();
        return prims;
    }

    TempMounts mounts{"mesh_read"};
    // Read when the fixture is constructed, before SetUp or a test body can change the flags.
    u32 savedFlags = Game::flags;
};

// Strides add up from the parts present. The skinned case with a colour is position 12, normal 12,
// colour 4, one coordinate pair 8 and skin data 8, which makes 44 with the colour at 24. The
// packed case is 6 + 4 + 4 = 14. Several colour sets still take only one colour in the vertex: 16
// + 12 + 4 = 32 with three sets.
TEST(MeshLayout, StrideAndColourOffsetFollowThePartFlags) {
    struct {
        const char* what;
        u32 flags;
        u8 modes[4];
        u32 stride;
        // With no colour set the offset still names the place where a colour would stand, such as
        // 12 behind a plain position.
        i32 sets, offset;
    } cases[] = {
        {"position only", 0x00, {0, 0, 0, 0}, 12, 0, 12},
        {"one layer", 0x00, {1, 0, 0, 0}, 20, 0, 12},
        {"modes 1, 2, 0, 1 use two layers", 0x00, {1, 2, 0, 1}, 28, 0, 12},
        {"packed position and coordinates, a colour", 0x181, {33, 0, 0, 0}, 14, 1, 6},
        {"fourth component, normal, three colour sets", 0x47, {0, 0, 0, 0}, 32, 3, 28},
        {"skinned after the colour", 0x25, {1, 0, 0, 0}, 44, 1, 24},
        {"skinned without a colour", 0x20, {0, 0, 0, 0}, 20, 0, 12},
        {"layers 2 and 3 share", 0xC001, {1, 2, 2, 2}, 32, 1, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No case expects -1, so an output that VertexLayout fails to write shows up.
        i32 sets = -1, offset = -1;
        EXPECT_EQ(Mesh::VertexLayout(c.flags, c.modes, &sets, &offset), c.stride);
        EXPECT_EQ(sets, c.sets);
        EXPECT_EQ(offset, c.offset);
    }
}

// One part with a colour and three or four layers whose coordinate pairs
// differ: layer k's pair is (k + 1, 10 (k + 1)).
MeshDesc LayeredQuad(u32 flags, u8 layerCount) {
    MeshDesc recipe = MeshCorpus::Quad();
    MeshWriter::Part& part = recipe.groups[0].parts[0];
    MeshWriter::VertexBuffer& vb = recipe.vertexBuffers[0];
    // The part and its vertex buffer each carry flags and modes, and the recipe keeps the two in
    // step, here and in the loop below.
    part.flags = vb.flags = flags;
    for (u8 k = 0; k < 4; ++k) {
        part.modes[k] = vb.modes[k] = k < layerCount ? (k == 0 ? 1 : 2) : 0;
        part.textures[k] = k < layerCount ? i16(k) : -1;
        // Only layers above 0 add a texture, so that texture k belongs to layer k. This relies on
        // the quad bringing exactly one texture of its own.
        if (k > 0 && k < layerCount) recipe.textures.push_back(MeshWriter::SolidTexture({u8(k), 0, 0, 255}));
    }
    for (MeshWriter::Vertex& v : vb.vertices) {
        for (int k = 0; k < 4; ++k) {
            v.coords[k][0] = f32(k + 1);
            v.coords[k][1] = f32(10 * (k + 1));
        }
    }
    return recipe;
}

// The coordinate pairs of vertex 0 in memory, as the layers numbered in the
// file (packed pairs: two i16 of value times the writer's scale).
std::vector<i32> PairsOf(const std::vector<u8>& bytes, u32 stride, bool packed) {
    std::vector<i32> layers;
    const u32 pair = packed ? 4 : 8;
    // The pairs start behind a 12-byte position and a 4-byte colour, so this works only for
    // unskinned layouts without a normal. A stride of 40 gives pairs at 16, 24 and 32; a packed
    // stride of 24 gives them at 16 and 20.
    for (u32 at = 16; at + pair <= stride; at += pair) {
        if (packed) {
            i16 u;
            std::memcpy(&u, &bytes[at], 2);
            // Layer k was written with k + 1 as its first coordinate, so undoing the scale and
            // taking 1 away gives the layer's number in the file.
            layers.push_back(i32(f32(u) / MeshWriter::kCoordScale) - 1);
        } else {
            f32 u;
            std::memcpy(&u, &bytes[at], 4);
            layers.push_back(i32(u) - 1);
        }
    }
    return layers;
}

TEST_F(MeshRead, LayersAboveTheAllowedCountAreDroppedWithTheirCoordinatesAndTextures) {
    struct {
        const char* what;
        u32 flags;
        u8 layers;
        i32 allowed, cameras;
        // The camera count lowers the number of layers only in the cases that set this; four
        // cameras without it keep all four.
        bool raceLoading;
        std::vector<i32> kept;  // file layers whose texture and coordinates are kept, in order
        // 16 bytes of position and colour plus 8 for each pair kept, or 4 if packed: two layers
        // make 32, or 24 packed.
        u32 stride;
    } cases[] = {
        {"all four", 0x01, 4, 4, 1, false, {0, 1, 2, 3}, 48},
        {"three allowed", 0x01, 4, 3, 1, false, {0, 1, 2}, 40},
        {"two allowed", 0x01, 3, 2, 1, false, {0, 1}, 32},
        {"two allowed, bit 4: layer 2 takes layer 1's place", 0x11, 3, 2, 1, false, {0, 2}, 32},
        {"one allowed", 0x11, 3, 1, 1, false, {0}, 24},
        {"two cameras while the race loads: three", 0x01, 4, 4, 2, true, {0, 1, 2}, 40},
        {"four cameras while the race loads: two", 0x11, 3, 4, 4, true, {0, 2}, 32},
        {"four cameras outside the race's loading: all", 0x01, 4, 4, 4, false, {0, 1, 2, 3}, 48},
        {"a shared layer dropped skips nothing", 0x8001, 4, 3, 1, false, {0, 1, 2}, 40},
        {"packed coordinates skip and move four bytes a pair", 0x111, 3, 2, 1, false, {0, 2}, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The layer setting, cameras and flags must be in place before Load, because the layers
        // are dropped while the mesh is built, not when it is drawn.
        TextureSettings::layers.Set(c.allowed);
        Cameras()->Set(c.cameras);
        Game::flags = c.raceLoading ? (Game::kFlagLoading | Game::kFlagRaceLoading) : 0;
        Mesh mesh;
        ASSERT_TRUE(Load(&mesh, LayeredQuad(c.flags, c.layers)));
        const MeshPart& part = mesh.groups[0].parts[0];
        for (u32 k = 0; k < 4; ++k) {
            // Kept layers close up to the front. With {0, 2} kept, place 1 holds texture 2, and
            // places 2 and 3 are emptied to index -1 and mode 0.
            if (k < c.kept.size()) {
                EXPECT_EQ(part.textureIndex[k], c.kept[k]) << k;
                EXPECT_NE(part.modes[k], 0) << k;
                EXPECT_NE(mesh.textures[c.kept[k]], nullptr);
            } else {
                EXPECT_EQ(part.textureIndex[k], -1) << k;
                EXPECT_EQ(part.modes[k], 0) << k;
            }
        }
        // The texture table keeps the file's numbering, so a dropped layer leaves a null entry
        // instead of moving later textures down.
        for (i32 t = 0; t < mesh.textureCount; ++t) {
            const bool used = std::find(c.kept.begin(), c.kept.end(), t) != c.kept.end();
            EXPECT_EQ(mesh.textures[t] != nullptr, used) << "texture " << t;
        }
        // An ASSERT, because PairsOf steps through the bytes by this stride and would misread them
        // if it were wrong.
        ASSERT_EQ(u32(mesh.vertexStrides[0]), c.stride);
        std::vector<i32> pairs = PairsOf(VertexBytes(mesh, 0), c.stride, (c.flags & 0x100) != 0);
        if (c.flags & 0x8000) pairs.push_back(3);  // the shared layer has no pair of its own
        std::vector<i32> want = c.kept;
        if (c.flags & 0x8000) want.push_back(3);
        EXPECT_EQ(pairs, want);
    }
}

// Set 0 is the colour inside the vertices and set 1 the first separate block. A set the buffer
// lacks falls back to the vertices' own colours. Without modulate 2x each colour channel is
// doubled on loading and alpha is left alone: 0x64 becomes 0xC8 and 0x14 becomes 0x28.
TEST_F(MeshRead, AColourSetReplacesTheVertexColoursAndAMissingOneKeepsThem) {
    struct {
        const char* what;
        i32 set;
        bool modulate2x;
        u32 want;
    } cases[] = {
        {"set 0: the colours in the vertices", 0, true, 0xFF641414u},
        {"set 1: the first block", 1, true, 0xFF141464u},
        {"set 2 of a buffer with two: its own colours", 2, true, 0xFF641414u},
        {"a negative set: its own colours", -1, true, 0xFF641414u},
        {"doubled without modulate 2x", 0, false, 0xFFC82828u},
        {"the block doubled too", 1, false, 0xFF2828C8u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dx::modulate2x.Set(c.modulate2x);
        Mesh mesh;
        ASSERT_TRUE(Load(&mesh, SampleMeshes::BikeStandIn(), c.set));
        const std::vector<u8> bytes = VertexBytes(mesh, 0);
        for (i32 v = 0; v < mesh.vertexCounts[0]; ++v) {
            u32 colour;
            // Buffer 0 has 16 bytes a vertex, with the colour behind the 12-byte position.
            std::memcpy(&colour, &bytes[size_t(v) * 16 + 12], 4);
            ASSERT_EQ(colour, c.want) << "vertex " << v;
        }
        // The buffers behind were read from the right place.
        EXPECT_EQ(mesh.vertexStrides[4], 14);
        // Buffer 4 has packed positions, so its first two bytes are the x of vertex 0 as a scaled
        // i16. A colour block skipped by the wrong length would shift this value.
        const std::vector<u8> wheel = VertexBytes(mesh, 4);
        i16 x;
        std::memcpy(&x, &wheel[0], 2);
        EXPECT_EQ(x, i16(std::lround(-0.3f * MeshWriter::kPositionScale)));
    }
}

TEST_F(MeshRead, OnlyTexturesOfKeptLayersAreMadeAndExtraSlotsTakeRunTimeTextures) {
    MeshDesc recipe = SampleMeshes::BikeStandIn();
    recipe.groups[SampleMeshes::kBody].parts[1].textures[1] = -2;  // the tank's tint: extra slot 0
    Mesh mesh;
    ASSERT_TRUE(Load(&mesh, recipe, 0, 2));
    // The extra slots are not counted here. They are numbered after the file's textures, so slot 0
    // is texture index 8, which is what the tank's layer must hold below.
    ASSERT_EQ(mesh.textureCount, 8);
    EXPECT_EQ(mesh.textures[1], nullptr) << "no layer uses it any more";
    EXPECT_EQ(mesh.textures[7], nullptr) << "never used";
    EXPECT_NE(mesh.textures[0], nullptr);
    EXPECT_NE(mesh.textures[0]->texture, nullptr);
    // The slots only borrow their textures: these are locals of the test, so the mesh must not
    // delete them.
    Texture livery;
    mesh.SetPartValue(&livery, 0);
    EXPECT_EQ(mesh.GetPartValue(0), &livery);
    EXPECT_EQ(mesh.groups[SampleMeshes::kBody].parts[1].textureIndex[1], 8);
    Texture other;
    mesh.SetPartValueRaw(&other, 1);
    EXPECT_EQ(mesh.GetPartValue(1), &other);
    EXPECT_EQ(mesh.GetPartValue(2), nullptr) << "no such slot";
}

TEST_F(MeshRead, LevelsOfDetailTheOverrideAndTheSectorFilterChooseTheBatches) {
    Mesh slab;
    ASSERT_TRUE(Load(&slab, SampleMeshes::TrackSlab()));
    ASSERT_EQ(slab.sectorCount, 4);
    ASSERT_EQ(slab.levelCount, 2);
    // One batch for each of the four sectors, of 8 triangles at level 0 and of 2 at level 1.
    const std::vector<u32> fine(4, 8), coarse(4, 2);
    Calls().Clear();
    slab.Draw(0, 0, 0);
    EXPECT_EQ(Draws(), fine);
    slab.Draw(0, 0, 1);
    EXPECT_EQ(Draws(), coarse);
    slab.Draw(0, 0, 2);
    EXPECT_EQ(Draws(), coarse) << "a level above the mesh's draws its last";
    slab.Draw(0, 0, -1);
    EXPECT_TRUE(Draws().empty()) << "level -1 draws nothing";
    // Sectors 0 and 2 stay at level 0. Sector 1 then gives the batch of 2, and sector 3 at -1
    // gives none, hence 8, 2, 8.
    slab.sectors[1].level = 1;
    slab.sectors[3].level = -1;
    slab.Draw(0, 0, -2);
    EXPECT_EQ(Draws(), (std::vector<u32>{8, 2, 8})) << "each set at its sector's level";
    LodOverride()->Set(0);
    slab.Draw(0, 0, 1);
    EXPECT_EQ(Draws(), fine) << "the override wins";
    LodOverride()->Set(-1);
    LodSector()->Set(2);
    slab.Draw(0, 0, 0);
    EXPECT_EQ(Draws(), (std::vector<u32>{8})) << "only sector 2";

    // The sector filter is still 2 from above, and this mesh has no sectors for it to match.
    Mesh quad;
    ASSERT_TRUE(Load(&quad, MeshCorpus::Quad()));
    Calls().Clear();
    quad.Draw(0, 0, 0);
    EXPECT_EQ(Draws(), (std::vector<u32>{2})) << "the sector filter leaves a mesh without sectors alone";
    LodSector()->Set(-1);
    LodOverride()->Set(2);
    quad.Draw(0, 0, 0);
    EXPECT_EQ(Draws(), (std::vector<u32>{2})) << "override 2 on one level draws level 0";
    LodOverride()->Set(-1);
    quad.Draw(0, 0, -2);
    EXPECT_EQ(Draws(), (std::vector<u32>{2})) << "level -2 without sectors draws level 0";
    quad.Draw(5, 0, 0);
    EXPECT_TRUE(Draws().empty()) << "no such group";
}

TEST_F(MeshRead, ABatchWhollyOutOfTheViewIsNotDrawn) {
    // The slab's tiles lie in z = 0, x and y from -10 to 10, one fine batch
    // a tile: tile 0 at x, y below 0, tile 1 at x above, tiles 2 and 3 at y
    // above. Each view maps x and y into clip space by a scale and a shift.
    Mesh slab;
    ASSERT_TRUE(Load(&slab, SampleMeshes::TrackSlab()));
    struct View {
        f32 shiftX, shiftY, depth;
        std::vector<u32> draws;
        const char* what;
    };
    const View views[] = {
        {5.0f, 5.0f, 0.5f, {8}, "tile 0 alone in view"},
        {1.0f, 5.0f, 0.5f, {8, 8}, "tile 0 and the edge of tile 1"},
        {1.0f, 1.0f, 0.5f, {8, 8, 8, 8}, "the corner every tile shares"},
        {-20.0f, 5.0f, 0.5f, {}, "all to the left"},
        {1.0f, 1.0f, -0.5f, {}, "all behind the camera"},
    };
    for (const View& v : views) {
        Matrix44 toClip = Matrix44::identity;
        // Clip x is (x + shiftX) / 4 with w = 1, and y likewise. A shift of 5 shows x from -9 to
        // -1, so tile 1, starting at x = 0, lands at 1.25 and is out. A shift of 1 shows -5 to 3
        // and reaches both tiles.
        toClip.m[0][0] = toClip.m[1][1] = 0.25f;
        // Depth no longer depends on z and comes from the last row alone, so -0.5 puts the whole
        // slab before the near plane at 0.
        toClip.m[2][2] = 0.0f;
        toClip.m[3][0] = v.shiftX * 0.25f;
        toClip.m[3][1] = v.shiftY * 0.25f;
        toClip.m[3][2] = v.depth;
        Calls().Clear();
        slab.Draw(0, 0, 0, &toClip);
        EXPECT_EQ(Draws(), v.draws) << v.what;
    }
    slab.Draw(0, 0, 0);
    EXPECT_EQ(Draws(), (std::vector<u32>(4, 8))) << "without a view every batch is drawn";
}

TEST_F(MeshRead, BuffersAreBoundOnceForBatchesThatShareThem) {
    Mesh slab;
    ASSERT_TRUE(Load(&slab, SampleMeshes::TrackSlab()));
    Calls().Clear();
    slab.Draw(0, 0, 0);
    EXPECT_EQ(Count("SetStreamSource"), 1u);
    EXPECT_EQ(Count("SetIndices"), 1u);
    EXPECT_EQ(Count("DrawIndexedPrimitive"), 4u);
}

TEST_F(MeshRead, WithoutPixelShadersEachLayerPassDrawsTheBatchAgain) {
    Dx::pixelShader.Set(false);
    Dx::multitexture.Set(1);
    Mesh bike;
    ASSERT_TRUE(Load(&bike, SampleMeshes::BikeStandIn()));
    Calls().Clear();
    bike.Draw(SampleMeshes::kBody, 0, 0);
    // Paint one pass, tank two, seat three.
    EXPECT_EQ(Draws().size(), 6u);
    // Paint still takes one pass, the tank's two become one and the seat's three become two, which
    // makes four.
    Dx::multitexture.Set(4);
    bike.Draw(SampleMeshes::kBody, 0, 0);
    EXPECT_EQ(Draws().size(), 4u) << "the first multiplying layer joins the first pass";
    Dx::pixelShader.Set(true);
    bike.Draw(SampleMeshes::kBody, 0, 0);
    EXPECT_EQ(Draws().size(), 3u);
}

TEST_F(MeshRead, ASkinnedPartUploadsItsBonesColumnByColumnBeforeItDraws) {
    Mesh skinned;
    ASSERT_TRUE(Load(&skinned, SampleMeshes::SkinnedTestMesh()));
    EXPECT_EQ(skinned.vertexStrides[0], 44);
    // Twelve floats a bone: three rows of axes, then the translation. The second bone starts at
    // index 12.
    const f32 bones[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,  //
                           0, 0, 1, 0, 1, 0, 1, 0, 0, -1, -2, -3};
    SkinPose pose;
    pose.boneCount = 2;
    pose.scale = 2.0f;
    pose.matrices = bones;
    Calls().Clear();
    skinned.SetupPartState(pose, 0, 0, 0);
    const f32* r = Render::VertexConstant(Mesh::kFirstBoneRegister);
    // A register gathers one column over the four rows. Register 0 takes entries 0, 3, 6 and 9,
    // which are 1, 4, 7 and 10. The scale of 2 applies to the first three but not to the
    // translation, giving 2, 8, 14, 10. Register 5 is the last column of bone 1.
    const f32 want0[4] = {2, 8, 14, 10}, want1[4] = {4, 10, 16, 11}, want5[4] = {2, 0, 0, -3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r[i], want0[i]);
        EXPECT_EQ(r[4 + i], want1[i]);
        EXPECT_EQ(r[20 + i], want5[i]);
    }
    // SetupPartState draws the part as well as loading its bones, so no separate Draw is needed.
    EXPECT_EQ(Count("DrawIndexedPrimitive"), 1u);
}

// A pose of more bones than the vertex constants hold uploads the first 24
// (up to the last register) instead of none; a scale of 0 leaves the
// shader's inverse scale at 1 rather than infinite.
TEST_F(MeshRead, APoseBeyondTheRegistersKeepsItsFirstBonesAndAScaleOfZeroIsFinite) {
    Mesh skinned;
    ASSERT_TRUE(Load(&skinned, SampleMeshes::SkinnedTestMesh()));
    constexpr u32 kBones = Mesh::kMaxBones + 6;
    std::vector<f32> bones(12 * kBones);
    for (u32 b = 0; b < kBones; ++b) {
        // Each value names its bone and entry, so a register filled from the wrong place is
        // recognisable: entry 5 of bone 23 is 2305.
        for (u32 k = 0; k < 12; ++k) bones[12 * b + k] = f32(100 * b + k);
    }
    struct Case {
        const char* what;
        f32 scale;
        f32 inverseScale;
    };
    const Case cases[] = {{"scale 2", 2.0f, 0.5f}, {"scale 0", 0.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkinPose pose;
        pose.boneCount = kBones;
        pose.scale = c.scale;
        pose.matrices = bones.data();
        Calls().Clear();
        skinned.SetupPartState(pose, 0, 0, 0);
        EXPECT_EQ(Render::shaderValues.valueW, c.inverseScale);
        const u32 last = Mesh::kMaxBones - 1;
        // The third register of the last bone that fits, which is bone 23 and so 71 registers past
        // the first. At scale 2 it must hold 4604, 4610, 4616 and 2311; at scale 0 only the
        // translation 2311 is left.
        const f32* r = Render::VertexConstant(Mesh::kFirstBoneRegister + 3 * last + 2);
        const f32 base = f32(100 * last);
        const f32 want[4] = {c.scale * (base + 2), c.scale * (base + 5), c.scale * (base + 8), base + 11};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(r[i], want[i]) << i;
        EXPECT_EQ(Count("DrawIndexedPrimitive"), 1u);
    }
}

TEST_F(MeshRead, EveryIndexFaultOfADamagedFileIsAReadError) {
    // The undamaged quad has to load first, or the failures below would prove nothing about the
    // damage.
    Mesh good;
    ASSERT_TRUE(Load(&good, MeshCorpus::Quad()));
    for (const auto& [what, recipe] : MeshCorpus::Damaged()) {
        SCOPED_TRACE(what);
        Mesh mesh;
        EXPECT_FALSE(Load(&mesh, recipe));
        EXPECT_EQ(mesh.groupCount, 0) << "a mesh that failed draws nothing";
        Calls().Clear();
        mesh.Draw(0, 0, 0);
        EXPECT_EQ(Count("DrawIndexedPrimitive"), 0u);
    }
    const std::vector<u8> bike = MeshWriter::Encode(SampleMeshes::BikeStandIn());
    // The cuts leave an empty file, a few bytes, a third of the file, and all but the last byte,
    // so even one missing byte at the end must fail the read.
    for (size_t cut : {size_t(0), size_t(7), bike.size() / 3, bike.size() - 1}) {
        SCOPED_TRACE(cut);
        mounts.Put("pcdata/test/cut.mesh", std::string(bike.begin(), bike.begin() + std::ptrdiff_t(cut)));
        Mesh mesh;
        const u32 keys[3] = {2, 2, 2};
        EXPECT_FALSE(mesh.Build("data(noassert)|test/cut.mesh", keys, 3, 0, 0));
    }
}

}  // namespace mesh_test
