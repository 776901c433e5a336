/*
 * Chains the static generators into the list that main walks, runs slow work on threads beside
 * them, and creates folders and files. Each Generator links itself in from its constructor, before
 * main starts. Work given to RunBeside waits in a shared list until WaitBeside collects its
 * results.
 */
#include "tools/datagen/generator.h"

#include <cerrno>
#include <cstdio>
#include <future>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace DataGen {

static Generator* g_first = nullptr;
// Set from a constant, so it is ready before any generator's constructor in another file runs,
// whatever their order.
static Generator** g_last = &g_first;

Generator::Generator(const char* n, GenerateFn f) : name(n), fn(f), next(nullptr) {
    // Keep registration order so the output is the same on every build.
    *g_last = this;
    // Points into this object, so a Generator must stay at its address once built.
    g_last = &next;
}

Generator* First() { return g_first; }

// Names are kept as bare pointers and must stay valid until WaitBeside.
static std::vector<std::pair<const char*, std::future<bool>>> g_beside;

void RunBeside(const char* name, std::function<bool()> work) {
    g_beside.emplace_back(name, std::async(std::launch::async, std::move(work)));
}

bool WaitBeside() {
    bool ok = true;
    for (auto& [name, result] : g_beside) {
        if (!result.get()) {
            std::fprintf(stderr, "velkor_datagen: %s failed\n", name);
            ok = false;
        }
    }
    g_beside.clear();
    return ok;
}

bool MakeFolders(const std::string& path) {
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/') continue;
        std::string folder = path.substr(0, i);
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "datagen: cannot make %s\n", folder.c_str());
            return false;
        }
    }
    return true;
}

bool WriteFile(const std::string& path, const void* data, size_t size) {
    if (!MakeFolders(path)) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(data, 1, size, f) == size;
    // Closing comes first in the test so that it also happens after a short write; it can fail
    // itself when the last buffered bytes go out.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::fprintf(stderr, "datagen: short write to %s\n", path.c_str());
    return ok;
}

}  // namespace DataGen
