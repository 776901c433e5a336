// The data archives: the bike archive's sample member, and the packing of
// every data folder into its archive after all generators have run.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/ark_pack/ark_writer.h"
#include "tools/datagen/generator.h"

namespace {

// The bike archive must exist for the game to read bare paths from the
// archives; the bikes' parameter files join it as they are made.
bool BikeReadme(const std::string& root) {
    static const char kText[] =
        "bikes_2002: the bikes' parameter files (\"bikes_2002/<bike>.params\"), their\n"
        "models, shared textures, cockpit and shadow meshes.\n"
        "Every data folder is packed into an archive named after it; a path\n"
        "without a mount reads its file from the archive of its folder.\n";
    return DataGen::WriteFile(root + "pcdata/bikes_2002/readme.txt", kText, sizeof(kText) - 1);
}
DataGen::Generator g_bikeReadme("bike archive readme", BikeReadme);

}  // namespace

namespace DataGen {

bool PackDataFolders(const std::string& dataFolder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> folders;
    fs::recursive_directory_iterator it(dataFolder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (!it->is_directory()) continue;
        const fs::path relative = it->path().lexically_relative(dataFolder);
        const std::string top = relative.begin()->string();
        if (top == "music" || top == "videos") {
            it.disable_recursion_pending();
            continue;
        }
        bool hasFiles = false;
        for (const fs::directory_entry& e : fs::directory_iterator(it->path(), ec)) {
            if (e.is_regular_file() && e.path().extension() != ".ark") hasFiles = true;
        }
        if (hasFiles) folders.push_back(it->path());
    }
    if (ec) {
        std::fprintf(stderr, "datagen: cannot walk %s: %s\n", dataFolder.c_str(), ec.message().c_str());
        return false;
    }
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
        const std::string out = folder.string() + ".ark";
        std::string error;
        if (!ArkPack::PackFolder(folder.string(), out, ArkPack::Options(), &error)) {
            std::fprintf(stderr, "datagen: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace DataGen
