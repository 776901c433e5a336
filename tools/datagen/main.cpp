// velkor_datagen PROGRAM_FOLDER: writes the game's sample data into the data
// folders beside the game binary (PROGRAM_FOLDER/pcdata/ and its siblings).
// velkor_datagen circuit|circuits|lint ...: the circuit commands
// (tools/datagen/circuit_command.h).
// velkor_datagen lint frontend [PROGRAM_FOLDER]: reads the frontend's files
// back (tools/datagen/frontend.cpp); the program folder defaults to ".".
#include <cstdio>
#include <string>

#include "tools/datagen/circuit_command.h"
#include "tools/datagen/generator.h"

// The data folder exists even before any format has sample files, so that the
// game's mounts always find their roots.
static bool MakeDataFolders(const std::string& root) {
    return DataGen::MakeFolders(root + "pcdata/") && DataGen::MakeFolders(root + "pcdata/music/") &&
           DataGen::MakeFolders(root + "pcdata/videos/");
}
static DataGen::Generator g_folders("folders", MakeDataFolders);

namespace DataGen {
int RunFrontendLint(const std::string& programFolder);
bool WriteChallenges(const std::string& programFolder);
// Reads the written challenges back (after the packing); false with the faults printed.
bool LintChallenges(const std::string& programFolder);
}

int main(int argc, char** argv) {
    if (argc >= 3 && argc <= 4 && std::string(argv[1]) == "lint" && std::string(argv[2]) == "frontend") {
        return DataGen::RunFrontendLint(argc == 4 ? argv[3] : ".");
    }
    if (DataGen::IsCircuitCommand(argc, argv)) return DataGen::RunCircuitCommand(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velkor_datagen PROGRAM_FOLDER\n");
        return 2;
    }
    std::string root = argv[1];
    if (root.empty() || root.back() != '/') root += '/';
    for (DataGen::Generator* g = DataGen::First(); g; g = g->next) {
        if (!g->fn(root)) {
            std::fprintf(stderr, "velkor_datagen: %s failed\n", g->name);
            return 1;
        }
    }
    // The challenge courses stand on the circuits written above.
    if (!DataGen::WriteChallenges(root)) {
        std::fprintf(stderr, "velkor_datagen: challenges failed\n");
        return 1;
    }
    // The archives hold what the generators wrote.
    if (!DataGen::PackDataFolders(root + "pcdata/")) {
        std::fprintf(stderr, "velkor_datagen: packing the archives failed\n");
        return 1;
    }
    // The challenges are read back as the game reads them: from their archives.
    if (!DataGen::LintChallenges(root)) {
        std::fprintf(stderr, "velkor_datagen: the challenges' lint failed\n");
        DataGen::WaitBeside();
        return 1;
    }
    // What was made beside the rest (the music).
    return DataGen::WaitBeside() ? 0 : 1;
}
