// The shader tables and shader selection on the recording backend: lookup
// by key, the fog byte and the fall-backs to "flat" and "gouraud", the
// fixed-function choice the dx switches make, the pixel constants each key
// uploads, the caches, and re-creation after a device reset.
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "graphics/render_flags.h"
#include "graphics/texture_stages.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/shader_data.h"

namespace {

class ShaderSelect : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        StartWithMode();
        shaders.Load();
        Render::ResetStates();
        Render::FogOff();
        Calls().Clear();
    }
    const Shaders::VertexShaderEntry* Vertex(const char* name) {
        for (u32 i = 0; i < Shaders::kVertexShaderCount; ++i) {
            if (std::string(Shaders::VertexEntry(i).name) == name) return &Shaders::VertexEntry(i);
        }
        return nullptr;
    }
    const Shaders::PixelShaderEntry* Pixel(const char* name) {
        for (u32 i = 0; i < Shaders::kPixelShaderCount; ++i) {
            if (std::string(Shaders::PixelEntry(i).name) == name) return &Shaders::PixelEntry(i);
        }
        return nullptr;
    }
    size_t LogCount(const std::string& text) {
        const std::string log = Log();
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }

    GfxTest::ShaderData shaders;
};

TEST_F(ShaderSelect, EveryEntryIsFoundByItsKeyAndNoKeyTwice) {
    std::set<u32> vertexKeys, pixelKeys;
    std::set<std::string> names;
    for (u32 i = 0; i < Shaders::kVertexShaderCount; ++i) {
        const Shaders::VertexShaderEntry& e = Shaders::VertexEntry(i);
        EXPECT_TRUE(vertexKeys.insert(e.key).second) << e.name;
        EXPECT_TRUE(names.insert(std::string("v:") + e.name).second) << e.name;
        EXPECT_EQ(Shaders::FindVertexShader(e.key), &e) << e.name;
        EXPECT_TRUE(e.declaration && e.shader) << e.name;
    }
    for (u32 i = 0; i < Shaders::kPixelShaderCount; ++i) {
        const Shaders::PixelShaderEntry& e = Shaders::PixelEntry(i);
        EXPECT_TRUE(pixelKeys.insert(e.key).second) << e.name;
        EXPECT_TRUE(names.insert(std::string("p:") + e.name).second) << e.name;
        EXPECT_EQ(Shaders::FindPixelShader(e.key), &e) << e.name;
        EXPECT_NE(e.shader, nullptr) << e.name;
    }
    EXPECT_EQ(Shaders::FindVertexShader(ShaderKey(2, 4, 0, 1)), nullptr);
    EXPECT_EQ(Shaders::FindPixelShader(ShaderKey(129, 2, 3, 0)), nullptr);
    // The fall-backs are the first entries of the tables.
    EXPECT_STREQ(Shaders::VertexEntry(0).name, "flat");
    EXPECT_STREQ(Shaders::PixelEntry(0).name, "gouraud");
    // The dynamic formats' shaders take the vertices the rings make.
    const char* formats[] = {"gouraud", "gouraud_tex1", "gouraud_tex2", "gouraud_tex3", "gouraud_tex4"};
    for (u32 f = 0; f < 5; ++f) {
        const u32 list = Shaders::VertexShaderInfoAt(u32(Vertex(formats[f]) - &Shaders::VertexEntry(0))).list;
        EXPECT_EQ(VertexDecl::VertexSize(list), Render::DynamicFormat(f).vertexSize) << formats[f];
    }
}

