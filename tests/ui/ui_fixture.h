// What the UI toolkit tests share: graphics started on the recording
// backend with the game's shader tables and rings, the 2D state reset, and a
// small font built in memory whose metrics the tests can work out by hand.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "graphics/texture.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/shader_data.h"
#include "ui/draw_2d.h"
#include "ui/font.h"
#include "ui/frontend_icons.h"

namespace UiTest {

// A font of a 256 x 128 texel atlas (no device texture): glyph 0 a cell 20
// texels high; every code 1..126 a glyph 10 texels wide with one texel of
// pad on each side (advance 12 texels); 'i' only 5 wide (too narrow to
// draw: code 127's glyph stands in); 127 itself 10 wide; codes 0x3042 to
// 0x3045 glyphs 128..131 (drawn 1.23 times larger).
class TestFont {
public:
    static constexpr f32 kW = 256.0f, kH = 128.0f;
    static constexpr u32 kHighFirst = 0x3042, kHighLast = 0x3045;

    explicit TestFont(bool withLowRecord = true, bool withFallback = true) {
        texture.sourceWidth = i32(kW);
        texture.sourceHeight = i32(kH);
        zones.resize(132);
        zones[0] = Zone{0.0f, 0.0f, 8.0f / kW, 20.0f / kH, 0.0f, 0.0f, 0.0f, 0.0f};
        for (u32 g = 1; g < 132; ++g) {
            const f32 u = f32(g % 16) * 16.0f / kW, v = f32(g / 16) * 16.0f / kH;
            const f32 width = g == 'i' ? 5.0f : 10.0f;
            zones[g] = Zone{u, v, u + width / kW, v + 14.0f / kH, 1.0f / kW, 1.0f / kW, 3.0f / kH, 3.0f / kH};
        }
        if (!withFallback) zones.resize(127);
        // Without record 0 the table is empty, as from a file too short to hold it.
        if (withLowRecord) {
            ranges.push_back({0, 127, 0, 0});
            ranges.push_back({i32(kHighFirst), i32(kHighLast), 128, 128 - i32(kHighFirst)});
        }
        atlas.texture = &texture;
        atlas.zoneCount = u32(zones.size());
        atlas.zones = zones.data();
        Font::Install(atlas, ranges.data(), u32(ranges.size()));
    }
    ~TestFont() { Font::Forget(); }
    TestFont(const TestFont&) = delete;
    TestFont& operator=(const TestFont&) = delete;

    Texture texture;
    std::vector<Zone> zones;
    std::vector<Font::Range> ranges;
    ZonedTexture atlas;
};

// The recording device with the shader tables and rings, in a frame.
class UiRecordingTest : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        StartWithMode();
        shaders.Load();
        Ui2D::Reset();
        Calls().Clear();
    }
    void TearDown() override {
        Ui2D::End();
        Ui2D::Reset();
        Font::Forget();
        FrontendIcons::Forget();
    }
    size_t Draws() { return Count("DrawIndexedPrimitive"); }

    GfxTest::ShaderData shaders;
};

}  // namespace UiTest
