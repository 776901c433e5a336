// What one graphics adapter offers the video dialogs: its modes by
// resolution (refresh rates, colour formats, and per colour format the depth
// formats, antialiasing entries and whether the full-screen special effects
// can run), its abilities, and how capable the machine is with it.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/types.h"
#include "platform/gfx/d3d_types.h"

namespace Launcher {

// Antialiasing values as the settings hold them: 0 none, 2..16 that many
// samples, 17 the full-screen special effects (render-target textures), 18
// and above non-maskable multisampling at quality level value - 17.
namespace Antialiasing {
constexpr int kNone = 0;
constexpr int kSpecial = 17;
constexpr int kFirstQuality = 18;
}  // namespace Antialiasing

struct ColourFormatInfo {
    std::set<D3DFORMAT> depthFormats;
    // In list order: the quality levels, then the sample counts, then none.
    std::vector<int> antialiasing;
    bool special = false;  // render-target textures in this format work
};

struct ResolutionInfo {
    std::set<int> refreshRates;
    std::map<D3DFORMAT, ColourFormatInfo> colourFormats;  // ascending format number
};

using Resolution = std::pair<int, int>;  // width, height

struct AdapterInfo {
    u32 ordinal = 0;
    int level = 0;     // the performance level defaults are chosen by
    std::string name;  // "description - driver"
    std::map<Resolution, ResolutionInfo> resolutions;  // ascending width, then height

    bool hardwareTnl = false;
    bool vertexShaders = false;
    bool pixelShaders = false;
    bool intervalOne = false;        // presenting in step with the retrace
    bool intervalImmediate = false;  // presenting at once
    bool tripleBuffer = true;
    bool trilinear = false;
    bool blur = false;    // the streaky road blur's texture needs
    bool videos = false;  // textures large enough for the videos
    bool anisotropicMin = false;
    bool anisotropicMag = false;
    // The renderer draws on the processor (a software rasteriser): its
    // defaults are the lightest mode, detail and field.
    bool drawsOnProcessor = false;
    int simultaneousTextures = 0;
    int maxTextureWidth = 0;
    int maxTextureHeight = 0;
};

}  // namespace Launcher
