// The sample meshes, written by our mesh writer into "pcdata/meshes/" and
// "pcdata/overlays/".
#include <cstdio>
#include <string>

#include "tools/datagen/generator.h"
#include "tools/meshes/sample_meshes.h"

namespace {

bool WriteSampleMeshFiles(const std::string& root) {
    std::string error;
    if (!SampleMeshes::WriteAll(root + "pcdata/", &error)) {
        std::fprintf(stderr, "datagen: %s\n", error.c_str());
        return false;
    }
    return true;
}

DataGen::Generator g_sampleMeshes("meshes", WriteSampleMeshFiles);

}  // namespace
