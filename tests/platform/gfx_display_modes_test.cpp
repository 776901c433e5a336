// The OpenGL adapter's display-mode list: the desktop's mode and the
// display's own, and the standard list beside a display of a single size;
// and where a frame lands in a window of another size.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/gfx/caps_profile.h"
#include "platform/gfx/gl/display_modes.h"
#include "platform/gfx/shown_rect.h"

namespace {

using Gfx::Gl::DisplaySize;
using Gfx::Gl::ListDisplayModes;

std::set<std::pair<u32, u32>> ModeSizes(const std::vector<D3DDISPLAYMODE>& modes) {
    std::set<std::pair<u32, u32>> sizes;
    for (const D3DDISPLAYMODE& m : modes) sizes.insert({m.Width, m.Height});
    return sizes;
}

size_t ModeCount(const std::vector<D3DDISPLAYMODE>& modes, u32 w, u32 h, u32 hz, D3DFORMAT f) {
    size_t n = 0;
    for (const D3DDISPLAYMODE& m : modes) n += m.Width == w && m.Height == h && m.RefreshRate == hz && m.Format == f;
    return n;
}

const std::vector<D3DDISPLAYMODE>& StandardModes() {
    static const std::vector<D3DDISPLAYMODE> modes = Gfx::CapsProfile::Full().modes;
    return modes;
}

TEST(GfxDisplayModes, ADisplayOfOneSizeGetsTheStandardListBesideIt) {
    // Under X with one mode the display reports the desktop's size only.
    const DisplaySize desktop{1920, 1200, 60};
    const std::vector<D3DDISPLAYMODE> modes = ListDisplayModes(&desktop, {desktop}, StandardModes());
    EXPECT_EQ(modes.front().Width, 1920u);
    EXPECT_EQ(modes.front().Height, 1200u);
    EXPECT_EQ(ModeCount(modes, 1920, 1200, 60, D3DFMT_X8R8G8B8), 1u);  // counted once
    EXPECT_EQ(ModeCount(modes, 1920, 1200, 60, D3DFMT_R5G6B5), 1u);
    EXPECT_EQ(ModeCount(modes, 640, 480, 60, D3DFMT_X8R8G8B8), 1u);
    EXPECT_EQ(ModeSizes(modes).size(), ModeSizes(StandardModes()).size() + 1);
}

TEST(GfxDisplayModes, ADisplayOfSeveralSizesListsItsOwnOnly) {
    const DisplaySize desktop{1280, 1024, 0};
    const std::vector<DisplaySize> reported = {{1280, 1024, 0}, {1024, 768, 75}, {800, 600, 60}};
    const std::vector<D3DDISPLAYMODE> modes = ListDisplayModes(&desktop, reported, StandardModes());
    EXPECT_EQ(ModeSizes(modes), (std::set<std::pair<u32, u32>>{{1280, 1024}, {1024, 768}, {800, 600}}));
    // The desktop first; each size in both formats; no rate means 60 Hz.
    EXPECT_EQ(modes.front().Width, 1280u);
    EXPECT_EQ(modes.size(), 6u);
    EXPECT_EQ(ModeCount(modes, 1280, 1024, 60, D3DFMT_X8R8G8B8), 1u);
    EXPECT_EQ(ModeCount(modes, 1024, 768, 75, D3DFMT_R5G6B5), 1u);
    EXPECT_EQ(ModeCount(modes, 640, 480, 60, D3DFMT_X8R8G8B8), 0u);
}

TEST(GfxDisplayModes, NoDisplayListsTheStandardModes) {
    const std::vector<D3DDISPLAYMODE> modes = ListDisplayModes(nullptr, {{800, 600, 60}}, StandardModes());
    EXPECT_EQ(modes.size(), StandardModes().size());
    const DisplaySize empty{0, 0, 0};
    EXPECT_EQ(ListDisplayModes(&empty, {}, StandardModes()).size(), StandardModes().size());
}

// A 4:3 picture keeps its shape: bars at the sides of a wide window, above
// and below in a tall one; a window of its shape (to a pixel) or a picture
// without a shape fills the window.
TEST(GfxDisplayModes, AFrameKeepsItsShapeInAWindowOfAnother) {
    struct Case {
        int w, h;
        float aspect;
        Gfx::ShownRect want;
    };
    const Case cases[] = {
        {1280, 720, 4.0f / 3.0f, {160, 0, 960, 720}}, {1920, 1080, 4.0f / 3.0f, {240, 0, 1440, 1080}},
        {1024, 768, 4.0f / 3.0f, {0, 0, 1024, 768}},  {641, 480, 4.0f / 3.0f, {0, 0, 641, 480}},
        {800, 1000, 4.0f / 3.0f, {0, 200, 800, 600}}, {1280, 720, 0.0f, {0, 0, 1280, 720}},
    };
    for (const Case& c : cases) {
        const Gfx::ShownRect r = Gfx::ShownRectFor(c.w, c.h, c.aspect);
        EXPECT_EQ(r.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.width, c.want.width) << c.w << "x" << c.h;
        EXPECT_EQ(r.height, c.want.height) << c.w << "x" << c.h;
        EXPECT_EQ(r.Whole(c.w, c.h), c.want.width == c.w && c.want.height == c.h) << c.w << "x" << c.h;
    }
}

}  // namespace
