// The shine of bikes, wheels and riders: which set-up a part gets, what each
// set-up does to the part's stages, the colours handed to the renderer, and
// the part intensities by weather.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/tweak/tweak_kinds.h"
#include "graphics/device_vars.h"
#include "graphics/material_colours.h"
#include "graphics/material_state.h"
#include "graphics/shader_select.h"
#include "graphics/texture.h"
#include "graphics/vertex_constants.h"
#include "race/state/game_settings.h"
#include "racers/bikes.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/tweak_values_guard.h"
#include "track/cheats.h"
#include "track/effects/shine.h"
#include "track/spline_pos.h"

namespace shine_test {

using ShineSetup = Shine::Setup;

// Shine, the cheat pictures and the bobbing mode are globals, so the fixture installs its own
// values before each test and takes them out after it. The pointers it installs lead to its own
// members and must not outlive it.
class ShineTest : public ::testing::Test {
protected:
    TestSupport::TweakValuesGuard guard_{"cheats/", "dx/", "display/", "game/"};
    Texture shineA_, shineB_, toonEdge_, toonLight_, base_, damage_;
    // Copied while the fixture is constructed, before SetUp replaces two of the pointers, so
    // TearDown can put the whole set back.
    Cheats::Pictures pictures_ = Cheats::pictures;
    void SetUp() override {
        Shine::textures[0] = &shineA_;
        Shine::textures[1] = &shineB_;
        Cheats::pictures.toonEdge = &toonEdge_;
        Cheats::pictures.toonLight = &toonLight_;
        Bikes::bobbingMode = 0;
    }
    void TearDown() override {
        Shine::Clear();
        Shine::textures[0] = Shine::textures[1] = nullptr;
        Cheats::pictures = pictures_;
        Bikes::bobbingMode = 0;
    }
};

// The set-up chosen by the state of the renderer, the cheats and the
// caller's values, with the values it leaves.
TEST_F(ShineTest, TheSetupChoice) {
    // One row gives the renderer's state, the caller's environment (e) and specular (s) factors,
    // and the values expected in Shine::state afterwards. An environment of -1 means that no
    // set-up using it is installed.
    struct Case {
        const char* what;
        bool effects, toon, flat, bobbing;
        f32 e, s;
        ShineSetup want;
        f32 environment, specular;
        bool constant5;  // vertex constant 5 set to (env, env, env, 0)
    };
    // The rows fix the order of precedence: effects off beats everything, then the toon cheat,
    // then flat, then bobbing, and only then do the factors count. Flat ignores the caller's
    // factors: 0.3 and 0.5 go in, 1 and 0 come out.
    const Case cases[] = {
        {"effects off", false, true, true, false, 1.0f, 0.5f, ShineSetup::kPlain, -1.0f, 0.0f, false},
        {"cheat", true, true, true, false, 1.0f, 0.5f, ShineSetup::kCheat, -1.0f, 0.0f, false},
        {"flat", true, false, true, false, 0.3f, 0.5f, ShineSetup::kFlat, 1.0f, 0.0f, true},
        {"flat while bobbing", true, false, true, true, 0.3f, 0.5f, ShineSetup::kFlat, 1.0f, 0.0f, true},
        {"shine with specular", true, false, false, false, 0.8f, 0.5f, ShineSetup::kShineSpecular, 0.8f, 0.5f, true},
        {"shine", true, false, false, false, 0.8f, 0.0f, ShineSetup::kShine, 0.8f, 0.0f, true},
        {"no shine", true, false, false, false, 0.0f, 0.0f, ShineSetup::kPlain, -1.0f, 0.0f, false},
        {"bobbing", true, false, false, true, 0.8f, 0.5f, ShineSetup::kPlain, -1.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dx::pixelShader.Set(c.effects);
        Cheats::render[Cheats::kToon].Set(c.toon);
        Bikes::bobbingMode = c.bobbing ? 1 : 0;
        // The value -7 is one that no row expects from a set-up, so finding it afterwards proves
        // that the constant or colour was not written.
        Render::PutVertexConstant(5, -7.0f, -7.0f, -7.0f, -7.0f);
        Render::SetShineColour(-7.0f, -7.0f, -7.0f, -7.0f);
        Shine::SetupMaterial(Vec3(), Vec3(0, 1, 0), nullptr, c.flat, 0.5f, c.e, c.s, 2.0f, 51);
        EXPECT_EQ(Shine::state.setup, c.want);
        EXPECT_EQ(Shine::state.environment, c.environment);
        EXPECT_EQ(Shine::state.specular, c.specular);
        // The last argument is an alpha in 0..255: 51 / 255 = 0.2. It is stored for every set-up,
        // the plain one included.
        EXPECT_FLOAT_EQ(Shine::state.alpha, 0.2f);
        const f32* k5 = Render::VertexConstant(5);
        if (c.constant5) {
            EXPECT_EQ(k5[0], c.environment);
            EXPECT_EQ(k5[3], 0.0f);
        } else {
            EXPECT_EQ(k5[0], -7.0f);
        }
        // The shine colour is the factor times the intensity where a shine is set.
        const bool shine = c.want == ShineSetup::kShine || c.want == ShineSetup::kShineSpecular;
        // With the intensity 0.5 and the factor 0.8 the colour is 0.4. Flat has an environment of
        // 1 and writes constant 5, yet it must leave the shine colour at -7.
        EXPECT_EQ(Render::materialColours.shine[0], shine ? c.environment * 0.5f : -7.0f);
        if (c.want == ShineSetup::kShineSpecular) {
            EXPECT_EQ(Render::materialColours.specular[0], 0.5f);
            // Specular factor times power times intensity: 0.5 x 2 x 0.5 = 0.5.
            EXPECT_FLOAT_EQ(Render::materialColours.specularPower, c.s * 2.0f * 0.5f);
        }
    }
}

// What each set-up makes of a bike part with one or two layers of its own.
TEST_F(ShineTest, WhatEachSetupDoesToAPart) {
    // The arrays go by stage, 0 to 3. Stages past wantLayers are checked too, so a set-up that
    // leaves a stale mode there fails.
    struct Case {
        ShineSetup setup;
        u32 layers;            // the part's own
        u32 wantLayers;
        u8 wantModes[4];
        u32 wantKind;
        i32 wantFilters[4];
    };
    Texture* const own[4] = {&base_, &damage_, nullptr, nullptr};
    // The shine takes stages 1 and 2, so a second own layer survives only with specular, where it
    // moves to stage 3 and makes four layers. Plain shine drops it and stays at three, and the
    // plain set-up cuts the part down to its first layer.
    const Case cases[] = {
        // Shine with specular: a second own layer moves to stage 3 reading the constant.
        {ShineSetup::kShineSpecular, 2, 4, {10, 11, 104, 65}, 11, {0, -1, -1, -1}},
        {ShineSetup::kShineSpecular, 1, 3, {10, 11, 104, 0}, 11, {0, -1, -1, -1}},
        {ShineSetup::kShine, 2, 3, {10, 11, 104, 0}, 11, {0, -1, -1, 0}},
        {ShineSetup::kFlat, 1, 3, {24, 11, 40, 0}, 11, {0, -1, -1, 0}},
        {ShineSetup::kPlain, 2, 1, {33, 0, 0, 0}, 11, {0, 0, 0, 0}},
        {ShineSetup::kCheat, 1, 3, {33, 2, 2, 0}, 15, {0, -4, -4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.setup));
        Render::PendingMaterial m;
        m.layerCount = c.layers;
        m.vertexKey = 11;
        for (u32 k = 0; k < c.layers; ++k) {
            m.modes[k] = 33;
            m.textures[k] = own[k];
        }
        Shine::Apply(c.setup, m);
        EXPECT_EQ(m.layerCount, c.wantLayers);
        for (u32 k = 0; k < 4; ++k) {
            EXPECT_EQ(m.modes[k], c.wantModes[k]) << "mode " << k;
            EXPECT_EQ(m.filters[k], c.wantFilters[k]) << "filter " << k;
        }
        // The kind is the key's low byte. Only the cheat changes it, here from 11 to 15.
        EXPECT_EQ(m.vertexKey & 0xFF, c.wantKind);
        EXPECT_EQ(m.textures[0], &base_);
        switch (c.setup) {
            case ShineSetup::kShineSpecular:
            case ShineSetup::kShine:
            case ShineSetup::kFlat:
                EXPECT_EQ(m.textures[1], &shineA_);
                EXPECT_EQ(m.textures[2], &shineB_);
                break;
            case ShineSetup::kCheat:
                EXPECT_EQ(m.textures[1], &toonEdge_);
                EXPECT_EQ(m.textures[2], &toonLight_);
                break;
            case ShineSetup::kPlain: EXPECT_EQ(m.textures[1], nullptr); break;
        }
        if (c.setup == ShineSetup::kShineSpecular && c.layers == 2) {
            EXPECT_EQ(m.textures[3], &damage_);
        }
    }
    // The animated rider's toon kind; anisotropy switched on keeps the stage's filter.
    Render::PendingMaterial rider;
    // The low byte goes from 0x0C to 0x10, four up as with 11 to 15 above, while the high byte
    // 0x03 must come through unchanged.
    rider.vertexKey = 0x030C;
    Shine::Apply(ShineSetup::kCheat, rider);
    EXPECT_EQ(rider.vertexKey, 0x0310u);
    // In the table above stage 2's filter becomes -1 for the shine set-ups. With this switch on,
    // the 3 put there beforehand stays, while stage 1 still gets -1.
    static_cast<TweakBool*>(TweakRegistry::Find("display/aniso_envmap"))->Set(true);
    Render::PendingMaterial part;
    part.layerCount = 1;
    part.filters[2] = 3;
    Shine::Apply(ShineSetup::kShine, part);
    EXPECT_EQ(part.filters[1], -1);
    EXPECT_EQ(part.filters[2], 3);
}

// The installed set-up reaches the material state of the next part drawn,
// until it is cleared.
TEST_F(ShineTest, TheSetupReachesTheNextMeshPart) {
    TestSupport::EnsureSharedGraphics();
    Shine::textures[0] = Shine::textures[1] = nullptr;  // no device textures behind the stand-ins
    // The set-up is chosen inside SetupMaterial, so the effects must be on for that call.
    // Switching them off afterwards does not undo the choice; with the two steps swapped the
    // set-up would be plain and no layers would be added.
    Dx::pixelShader.Set(true);
    Cheats::render[Cheats::kToon].Set(false);
    Shine::SetupMaterial(Vec3(), Vec3(), nullptr, false, 1.0f, 1.0f, 0.0f, 0.0f, 255);
    ASSERT_EQ(Shine::state.setup, ShineSetup::kShine);
    Dx::pixelShader.Set(false);  // the part's passes without shaders need no shader tables
    Render::SetPlainState(nullptr, 11);
    // The part has no texture of its own, so all three layers come from the installed set-up.
    EXPECT_EQ(Render::Pending().layerCount, 3u);
    EXPECT_EQ(Render::Pending().modes[2], 104);
    Shine::Clear();
    EXPECT_EQ(Shine::state.environment, -1.0f);
    Render::SetPlainState(nullptr, 11);
    EXPECT_EQ(Render::Pending().layerCount, 0u) << "a cleared set-up leaves the next part alone";
    Render::ResetPendingMaterial();
}

// The next part's pixel shader reads the shine colour in constant 0 and the
// damage tint with its strength in constant 1 (held to 0..1); a plain part
// leaves both alone.
TEST_F(ShineTest, TheShineColoursReachThePixelConstants) {
    TestSupport::EnsureSharedGraphics();
    Shine::textures[0] = Shine::textures[1] = nullptr;
    Cheats::render[Cheats::kToon].Set(false);
    Render::ResetPixelShaderState();
    f32 v[4];
    // Returns a copy of the four values, so a later read into the shared array cannot change an
    // earlier result.
    auto constant = [&v](u32 n) {
        Render::GetPixelShaderConstant(&v[0], &v[1], &v[2], &v[3], n);
        return std::vector<f32>(v, v + 4);
    };
    Dx::pixelShader.Set(true);
    Shine::SetupMaterial(Vec3(), Vec3(), nullptr, false, 0.5f, 0.8f, 0.5f, 3.0f, 255);
    ASSERT_EQ(Shine::state.setup, ShineSetup::kShineSpecular);
    Dx::pixelShader.Set(false);
    Render::SetPlainState(nullptr, 11);
    // Constant 0 is 0.8 x 0.5 = 0.4 in all four channels; the strength in constant 1 is 0.5 x 3 x
    // 0.5 = 0.75.
    EXPECT_EQ(constant(0), std::vector<f32>(4, 0.4f));
    EXPECT_EQ(constant(1), (std::vector<f32>{0.5f, 0.5f, 0.5f, 0.75f}));
    // The wheels' intensity and dirt reach the next part too; the strength is held to 1.
    Shine::SetIntensity(0.25f);
    // With the second level at 0 the tint is purely the first level's colour, 0.27 in red and 0.2
    // in blue.
    Shine::SetSpecular(4.0f, 0.0f);
    Render::SetPlainState(nullptr, 11);
    EXPECT_EQ(constant(0), std::vector<f32>(4, 0.2f));
    EXPECT_FLOAT_EQ(constant(1)[0], 0.27f);
    EXPECT_FLOAT_EQ(constant(1)[2], 0.2f);
    EXPECT_EQ(constant(1)[3], 1.0f);
    Shine::Clear();
    // A plain part keeps what the last shine left.
    Dx::pixelShader.Set(true);
    // Both factors are 0, which selects the plain set-up, so constant 0 must still hold the 0.2
    // from the wheels above.
    Shine::SetupMaterial(Vec3(), Vec3(), nullptr, false, 0.5f, 0.0f, 0.0f, 0.0f, 255);
    ASSERT_EQ(Shine::state.setup, ShineSetup::kPlain);
    Dx::pixelShader.Set(false);
    Render::SetPlainState(nullptr, 11);
    EXPECT_EQ(constant(0), std::vector<f32>(4, 0.2f));
    Shine::Clear();
    Render::ResetPendingMaterial();
    Render::ResetPixelShaderState();
}

TEST_F(ShineTest, TheColourScale) {
    struct Case {
        const char* what;
        bool effects, bobbing, cursor;
        u32 track;
        f32 channel, e;
        f32 want[4];  // a, r, g, b
    };
    // The scale of 0.4 needs the effects on, a cursor, track 0 and a high channelC (255 does it,
    // 100 does not); changing one of them gives 1. It does not depend on the shine factor. Bobbing
    // replaces red, green and blue with 2, -1, 2 but leaves the alpha to the same rule.
    const Case cases[] = {
        {"shine on the first circuit's dark stretch", true, false, true, 0, 255.0f, 1.0f, {0.4f, 0.4f, 0.4f, 0.4f}},
        {"light channel", true, false, true, 0, 100.0f, 1.0f, {1, 1, 1, 1}},
        {"another circuit", true, false, true, 3, 255.0f, 1.0f, {1, 1, 1, 1}},
        {"no cursor", true, false, false, 0, 255.0f, 1.0f, {1, 1, 1, 1}},
        {"effects off: not scaled", false, false, true, 0, 255.0f, 1.0f, {1, 1, 1, 1}},
        {"lit plain, even light", true, false, true, 0, 255.0f, 0.0f, {0.4f, 0.4f, 0.4f, 0.4f}},
        {"bobbing", true, true, true, 0, 255.0f, 0.0f, {0.4f, 2, -1, 2}},
        {"bobbing without cursor", true, true, false, 0, 0.0f, 0.0f, {1, 2, -1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dx::pixelShader.Set(c.effects);
        Cheats::render[Cheats::kToon].Set(false);
        Bikes::bobbingMode = c.bobbing ? 1 : 0;
        GameSettings::track.Set(c.track);
        SplinePos cursor;
        cursor.channelC = c.channel;
        Shine::SetupMaterial(Vec3(), Vec3(), c.cursor ? &cursor : nullptr, false, 1.0f, c.e, 0.0f, 0.0f, 255);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(Render::materialColours.material[i], c.want[i], 1e-5f) << i;
    }
    EXPECT_EQ(Shine::LightAt(Vec3(5, 6, 7)).x, 128.0f);
}

TEST_F(ShineTest, SpecularFromDirtLevels) {
    Dx::pixelShader.Set(true);
    Cheats::render[Cheats::kToon].Set(false);
    Shine::SetupMaterial(Vec3(), Vec3(), nullptr, false, 1.0f, 1.0f, 0.5f, 1.0f, 255);
    Shine::SetSpecular(1.0f, 3.0f);
    const auto& s = Render::materialColours;
    // Each level weighs its own tint, (0.27, 0.25, 0.2) for the first and 0.25 grey for the
    // second, and the sum is divided by both levels: (0.27 x 1 + 0.25 x 3) / 4 = 0.255.
    EXPECT_FLOAT_EQ(s.specular[0], (0.27f + 0.75f) / 4.0f);
    EXPECT_FLOAT_EQ(s.specular[1], 0.25f);
    EXPECT_FLOAT_EQ(s.specular[2], (0.75f + 0.2f) / 4.0f);
    // The strength follows the greater level, 3, and not the sum of 4: 3 x 0.5 x 0.5 = 0.75.
    EXPECT_FLOAT_EQ(s.specularPower, 3.0f * 0.5f * 0.5f);
    // A negative level must count as none. Taken as it stands, 0.25 x -1 / -1 would give a tint of
    // 0.25 instead of 0.
    Shine::SetSpecular(0.0f, -1.0f);
    EXPECT_EQ(s.specular[0], 0.0f) << "no dirt, no colour (and no division by zero)";
    EXPECT_EQ(s.specularPower, 0.0f);
    // Without a specular set-up nothing changes.
    Shine::SetupMaterial(Vec3(), Vec3(), nullptr, false, 1.0f, 1.0f, 0.0f, 1.0f, 255);
    Shine::SetSpecular(1.0f, 1.0f);
    EXPECT_EQ(s.specularPower, 0.0f);
}

TEST_F(ShineTest, PartIntensityByWeather) {
    // Rows are parts and columns are weathers. The test sets only the weather, so these are the
    // variables' own starting values, and changing one of those means changing this table.
    const f32 want[3][3] = {{0.7f, 0.3f, 0.2f}, {0.1f, 0.06f, 0.7f}, {0.23f, 0.15f, 0.1f}};
    for (u32 part = 0; part < 3; ++part) {
        for (u32 weather = 0; weather < 3; ++weather) {
            GameSettings::weather.Set(weather);
            EXPECT_EQ(Shine::CurrentIntensity(Shine::Part(part)), want[part][weather]) << part << " " << weather;
        }
    }
    EXPECT_STREQ(Shine::Intensity(Shine::kWheel, 2).Name(), "display/shine/rainy/wheel");
    // The addresses are compared: a choice past the known weathers must give the very same
    // variable as choice 0, not just an equal value.
    EXPECT_EQ(&Shine::Intensity(Shine::kBike, 4), &Shine::Intensity(Shine::kBike, 0)) << "unresolved choices as sunny";
}

}  // namespace shine_test
