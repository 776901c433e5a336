// The music: every file the game streams from "music|" and the sample
// soundtrack folder, made by our music tool (tools/music).
#include <cstdio>
#include <string>

#include "tools/datagen/generator.h"
#include "tools/music/music_files.h"

namespace {

bool GenerateMusic(const std::string& root) {
    u32 serial = 1;
    for (const Music::MusicFile& file : Music::GameMusicFiles()) {
        std::vector<u8> bytes;
        std::string error;
        if (!Music::EncodeTune(file.tune, file.shape, serial++, &bytes, &error)) {
            std::fprintf(stderr, "datagen: %s: %s\n", file.path.c_str(), error.c_str());
            return false;
        }
        if (!DataGen::WriteFile(root + file.path, bytes.data(), bytes.size())) return false;
    }
    return true;
}

DataGen::Generator g_music("music", GenerateMusic);

}  // namespace
