// Format sizes and names, and the OpenGL backend's mapping of Direct3D's
// conventions.
#include <gtest/gtest.h>

#include "platform/gfx/formats.h"
#include "platform/gfx/gl/conventions.h"

namespace {
// OpenGL's numbers for the values checked here (tests include no GL header).
constexpr u32 kGlFront = 0x0404, kGlBack = 0x0405;
constexpr u32 kGlDepth16 = 0x81A5, kGlDepth24Stencil8 = 0x88F0, kGlRgb565 = 0x8D62;
}  // namespace

TEST(GfxFormats, SizesOfLevels) {
    struct Case {
        D3DFORMAT format;
        u32 width, height;
        u32 pitch, rows;
    };
    const Case cases[] = {
        {D3DFMT_DXT1, 1, 1, 8, 1},      // a level below one block still takes a block
        {D3DFMT_DXT1, 2, 8, 8, 2},
        {D3DFMT_DXT5, 12, 4, 48, 1},
        {D3DFMT_R8G8B8, 5, 3, 15, 3},
        {D3DFMT_A8R8G8B8, 7, 1, 28, 1},
        {D3DFMT_D24S8, 4, 4, 16, 4},
        {D3DFMT_UNKNOWN, 4, 4, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Gfx::RowPitch(c.format, c.width), c.pitch) << Gfx::FormatName(c.format);
        EXPECT_EQ(Gfx::RowCount(c.format, c.height), c.rows) << Gfx::FormatName(c.format);
    }
    EXPECT_EQ(Gfx::FullMipCount(512, 256), 10u);
    EXPECT_EQ(Gfx::FullMipCount(1, 1), 1u);
    EXPECT_EQ(Gfx::MipSize(512, 9), 1u);
    EXPECT_EQ(Gfx::MipSize(512, 40), 1u);
    EXPECT_STREQ(Gfx::FormatName(D3DFMT_X8R8G8B8), "X8R8G8B8");
    EXPECT_STREQ(Gfx::FormatName(D3DFMT_DXT5), "DXT5");
    EXPECT_STREQ(Gfx::FormatName(0x1234), "0x1234");
    EXPECT_EQ(D3DFMT_DXT1, 0x31545844u);  // the four characters "DXT1"
}

TEST(GfxConventions, CullingKeepsDirect3DFrontFaces) {
    // Direct3D's front faces are clockwise; with glFrontFace(GL_CW) culling
    // counter-clockwise faces is GL's back-face culling.
    EXPECT_FALSE(Gfx::Gl::CullFor(D3DCULL_NONE).enabled);
    EXPECT_TRUE(Gfx::Gl::CullFor(D3DCULL_CCW).enabled);
    EXPECT_EQ(Gfx::Gl::CullFor(D3DCULL_CCW).face, kGlBack);
    EXPECT_EQ(Gfx::Gl::CullFor(D3DCULL_CW).face, kGlFront);
}

TEST(GfxConventions, HalfPixelOffsetMovesRightAndDown) {
    // Direct3D 9 geometry at x covers the pixels GL geometry at a hair
    // under x + 0.5 covers; the golden texel-to-pixel and fill-rule tests
    // draw with it.
    D3DVIEWPORT9 vp{0, 0, 640, 480, 0.0f, 1.0f};
    Gfx::Gl::Offset o = Gfx::Gl::HalfPixelOffset(vp);
    EXPECT_GT(o.x * 320.0f, 0.49f);
    EXPECT_LT(o.x * 320.0f, 0.5f);
    EXPECT_LT(o.y * 240.0f, -0.49f);
    EXPECT_GT(o.y * 240.0f, -0.5f);
}

TEST(GfxConventions, SurfaceFormats) {
    bool stencil = true;
    EXPECT_EQ(Gfx::Gl::DepthFormat(D3DFMT_D16, &stencil), kGlDepth16);
    EXPECT_FALSE(stencil);
    EXPECT_EQ(Gfx::Gl::DepthFormat(D3DFMT_D24S8, &stencil), kGlDepth24Stencil8);
    EXPECT_TRUE(stencil);
    EXPECT_EQ(Gfx::Gl::DepthFormat(D3DFMT_A8R8G8B8, &stencil), 0u);
    EXPECT_EQ(Gfx::Gl::ColourFormat(D3DFMT_R5G6B5), kGlRgb565);
    EXPECT_EQ(Gfx::Gl::ColourFormat(D3DFMT_DXT1), 0u);
}
