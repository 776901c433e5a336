// The test figure of the skeletal animation: its skeleton, skinned mesh and
// clips (plain and packed), written by our animation writers into
// "pcdata/anim_test/".
#include <cstdio>
#include <string>

#include "tools/anim/test_figure.h"
#include "tools/datagen/generator.h"

namespace {

bool WriteTestFigureFiles(const std::string& root) {
    std::string error;
    if (!TestFigure::WriteAll(root + "pcdata/", &error)) {
        std::fprintf(stderr, "datagen: %s\n", error.c_str());
        return false;
    }
    return true;
}

DataGen::Generator g_testFigure("anim_test", WriteTestFigureFiles);

}  // namespace
