// velkor_savetool dump FILE: writes a career save file (the settings record
// "save/settings" or a profile "save/Player NAME/profile") as text, field by
// field, with its checksum. Exit code 0 for a whole career save with a good
// checksum, 1 otherwise, 2 for a wrong command line.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/savetool/save_dump.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != "dump") {
        std::fprintf(stderr, "usage: velkor_savetool dump FILE\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "velkor_savetool: cannot read %s\n", argv[2]);
        return 1;
    }
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text;
    const bool good = SaveDump::DumpBytes(bytes.data(), bytes.size(), &text);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return good ? 0 : 1;
}
