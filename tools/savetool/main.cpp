// velkor_savetool dump FILE: writes a career save file (the settings record
// "save/settings" or a profile "save/Player NAME/profile") as text, field by
// field, with its checksum. Exit code 0 for a whole career save with a good
// checksum, 1 otherwise, 2 for a wrong command line.
//
// velkor_savetool unlocks FILE mode=M track=T pos=P [difficulty=D] and
// velkor_savetool season FILE [--seed N] [difficulty=D] run the career on a
// profile and write it back (tools/savetool/career_commands.h).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/savetool/career_commands.h"
#include "tools/savetool/save_dump.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: velkor_savetool dump FILE\n"
                 "       velkor_savetool unlocks FILE mode=M track=T pos=P [difficulty=D]\n"
                 "       velkor_savetool season FILE [--seed N] [difficulty=D] [rounds=R] [--spend]\n");
    return 2;
}

// The English texts the game's data build writes beside the tool.
std::string TextFile() {
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    return (failed ? std::filesystem::path(".") : self.parent_path()) / "pcdata" / "text" / "English.msg";
}

int Dump(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "velkor_savetool: cannot read %s\n", path);
        return 1;
    }
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text;
    const bool good = SaveDump::DumpBytes(bytes.data(), bytes.size(), &text);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return good ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    if (command == "dump") return argc == 3 ? Dump(argv[2]) : Usage();
    const std::vector<std::string> args(argv + 3, argv + argc);
    std::string text, error;
    int code = 2;
    if (command == "unlocks") {
        code = SaveTool::RunUnlocks(argv[2], args, TextFile(), &text, &error);
    } else if (command == "season") {
        code = SaveTool::RunSeason(argv[2], args, TextFile(), &text, &error);
    } else {
        return Usage();
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (code != 0) std::fprintf(stderr, "velkor_savetool: %s\n", error.c_str());
    return code;
}
