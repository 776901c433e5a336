// Which GL contexts filter anisotropically: not a software rasteriser unless
// VELKOR_GL_ANISO asks for it, every card unless it turns it off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/gfx/gl/anisotropy.h"

namespace {

// Runs AnisotropyWanted over pairs of renderer name and VELKOR_GL_ANISO value, setting the
// variable in the process's real environment before each call and restoring it at the end.
struct AnisoCase {
    const char* renderer;
    const char* env;  // null: unset
    bool wanted;
};

TEST(GfxGlAnisotropy, SoftwareRasterisersFilterTrilinearUnlessAsked) {
    const char* saved = std::getenv("VELKOR_GL_ANISO");
    // Copied because setenv and unsetenv may invalidate the pointer from getenv; afterwards saved
    // is only compared with null.
    const std::string keep = saved ? saved : "";
    // A null renderer counts as a card, and an empty variable acts like an unset one.
    const AnisoCase cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", nullptr, false},
        {"softpipe", nullptr, false},
        {"Mesa X11 Software Rasterizer", nullptr, false},
        {"AMD Radeon RX 6600 (radeonsi, navi23)", nullptr, true},
        {nullptr, nullptr, true},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "1", true},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23)", "0", false},
        {"Mesa Intel(R) UHD Graphics 620", "1", true},
    };
    for (const AnisoCase& c : cases) {
        if (c.env) {
            setenv("VELKOR_GL_ANISO", c.env, 1);
        } else {
            unsetenv("VELKOR_GL_ANISO");
        }
        // EXPECT rather than ASSERT, so a failed case still reaches the restore below.
        EXPECT_EQ(Gfx::Gl::AnisotropyWanted(c.renderer), c.wanted)
            << (c.renderer ? c.renderer : "(null)") << " with VELKOR_GL_ANISO=" << (c.env ? c.env : "(unset)");
    }
    if (saved) {
        setenv("VELKOR_GL_ANISO", keep.c_str(), 1);
    } else {
        unsetenv("VELKOR_GL_ANISO");
    }
}

}  // namespace
