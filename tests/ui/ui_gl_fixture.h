// The UI pictures drawn headless through the OpenGL device at 640 x 480,
// with the sample data's fonts and button pictures in the test's data
// folder: a frame begun as the game begins one, read back from the front
// buffer when finished.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/render_flags.h"
#include "graphics/shader_select.h"
#include "graphics/video_mode.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/shader_data.h"
#include "tests/platform/gfx_fixture.h"
#include "ui/bars.h"
#include "ui/draw_2d.h"
#include "ui/font.h"
#include "ui/frontend_icons.h"
#include "ui/text_draw.h"

namespace UiTest {

constexpr u32 kCardWidth = 640, kCardHeight = 480;

class UiGlTest : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        if (!rig.StartGl()) GTEST_SKIP() << "no OpenGL 4.5 context";
        Vmode::requested.width.Set(i32(kCardWidth));
        Vmode::requested.height.Set(i32(kCardHeight));
        Vmode::requested.windowed.Set(true);
        ASSERT_TRUE(Device::SetVideoMode());
        wide_ = Vmode::current.widescreen.Get();
        Vmode::current.widescreen.Set(false);
        shaders.Load();
        namespace fs = std::filesystem;
        const fs::path built = fs::path(VELKOR_BINARY_DIR) / "pcdata";
        for (const char* folder : {"fonts", "frontend"}) {
            if (fs::exists(built / folder)) {
                fs::copy(built / folder, shaders.Mounts().Data() / folder, fs::copy_options::recursive);
            }
        }
        UiBars::Init();
    }
    void TearDown() override {
        Ui2D::Reset();
        Font::Forget();
        FrontendIcons::Forget();
        UiText::ClearIcons();
        Vmode::current.widescreen.Set(wide_);
        UiBars::Init();
    }
    IDirect3DDevice9* D() { return Device::device; }

    // A frame begun as the game begins one, the 2D camera set.
    void Begin(bool wide) {
        ASSERT_EQ(D()->BeginScene(), D3D_OK);
        D()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        Render::ResetStates();
        Render::DiscardDynamicVertices();
        Render::ResetShaderState();
        Render::ResetPixelShaderState();
        if (wide) {
            Ui2D::SetOrtho43Flip();
        } else {
            Ui2D::SetOrtho43();
        }
        Ui2D::Reset();
        Render::SetRenderFlags(0x11002u);
    }
    std::vector<u32> Finish() {
        Ui2D::End();
        D()->EndScene();
        D()->Present(nullptr, nullptr, nullptr, nullptr);
        return GfxTest::ReadFront(D(), kCardWidth, kCardHeight);
    }
    bool LoadFont() {
        Font::Load("fonts/eurostile_bold_26pt", 1);
        return Font::Atlas().texture != nullptr && Font::RangeCount() > 1;
    }

    GfxTest::ShaderData shaders;
    bool wide_ = false;
};

}  // namespace UiTest
