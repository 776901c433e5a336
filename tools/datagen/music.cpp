// The music: every file the game streams from "music|" and the sample
// soundtrack folder, made by our music tool (tools/music). Composing,
// playing and encoding thirty pieces is the longest job of the data build
// and nothing else reads them: it runs beside the other generators, on a
// few threads of its own, each piece linted as it is made.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/datagen/generator.h"
#include "tools/music/music_files.h"

namespace {

bool MakeAll(const std::string& root) {
    const std::vector<Music::MusicFile> files = Music::GameMusicFiles();
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    std::mutex report;
    auto work = [&] {
        for (size_t i = next++; i < files.size() && ok; i = next++) {
            Music::MadeFile made;
            std::string error;
            // Serial numbers by the file's place: the same bytes whatever
            // thread makes it.
            if (!Music::MakeMusicFile(files[i], u32(i + 1), &made, &error)) {
                const std::lock_guard<std::mutex> lock(report);
                std::fprintf(stderr, "datagen: %s\n", error.c_str());
                ok = false;
                return;
            }
            if (!DataGen::WriteFile(root + files[i].path, made.bytes.data(), made.bytes.size())) ok = false;
        }
    };
    // One thread beside the data build's own, more where there are cores.
    const u32 cores = std::thread::hardware_concurrency();
    const u32 threads = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u);
    std::vector<std::thread> pool;
    for (u32 t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    return ok;
}

bool GenerateMusic(const std::string& root) {
    if (!DataGen::MakeFolders(root + "pcdata/music/")) return false;
    DataGen::RunBeside("music", [root] { return MakeAll(root); });
    return true;
}

DataGen::Generator g_music("music", GenerateMusic);

}  // namespace
