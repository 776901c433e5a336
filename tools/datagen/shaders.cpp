// The shader files: the regular families from our shader generator, the
// special shaders copied from their hand-written text.
#include <cstdio>
#include <string>

#include "tools/datagen/generator.h"
#include "tools/shaders/shader_gen.h"

namespace {

bool WriteShaders(const std::string& root) {
    std::string error;
    if (!ShaderGen::WriteAll(root + "pcdata/", VELKOR_SHADER_HAND_DIR, &error)) {
        std::fprintf(stderr, "datagen: shaders: %s\n", error.c_str());
        return false;
    }
    return true;
}
DataGen::Generator g_shaders("shaders", WriteShaders);

}  // namespace
