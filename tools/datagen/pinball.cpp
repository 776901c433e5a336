// The pinball table "pinball/test.mesh" and its pictures, written by our
// table generator (tools/pinball/) and read back by its lint.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/datagen/generator.h"
#include "tools/pinball/pinball_table_gen.h"

namespace {

bool WritePinballTable(const std::string& root) {
    const std::string data = root + "pcdata/";
    std::string error;
    if (!DataGen::MakeFolders(data + "pinball/") || !PinballTableGen::WriteAll(data, &error)) {
        std::fprintf(stderr, "datagen: pinball: %s\n", error.c_str());
        return false;
    }
    std::ifstream in(data + "pinball/test.mesh", std::ios::binary);
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<std::string> faults = PinballTableGen::Lint(bytes);
    for (const std::string& fault : faults) std::fprintf(stderr, "datagen: pinball table: %s\n", fault.c_str());
    return faults.empty();
}

DataGen::Generator g_pinball("pinball", WritePinballTable);

}  // namespace
