// The vertex-shader constant groups: which groups each vertex kind writes,
// and their values for a hand-worked scene.
#include <cmath>

#include "core/maths/vec3.h"
#include "graphics/camera.h"
#include "graphics/render_flags.h"
#include "graphics/shader_values.h"
#include "graphics/vertex_constants.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

using namespace Render;

// Checks which vertex-shader constants an upload writes for a key, what values they hold and how
// few device calls carry them. A key packs a vertex kind, a stage count and a fog bit, so kind 11
// with three stages and fog is 0x0100030B. UploadVertexConstants fills register groups in a cache
// and sets their bits in shaderValues.valid; FlushVertexConstants sends the changed registers to
// the device. The valid mask is shared state, so tests zero it when they need groups written
// afresh. The fixture's scene uses round numbers that can be worked through by hand.
constexpr u32 Key(u32 kind, u32 stages = 1, bool fog = false) { return kind | (stages << 8) | ((fog ? 1u : 0u) << 24); }

class VertexConstants : public GfxTest::GraphicsTest {
protected:
    // The states and fixed registers are reset and flushed before the scene is set, since
    // ResetStates would put scene values such as the fog end back to their defaults.
    void SetUp() override {
        StartWithMode();
        Dx::modulate2x.Set(true);
        ResetStates();
        ResetVertexConstants();
        FlushVertexConstants();
        // Camera on the x axis looking at the origin.
        MakePerspective(1.2f, 0.75f, 1.0f, 1000.0f, false);
        LookAt(Vec3(5, 0, 0), Vec3(0, 0, 0), Vec3(0, 1, 0));
        // An object turned a quarter about y, at (10, 2, 30), drawn twice its size.
        SetWorldFromAxes({Vec3(0, 0, -1), Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(10, 2, 30)}, 2.0f);
        SetSunLight(Vec3(1, 0, 0), 0.5f, 0.25f, 1.0f, 0.2f, 0.4f, 0.6f);
        SetLightScales(2, 3, 4, 5);
        SetFog(10.0f, 110.0f);
        SetShaderValueZ(0.3f);
        SetShaderValueW(0.8f);
        SetRadiosityExtent(-1000, 1000, 0, 5000);
        SetReflection(Vec3(10, 2, 40), 0.7f);
        // Drops the calls made by the setup, so that the counts in a test cover its own uploads
        // alone.
        Calls().Clear();
    }
    // The extent outlives the fixture object, so it is cleared here rather than left for the next
    // test.
    void TearDown() override { ClearRadiosityExtent(); }

    // Reads the cached registers, so a value can be checked before it is flushed to the device.
    static void ExpectRegister(u32 reg, f32 x, f32 y, f32 z, f32 w) {
        const f32* r = VertexConstant(reg);
        SCOPED_TRACE(testing::Message() << "c" << reg);
        EXPECT_NEAR(r[0], x, 1e-5f);
        EXPECT_NEAR(r[1], y, 1e-5f);
        EXPECT_NEAR(r[2], z, 1e-5f);
        EXPECT_NEAR(r[3], w, 1e-5f);
    }
};

TEST_F(VertexConstants, EachVertexKindWritesItsGroups) {
    // Each mask is the exact set of groups for its key. Fog adds 0x020, as kind 22 shows with
    // nothing else set; a second stage on kind 11 adds 0x080. Kinds 0 and 255 write nothing.
    const struct {
        u32 key;
        u32 groups;
    } cases[] = {
        {Key(6), 0x011},          {Key(7, 1, true), 0x031},  {Key(8), 0x011},           {Key(1), 0x010},
        {Key(5, 1, true), 0x030}, {Key(18), 0x010},          {Key(21), 0x010},          {Key(9), 0x05C},
        {Key(10, 1, true), 0x07C}, {Key(11, 1), 0x05C},      {Key(11, 2), 0x0DC},       {Key(12, 3), 0x1DC},
        {Key(13), 0x018},         {Key(14, 1, true), 0x078}, {Key(15), 0x159},          {Key(16), 0x159},
        {Key(17), 0x012},         {Key(0), 0x000},           {Key(22, 1, true), 0x020}, {Key(255), 0x000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << std::hex << c.key);
        // Without this the groups of the earlier keys would stay set and hide a missing one.
        shaderValues.valid = 0;
        UploadVertexConstants(c.key);
        EXPECT_EQ(shaderValues.valid, c.groups);
        FlushVertexConstants();
    }
}

