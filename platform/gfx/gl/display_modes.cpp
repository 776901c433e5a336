/*
 * Builds the mode list in order: desktop first, then each reported size in both formats, then the
 * standard modes if too few sizes were found. AddOnce guards every insertion, so the sources may
 * overlap.
 */
#include "platform/gfx/gl/display_modes.h"

#include <algorithm>

namespace Gfx::Gl {

namespace {

void AddOnce(std::vector<D3DDISPLAYMODE>& modes, const D3DDISPLAYMODE& m) {
    const bool listed = std::any_of(modes.begin(), modes.end(), [&](const D3DDISPLAYMODE& e) {
        return e.Width == m.Width && e.Height == m.Height && e.RefreshRate == m.RefreshRate && e.Format == m.Format;
    });
    if (!listed) modes.push_back(m);
}

// Counts a size at its first appearance only, ignoring format and refresh rate: 800 x 600 in two
// formats and 640 x 480 in one give 2.
size_t DistinctSizes(const std::vector<D3DDISPLAYMODE>& modes) {
    size_t count = 0;
    for (size_t i = 0; i < modes.size(); ++i) {
        bool seen = false;
        for (size_t j = 0; j < i && !seen; ++j) {
            seen = modes[j].Width == modes[i].Width && modes[j].Height == modes[i].Height;
        }
        if (!seen) ++count;
    }
    return count;
}

}  // namespace

std::vector<D3DDISPLAYMODE> ListDisplayModes(const DisplaySize* desktop, const std::vector<DisplaySize>& reported,
                                             const std::vector<D3DDISPLAYMODE>& standard) {
    std::vector<D3DDISPLAYMODE> modes;
    auto rate = [](u32 hz) { return hz > 0 ? hz : 60u; };
    // Without a usable desktop size the reported modes are skipped too, so the list stays empty
    // and the standard modes fill it.
    if (desktop && desktop->width > 0 && desktop->height > 0) {
        AddOnce(modes, {desktop->width, desktop->height, rate(desktop->refresh), D3DFMT_X8R8G8B8});
        for (const DisplaySize& s : reported) {
            if (s.width == 0 || s.height == 0) continue;
            for (D3DFORMAT f : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) AddOnce(modes, {s.width, s.height, rate(s.refresh), f});
        }
    }
    // One size in two formats is still one size: the settings would be held
    // to it, and a windowed game would open as large as the desktop.
    if (DistinctSizes(modes) <= 1) {
        for (const D3DDISPLAYMODE& m : standard) AddOnce(modes, m);
    }
    return modes;
}

}  // namespace Gfx::Gl
