// Card settings files: "pcdata/cards/*.cfg". Each names the adapters it is
// for in a header of identifier lines ended by a "-" line; the settings lines
// after it are applied on those adapters only.
#include <string>

#include "tools/datagen/generator.h"

namespace {

// Our OpenGL layer's adapter: vendor 0x1D0F, device 0x0200.
const char kGlAdapter[] =
    "# The game's OpenGL adapter\n"
    "VendorId = 0x1D0F\n"
    "DeviceId = 0x0200\n"
    "-\n"
    "# Drawn by the OpenGL layer, mip bias and maximum mip level behave as asked.\n"
    "dx/no_mipbias = off\n"
    "dx/no_maxmiplevel = off\n";

bool WriteCardFiles(const std::string& root) {
    return DataGen::WriteFile(root + "pcdata/cards/velkor_gl.cfg", kGlAdapter, sizeof kGlAdapter - 1);
}

DataGen::Generator g_cards("card files", WriteCardFiles);

}  // namespace