TEST_F(VertexConstants, TheGroupsHoldTheHandWorkedValues) {
    shaderValues.valid = 0;
    UploadVertexConstants(Key(11, 3, true));
    // Kind 6 brings in group 0x001, which the masks above show kind 11 does not write. The valid
    // bits are kept between the two uploads, so the registers of both can be checked together.
    UploadVertexConstants(Key(6));
    FlushVertexConstants();
    ExpectRegister(3, 5, 0, 0, 1);                         // eye
    ExpectRegister(6, 0.2f * 3, 0.4f * 4, 0.6f * 5, 1);    // ambient by s1..s3
    ExpectRegister(7, 0.5f * 2, 0.25f * 2, 1.0f * 2, 0);   // diffuse by s0
    ExpectRegister(8, 0, 0, -1, 0);                        // world +x is object +z; towards the light
    ExpectRegister(14, 0.5f, 0.25f, 0.3f, 0.8f);
    ExpectRegister(15, 0, -1, 0, 0.5f);                    // down stays down
    ExpectRegister(16, -10 * std::sqrt(0.5f), 0, 0, 1);    // origin 10 along world z = object -x
    // The extent is held in hundredths: -1000..1000 gives X1 = -10 and S1 = 1 / 20. Object z runs
    // along world x at scale 2, so z = 2 * 0.05 = 0.1, and the object's x of 10 gives w = (10 +
    // 10) * 0.05 = 1.
    ExpectRegister(17, 0, 0, 0.1f, 1);                     // S1 = 0.05, X1 = -10
    ExpectRegister(18, -0.04f, 0, 0, 0.6f);                // S2 = 0.02, X2 = 0
    ExpectRegister(19, 0.7f, 0.7f, 0.7f, 0.25f);
    ExpectRegister(20, -5, 0, 0, 1);
    ExpectRegister(21, 0, 0, -1, 1);
    ExpectRegister(22, 0, 1, 0, 1);
    ExpectRegister(23, 1, 0, 0, 1);

    // A vertex's radiosity-map coordinate: object (0, 0, 1) lies at world (12, 2, 30).
    const f32* c17 = VertexConstant(17);
    // Both ways give 1.1: 0.1 + 1 from the register, 22 * 0.05 from the world position.
    EXPECT_NEAR(c17[2] + c17[3], (12.0f + 10.0f) * 0.05f, 1e-5f);

    // The matrix as stored, and a fog plane that gives (end - z) / (end - start).
    const Matrix44& wvp = GetTransforms().worldViewProjection;
    for (u32 r = 0; r < 4; ++r) ExpectRegister(9 + r, wvp.m[r][0], wvp.m[r][1], wvp.m[r][2], wvp.m[r][3]);
    const Vec4 p(0.5f, -1.0f, 2.0f, 1.0f);
    Vec4 clip;
    Vec4::Transform(clip, p, wvp);
    const f32* c13 = VertexConstant(13);
    // The plane takes the object-space point directly. With fog from 10 to 110, a clip z of 10
    // gives 1 and a clip z of 110 gives 0.
    EXPECT_NEAR(p.x * c13[0] + p.y * c13[1] + p.z * c13[2] + c13[3], (110.0f - clip.z) / 100.0f, 1e-4f);

    // The camera looks along -x: the flattened first view row is (0, 0, -1).
    shaderValues.valid = 0;
    UploadVertexConstants(Key(17));
    ExpectRegister(4, 0, 0, -1, 1);
}

// With world +x as the view's up, the first view row is (0, 1, 0). Flattening drops its y and
// leaves no length, and the axis must then come out as zero rather than as a division by zero.
TEST_F(VertexConstants, ASpriteViewAlongTheFirstAxisGivesTheZeroAxis) {
    LookAt(Vec3(0, 10, 0), Vec3(0, 0, 0), Vec3(1, 0, 0));
    UploadVertexConstants(Key(17));
    ExpectRegister(4, 0, 0, 0, 1);
}

TEST_F(VertexConstants, ValidGroupsAreNotWrittenAgain) {
    shaderValues.valid = 0;
    UploadVertexConstants(Key(9, 1, true));
    FlushVertexConstants();
    // The groups touch neighbouring registers, so they go out as a single range of nine.
    EXPECT_EQ(Count("SetVertexShaderConstantF"), 1u);
    EXPECT_EQ(Calls().Count(Gfx::Call("SetVertexShaderConstantF").Arg(0, 6u).Arg(1, 9u)), 1u);  // c6..c14

    Calls().Clear();
    UploadVertexConstants(Key(9, 1, true));
    FlushVertexConstants();
    EXPECT_EQ(Count("SetVertexShaderConstantF"), 0u);

    // A new world transform invalidates what depends on it, not the light.
    SetWorldMatrix(Matrix44::identity, 1.0f);
    EXPECT_EQ(shaderValues.valid, u32(kGroupLight | kGroupValues));
    UploadVertexConstants(Key(9, 1, true));
    FlushVertexConstants();
    // With an identity world the object axes are the world's, so the direction towards the light
    // is plain -x.
    ExpectRegister(8, -1, 0, 0, 0);
    EXPECT_EQ(Calls().Count(Gfx::Call("SetVertexShaderConstantF").Arg(0, 8u).Arg(1, 6u)), 1u);  // c8..c13
}

