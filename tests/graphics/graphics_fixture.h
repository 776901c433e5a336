// Graphics started on the recording backend for each test, on a memory level
// of its own, with every tweak variable put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/shader_select.h"
#include "graphics/texture_stages.h"
#include "graphics/render_frame.h"
#include "graphics/video_mode.h"
#include "platform/gfx/recording/recorder.h"
#include "tests/support/recording_graphics.h"

namespace GfxTest {

// A square of one colour at height 0 from -half to half in x and z, drawn
// through the dynamic vertices with the state in force.
inline void DrawGroundSquare(f32 half, D3DCOLOR colour) {
    struct PlainVertex {
        f32 x, y, z;
        u32 colour;
    };
    u16* indices = nullptr;
    u32 base = 0;
    auto* v = static_cast<PlainVertex*>(Render::LockDynamicVertices(Render::kTriangles, 0, 4, 6, &indices, &base));
    ASSERT_NE(v, nullptr);
    const PlainVertex quad[4] = {
        {-half, 0, -half, colour}, {half, 0, -half, colour}, {half, 0, half, colour}, {-half, 0, half, colour}};
    std::memcpy(v, quad, sizeof quad);
    const u16 b = u16(base);
    const u16 corners[6] = {b, u16(b + 1), u16(b + 2), b, u16(b + 2), u16(b + 3)};
    std::memcpy(indices, corners, sizeof corners);
    Render::FlushDynamicVertices(2);
}

// The bound texture laid over the whole view: a textured grey quad from
// corner to corner in clip space, drawn with the state in force.
inline void DrawScreenQuad() {
    struct Vertex {
        f32 x, y, z;
        u32 colour;
        f32 u, v;
    };
    u16* indices = nullptr;
    u32 base = 0;
    auto* v = static_cast<Vertex*>(Render::LockDynamicVertices(Render::kTriangles, 1, 4, 6, &indices, &base));
    ASSERT_NE(v, nullptr);
    const Vertex quad[4] = {{-1, 1, 0, 0xFF808080u, 0, 0}, {1, 1, 0, 0xFF808080u, 1, 0},
                            {1, -1, 0, 0xFF808080u, 1, 1}, {-1, -1, 0, 0xFF808080u, 0, 1}};
    std::memcpy(v, quad, sizeof quad);
    const u16 b = u16(base);
    const u16 corners[6] = {b, u16(b + 1), u16(b + 2), b, u16(b + 2), u16(b + 3)};
    std::memcpy(indices, corners, sizeof corners);
    Render::FlushDynamicVertices(2);
}

// A frame as the game begins one: the scene begun, the target, depth and
// stencil cleared, and every cache of the render state forgotten.
inline void BeginGameFrame(D3DCOLOR clear = 0xFF000000u) {
    IDirect3DDevice9* d = Device::device;
    EXPECT_EQ(d->BeginScene(), D3D_OK);
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, clear, 1.0f, 0);
    Render::ResetStates();
    Render::ResetShaderState();
    Render::ResetPixelShaderState();
    Render::ResetStageCache();
    Render::ResetPendingMaterial();
}

class GraphicsTest : public testing::Test {
protected:
    // Surveys a recording adapter posing as profile.
    Gfx::Recorder& Start(const Gfx::CapsProfile& profile = Gfx::CapsProfile::Full()) { return rig.Start(profile); }
    // Surveys and sets the configured mode.
    Gfx::Recorder& StartWithMode(const Gfx::CapsProfile& profile = Gfx::CapsProfile::Full()) {
        Gfx::Recorder& r = Start(profile);
        EXPECT_TRUE(Device::SetVideoMode());
        return r;
    }
    Gfx::CallLog& Calls() { return rig.Recorder().Log(); }
    size_t Count(const char* method) { return Calls().Count(Gfx::Call(method)); }
    std::string Log() const { return rig.LogText(); }
    bool LogHas(const std::string& line) const { return Log().find(line) != std::string::npos; }

    TestSupport::GraphicsRig rig;
};

}  // namespace GfxTest