// Byte 3 of the key follows the fog; a key the table lacks draws with "flat"
// and is logged once.
TEST_F(ShaderSelect, TheFogByteAndTheFallBackToFlat) {
    struct Case {
        u32 key;
        bool fog;
        const char* drawnWith;
        bool missing;
    } const cases[] = {
        {ShaderKey(2, 1, 0, 0), false, "gouraud_tex1", false},
        {ShaderKey(2, 1, 0, 0), true, "gouraud_tex1_fog", false},
        {ShaderKey(2, 1, 0, 1), false, "gouraud_tex1_fog", false},  // a fog key stays one
        {ShaderKey(2, 4, 0, 0), true, "flat", true},                // only without fog in the table
        {ShaderKey(2, 4, 0, 1), false, "flat", true},
        {ShaderKey(13, 0, 0, 0), true, "flat", true},                // the shadow has no fog twin
        {ShaderKey(12, 0, 0, 0), false, "animated", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.drawnWith) + (c.fog ? " with fog" : ""));
        if (c.fog) {
            Render::SetFog(10.0f, 100.0f);
        } else {
            Render::FogOff();
        }
        Render::ResetShaderState();
        Calls().Clear();
        Render::SelectShaders(c.key);
        const Shaders::VertexShaderEntry* e = Vertex(c.drawnWith);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(Count("SetVertexShader"), 1u);
        EXPECT_EQ(Calls().Count(Gfx::Call("SetVertexShader").Arg(0, e->shader)), 1u);
        EXPECT_EQ(Calls().Count(Gfx::Call("SetVertexDeclaration").Arg(0, e->declaration)), 1u);
        const u32 asked = c.fog ? (c.key & 0xFFFFFFu) | 0x1000000u : c.key;
        EXPECT_EQ(Render::CurrentVertexShaderKey(), asked);
        char line[96];
        std::snprintf(line, sizeof line, "Vertex shader key %d,%d,%d,%d is not in the table", KeyByte(asked, 0),
                      KeyByte(asked, 1), KeyByte(asked, 2), KeyByte(asked, 3));
        EXPECT_EQ(LogCount(line), c.missing ? 1u : 0u);
    }
    // Asked again: drawn the same, not logged again.
    Render::ResetShaderState();
    Render::SelectShaders(ShaderKey(2, 4, 0, 1));
    EXPECT_EQ(LogCount("Vertex shader key 2,4,0,1 is not in the table"), 1u);
}

TEST_F(ShaderSelect, TheDxSwitchesChooseFixedFunctionOrShader) {
    struct Case {
        bool vertexShader, fixedFunction, pixelShader;
        u32 key;
        bool fixed;      // drawn by the fixed function
        u32 fvf;         // its FVF
        i32 lighting;    // D3DRS_LIGHTING it sets, -1 for none
        i32 software;    // SetSoftwareVertexProcessing's argument, -1 for no call
    } const cases[] = {
        {false, true, true, ShaderKey(9, 1, 0, 0), true, 0x112, 1, 0},  // hardware T&L on
        {false, true, true, ShaderKey(10, 1, 0, 0), true, 0x112, 1, 0},
        {false, true, true, ShaderKey(2, 3, 0, 0), true, 0x342, 0, 0},
        {false, true, true, ShaderKey(12, 1, 0, 1), false, 0, -1, 1},  // skinned: its shader in software
        {false, true, true, ShaderKey(8, 1, 0, 1), false, 0, -1, 1},   // glass wants its pixel shader
        {false, true, false, ShaderKey(8, 1, 0, 1), true, 0x152, 0, 0},
        {false, true, false, ShaderKey(11, 2, 0, 1), true, 0x252, 1, 0},
        {false, false, true, ShaderKey(9, 1, 0, 0), false, 0, -1, 1},  // no fixed function at all
        {true, true, true, ShaderKey(9, 1, 0, 0), false, 0, -1, 0},    // shaders in hardware
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(KeyByte(c.key, 0)) << " vs " << c.vertexShader << " ff "
                                        << c.fixedFunction << " ps " << c.pixelShader);
        Dx::vertexShader.Set(c.vertexShader);
        Dx::fixedFunction.Set(c.fixedFunction);
        Dx::pixelShader.Set(c.pixelShader);
        Dx::hardwareTnl.Set(true);
        Render::ResetStates();
        Render::ResetShaderState();
        Calls().Clear();
        Render::SelectShaders(c.key);
        const bool canUse = Render::CanUseFixedFunction(KeyByte(c.key, 0));
        EXPECT_EQ(!c.vertexShader && canUse, c.fixed);
        EXPECT_EQ(Render::NeedsSoftwareVertexProcessing(KeyByte(c.key, 0)), !c.vertexShader && !canUse);
        if (c.fixed) {
            EXPECT_EQ(Calls().Count(Gfx::Call("SetVertexShader").Arg(0, nullptr)), 1u);
            EXPECT_EQ(Calls().Count(Gfx::Call("SetFVF").Arg(0, c.fvf)), 1u);
        } else {
            EXPECT_EQ(Count("SetFVF"), 0u);
            EXPECT_EQ(Calls().Count(Gfx::Call("SetVertexShader").Arg(0, nullptr)), 0u);
        }
        if (c.lighting >= 0) {
            EXPECT_EQ(Render::CachedRenderState(D3DRS_LIGHTING), u32(c.lighting));
        }
        if (c.software >= 0) {
            EXPECT_EQ(Calls().Count(Gfx::Call("SetSoftwareVertexProcessing").Arg(0, c.software)), 1u);
        }
    }
}