// Kind 9 leaves the light direction valid, so a test of the valid bits alone would keep (0, 0, -1)
// for kind 14, which needs it times -5. Going on to kind 13 must put the plain direction back.
TEST_F(VertexConstants, TheShadowKindGetsItsOwnSunScaleEvenWhenTheGroupIsValid) {
    shaderValues.valid = 0;
    UploadVertexConstants(Key(9));
    ExpectRegister(8, 0, 0, -1, 0);
    UploadVertexConstants(Key(14));
    ExpectRegister(8, 0, 0, 5, 0);
    UploadVertexConstants(Key(13));
    ExpectRegister(8, 0, 0, -1, 0);
    // The toon kinds' plain reflection set and the bike's full one share a bit.
    UploadVertexConstants(Key(15));
    ExpectRegister(20, 0.5f, 0, 0, 0);
    // The valid mask is not cleared in between, so the switch of kind itself has to bring the full
    // set back.
    UploadVertexConstants(Key(11, 3));
    ExpectRegister(20, -5, 0, 0, 1);
}

TEST_F(VertexConstants, TheFrameStartsWithTheFixedRegistersAndFreshValues) {
    ResetStates();
    EXPECT_EQ(shaderValues.valid, 0u);
    EXPECT_EQ(shaderValues.fogEnd, 1.0f);
    EXPECT_EQ(shaderValues.worldScale, 1.0f);
    EXPECT_EQ(shaderValues.lightScale[3], 1.0f);
    EXPECT_EQ(shaderValues.shineAmount, 0.7f);  // kept
    Dx::modulate2x.Set(false);
    ResetVertexConstants();
    FlushVertexConstants();
    ExpectRegister(0, 0, 1, 2, 768);
    ExpectRegister(1, 1, 0, 0, 0);
    ExpectRegister(14, 0.5f, 0.25f, 0, 0);
    EXPECT_EQ(Calls().Count(Gfx::Call("SetVertexShaderConstantF").Arg(0, 0u).Arg(1, 15u)), 1u);
    // Reads c1 back from the device, which shows that the flush reached it and not just the cache.
    f32 c1[4] = {};
    Device::device->GetVertexShaderConstantF(1, c1, 1);
    EXPECT_EQ(c1[0], 1.0f);
}

// The cache has 96 registers: 95 + 1 fits, 95 + 2 does not, and a start of 96 is refused even for
// an empty range.
TEST_F(VertexConstants, TheCacheUploadsOneDirtyRangeAndRefusesRangesOutside) {
    EXPECT_EQ(MarkVertexRange(95, 2), nullptr);
    EXPECT_EQ(MarkVertexRange(96, 0), nullptr);
    ASSERT_NE(MarkVertexRange(95, 1), nullptr);
    MarkVertexRange(40, 2)[0] = 7.0f;
    FlushVertexConstants();
    // Marks at 95 and 40 merge into one range, c40..c95, so the untouched registers between them
    // are sent too: 96 - 40 = 56.
    EXPECT_EQ(Calls().Count(Gfx::Call("SetVertexShaderConstantF").Arg(0, 40u).Arg(1, 56u)), 1u);
    // An at-once range uploads what was pending first.
    Calls().Clear();
    MarkVertexRange(10, 1);
    // The caller fills the returned registers after this call, so the range itself can go out no
    // sooner than the next mark or flush.
    MarkVertexRange(24, 3, true);
    EXPECT_EQ(Calls().Count(Gfx::Call("SetVertexShaderConstantF").Arg(0, 10u).Arg(1, 1u)), 1u);
    MarkVertexRange(30, 1);  // the pending at-once range goes first again
    EXPECT_EQ(Calls().Count(Gfx::Call("SetVertexShaderConstantF").Arg(0, 24u).Arg(1, 3u)), 1u);
    FlushVertexConstants();
    EXPECT_EQ(Calls().Count(Gfx::Call("SetVertexShaderConstantF").Arg(0, 30u).Arg(1, 1u)), 1u);
}

// A width of zero has no reciprocal, so the scales are 0 while the origins still follow the
// extent: 500 / 100 = 5 and 200 / 100 = 2.
TEST_F(VertexConstants, AnEmptyRadiosityExtentGivesZeroScales) {
    SetRadiosityExtent(500, 500, 200, 200);
    EXPECT_EQ(radiosity.s1, 0.0f);
    EXPECT_EQ(radiosity.s2, 0.0f);
    EXPECT_EQ(radiosity.x1, 5.0f);
    EXPECT_EQ(radiosity.x2, 2.0f);
}

}  // namespace
