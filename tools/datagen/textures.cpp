// The sample textures and the cheat pictures, written by our texture writer
// into "pcdata/textures/sample/" and "pcdata/misc/".
#include <cstdio>
#include <string>

#include "tools/datagen/generator.h"
#include "tools/textures/sample_textures.h"

namespace {

bool WriteSampleTextureFiles(const std::string& root) {
    std::string error;
    if (!SampleTextures::WriteAll(root + "pcdata/", &error)) {
        std::fprintf(stderr, "datagen: %s\n", error.c_str());
        return false;
    }
    return true;
}

DataGen::Generator g_sampleTextures("textures", WriteSampleTextureFiles);

}  // namespace