// Stage i takes the set after the last one given out, the generated stage
// camera-space positions (and the first set moves back by one when the
// generated stage lies before it).
TEST_F(ShaderSelect, TextureCoordinateIndices) {
    constexpr u32 kCam = D3DTSS_TCI_CAMERASPACEPOSITION;
    struct Case {
        i32 generated;
        u32 first;
        u32 index[4];
    } const cases[] = {
        {-1, 0, {0, 1, 2, 3}},
        {-1, 1, {1, 2, 3, 4}},
        {2, 0, {0, 1, kCam, 2}},
        {1, 1, {kCam, 1, 2, 3}},
        {0, 1, {0, 1, 2, 3}},
        {3, 2, {2, kCam, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "generated " << c.generated << " first " << c.first);
        Calls().Clear();
        Render::ForgetTextureStages();  // each case as the first of a frame
        Render::SetTexCoordIndices(c.generated, c.first);
        for (u32 stage = 0; stage < 4; ++stage) {
            EXPECT_EQ(Calls().Count(Gfx::Call("SetTextureStageState")
                                        .Arg(0, stage)
                                        .Arg(1, D3DTSS_TEXCOORDINDEX)
                                        .Arg(2, c.index[stage])),
                      1u)
                << stage;
        }
    }
}

// The constants a pixel key reads: none, one register, or both.
TEST_F(ShaderSelect, PixelKeysUploadTheConstantsTheyRead) {
    struct Case {
        u32 key;
        i32 registers;  // -1: none uploaded
    } const cases[] = {
        {ShaderKey(129, 2, 0, 0), -1},
        {ShaderKey(33, 65, 0, 0), 1},        // 0x41 alone
        {ShaderKey(138, 11, 104, 0), 1},     // shine
        {ShaderKey(138, 11, 104, 65), 2},    // shine and damage
        {ShaderKey(95, 0, 0, 0), 1},         // 0x5F reads in byte 0
        {ShaderKey(0x40, 0x40, 0, 0), 2},    // not in the table, still two readers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.key);
        Render::ResetPixelShaderState();
        Calls().Clear();
        Render::SelectPixelShader(c.key);
        EXPECT_EQ(Count("SetPixelShader"), 1u);
        if (c.registers < 0) {
            EXPECT_EQ(Count("SetPixelShaderConstantF"), 0u);
        } else {
            EXPECT_EQ(Calls().Count(Gfx::Call("SetPixelShaderConstantF").Arg(0, 0u).Arg(1, u32(c.registers))), 1u);
        }
    }
    // The same key again sends nothing, unless the constants changed.
    Calls().Clear();
    Render::SelectPixelShader(ShaderKey(33, 65, 0, 0));
    Render::SelectPixelShader(ShaderKey(33, 65, 0, 0));
    EXPECT_EQ(Count("SetPixelShader"), 1u);
    EXPECT_EQ(Count("SetPixelShaderConstantF"), 1u);
    Calls().Clear();
    Render::SetPixelShaderConstant(0.5f, 0.5f, 0.5f, 0.5f, 0);
    Render::SelectPixelShader(ShaderKey(33, 65, 0, 0));
    EXPECT_EQ(Count("SetPixelShader"), 0u);
    EXPECT_EQ(Calls().Count(Gfx::Call("SetPixelShaderConstantF").Arg(0, 0u).Arg(1, 1u)), 1u);
}

TEST_F(ShaderSelect, PixelShaderFallBacksFogAndPointSprites) {
    // Fog sets bit 0x80: "tex_mul" exists only with fog.
    Render::SetFog(10.0f, 100.0f);
    Render::ResetPixelShaderState();
    Calls().Clear();
    Render::SelectPixelShader(ShaderKey(1, 2, 0, 0));
    EXPECT_EQ(Calls().Count(Gfx::Call("SetPixelShader").Arg(0, Pixel("tex_mul_fog")->shader)), 1u);
    EXPECT_EQ(Render::CurrentPixelShaderKey(), ShaderKey(129, 2, 0, 0));
    // Without fog it is not in the table: "gouraud", logged once.
    Render::FogOff();
    Render::SelectPixelShader(ShaderKey(1, 2, 0, 0));
    Render::SelectPixelShader(ShaderKey(129, 2, 0, 0));
    Render::SelectPixelShader(ShaderKey(1, 2, 0, 0));
    EXPECT_EQ(Calls().Count(Gfx::Call("SetPixelShader").Arg(0, Pixel("gouraud")->shader)), 2u);
    EXPECT_EQ(LogCount("Pixel shader key 1,2,0,0 is not in the table: drawn with \"gouraud\""), 1u);
    // 0xB4 takes the fixed modulate-2x stages although its entry exists.
    ASSERT_NE(Pixel("tex_psprite_fog"), nullptr);
    Calls().Clear();
    Render::SelectPixelShader(0xB4);
    EXPECT_EQ(Calls().Count(Gfx::Call("SetPixelShader").Arg(0, nullptr)), 1u);
    EXPECT_TRUE(Calls().InOrder({Gfx::Call("SetTextureStageState").Arg(0, 0u).Arg(1, D3DTSS_COLOROP).Arg(2, D3DTOP_MODULATE2X),
                                 Gfx::Call("SetTextureStageState").Arg(0, 0u).Arg(1, D3DTSS_ALPHAOP).Arg(2, D3DTOP_MODULATE),
                                 Gfx::Call("SetTextureStageState").Arg(0, 1u).Arg(1, D3DTSS_COLOROP).Arg(2, D3DTOP_DISABLE)}));
    // The premultiplied sprite (0xB5) is an ordinary key.
    Calls().Clear();
    Render::SelectPixelShader(0xB5);
    EXPECT_EQ(Calls().Count(Gfx::Call("SetPixelShader").Arg(0, Pixel("tex_psprite_premul_fog")->shader)), 1u);
}

TEST_F(ShaderSelect, PixelConstantsAreHeldToZeroToOne) {
    Render::SetPixelShaderConstant(1.5f, -0.25f, 0.5f, std::numeric_limits<f32>::quiet_NaN(), 1);
    f32 r, g, b, a;
    Render::GetPixelShaderConstant(&r, &g, &b, &a, 1);
    EXPECT_EQ(r, 1.0f);
    EXPECT_EQ(g, 0.0f);
    EXPECT_EQ(b, 0.5f);
    EXPECT_EQ(a, 0.0f);
    Render::ResetPixelShaderState();
    Render::GetPixelShaderConstant(&r, &g, &b, &a, 1);
    EXPECT_EQ(r + g + b + a, 0.0f);
    EXPECT_EQ(Render::CurrentPixelShaderKey(), 0xFFFFFFFFu);
    Render::ForgetPixelShader();
    EXPECT_EQ(Render::CurrentPixelShaderKey(), 0u);
}

// The colour scale of the vertex colour's RGB follows "dx/modulate_2x".
TEST_F(ShaderSelect, TheFrameSetsThePixelShadersColourScale) {
    for (bool on : {true, false}) {
        Dx::modulate2x.Set(on);
        Calls().Clear();
        Render::ResetPixelShaderState();
        EXPECT_EQ(Calls().Count(Gfx::Call("SetPixelShaderConstantF").Arg(0, Render::kColourScaleRegister).Arg(1, 1u)),
                  1u);
        f32 scale[4] = {};
        ASSERT_EQ(Device::device->GetPixelShaderConstantF(Render::kColourScaleRegister, scale, 1), D3D_OK);
        EXPECT_EQ(scale[0], on ? 2.0f : 1.0f);
    }
}

// The stream and indices go to the device only when they change, and again
// after the vertex-processing mode changed.
TEST_F(ShaderSelect, TheStreamCacheSendsOnlyChanges) {
    IDirect3DVertexBuffer9* vb = Device::CreateVertexBuffer(256, D3DUSAGE_DYNAMIC, nullptr);
    IDirect3DIndexBuffer9* ib = Device::CreateIndexBuffer(64, D3DUSAGE_DYNAMIC, nullptr);
    Dx::vertexShader.Set(true);
    Render::ResetShaderState();
    Render::SetStream(vb, 24);
    Render::SetIndexBuffer(ib);
    Calls().Clear();
    Render::SelectShaders(ShaderKey(2, 1, 0, 0));
    Render::SetStream(vb, 24);
    Render::SetIndexBuffer(ib);
    Render::SelectShaders(ShaderKey(2, 1, 0, 0));
    EXPECT_EQ(Calls().Count(Gfx::Call("SetStreamSource").Arg(1, vb).Arg(3, 24u)), 1u);
    EXPECT_EQ(Calls().Count(Gfx::Call("SetIndices").Arg(0, ib)), 1u);
    EXPECT_EQ(Count("SetVertexShader"), 1u);
    // Another stride is another stream; a switch to software processing
    // sends both again.
    Render::SetStream(vb, 32);
    Dx::vertexShader.Set(false);
    Dx::fixedFunction.Set(false);
    Render::SelectShaders(ShaderKey(2, 2, 0, 0));
    EXPECT_EQ(Calls().Count(Gfx::Call("SetStreamSource").Arg(1, vb).Arg(3, 32u)), 1u);
    EXPECT_EQ(Calls().Count(Gfx::Call("SetIndices").Arg(0, ib)), 2u);
}

TEST_F(ShaderSelect, ShadersAreMadeAgainAfterAReset) {
    const IDirect3DVertexShader9* before = Shaders::VertexEntry(5).shader;
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(Device::Reset() & Render::kDeviceReady, u32(Render::kDeviceReady));
    EXPECT_EQ(Count("CreateVertexShader"), Shaders::kVertexShaderCount);
    EXPECT_EQ(Count("CreateVertexDeclaration"), Shaders::kVertexShaderCount);
    EXPECT_EQ(Count("CreatePixelShader"), Shaders::kPixelShaderCount);
    for (u32 i = 0; i < Shaders::kVertexShaderCount; ++i) {
        EXPECT_TRUE(Shaders::VertexEntry(i).shader && Shaders::VertexEntry(i).declaration) << i;
    }
    for (u32 i = 0; i < Shaders::kPixelShaderCount; ++i) EXPECT_NE(Shaders::PixelEntry(i).shader, nullptr) << i;
}

TEST_F(ShaderSelect, PixelShadersLoadOnlyWhenTheyAreOn) {
    Shaders::ReleaseAll();
    Dx::pixelShader.Set(false);
    Calls().Clear();
    Shaders::BuildPixelShaderTable();
    Shaders::LoadPixelShaders();
    EXPECT_EQ(Count("CreatePixelShader"), 0u);
    EXPECT_EQ(Shaders::PixelEntry(3).shader, nullptr);
    // Selection still works: the entries draw with no shader.
    Render::ResetPixelShaderState();
    Render::SelectPixelShader(ShaderKey(129, 0, 0, 0));
    EXPECT_EQ(Calls().Count(Gfx::Call("SetPixelShader").Arg(0, nullptr)), 1u);
}

using ShaderSelectDeathTest = ShaderSelect;

TEST_F(ShaderSelectDeathTest, AShaderTheDeviceRefusesEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    rig.Recorder().FailNth("CreatePixelShader", 1, D3DERR_INVALIDCALL);
    Shaders::ReleaseAll();
    Shaders::BuildPixelShaderTable();
    EXPECT_EXIT(Shaders::LoadPixelShaders(), testing::ExitedWithCode(1), "CreatePixelShader\\(\\) failed");
}

}  // namespace
