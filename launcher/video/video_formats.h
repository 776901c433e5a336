// The colour and depth formats the video dialogs deal in: the bits each
// gives the game's "vmode/..." settings, and the label each has in the
// colour-depth and z-depth lists.
#pragma once

#include <string>

#include "platform/gfx/d3d_types.h"

namespace Launcher::VideoFormats {

// Colour bits and alpha bits of a colour format, or depth bits and stencil
// bits of a depth format; 0 and 0 for any other format.
struct FormatBits {
    int bits = 0;
    int second = 0;
};
FormatBits BitsOf(D3DFORMAT format);

// The list label: "32 bit (8.8.8.8)" and the like, with bitWord in place of
// "bit"; "Unknown D3DFORMAT (n)" (or its four characters, for a format
// named by four printable characters) for a format without one.
std::string Label(D3DFORMAT format, const std::string& bitWord);

}  // namespace Launcher::VideoFormats
