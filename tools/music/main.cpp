// velkor_music: our music tool.
//   velkor_music NAME OUT.ogg [SECONDS [CHANNELS [RATE]]]
//       writes the tune NAME (4 s, stereo, 44100 Hz unless given)
//   velkor_music --corpus FOLDER
//       writes the seed inputs of the Ogg reader's fuzz target
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/music/music_files.h"
#include "tools/music/ogg_corpus.h"
#include "tools/music/tune.h"

namespace {

bool WriteBytes(const std::string& path, const std::vector<u8>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: velkor_music NAME OUT.ogg [SECONDS [CHANNELS [RATE]]]\n"
                 "       velkor_music --corpus FOLDER\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--corpus") {
        const auto corpus = Music::OggCorpus();
        if (corpus.empty()) {
            std::fprintf(stderr, "velkor_music: the encoder failed\n");
            return 1;
        }
        for (const auto& [name, bytes] : corpus) {
            if (!WriteBytes(std::string(argv[2]) + "/" + name, bytes)) {
                std::fprintf(stderr, "velkor_music: cannot write %s\n", name.c_str());
                return 1;
            }
        }
        return 0;
    }
    if (argc < 3 || argc > 6) return Usage();
    Music::TuneShape shape;
    if (argc > 3) shape.seconds = std::atof(argv[3]);
    if (argc > 4) shape.channels = u32(std::atoi(argv[4]));
    if (argc > 5) shape.rate = u32(std::atoi(argv[5]));
    if (!(shape.seconds >= 0.0 && shape.seconds <= 600.0) || shape.channels < 1 || shape.channels > 8 ||
        shape.rate < 8000 || shape.rate > 192000) {
        std::fprintf(stderr, "velkor_music: 0..600 seconds, 1..8 channels, 8000..192000 Hz\n");
        return 2;
    }
    std::vector<u8> bytes;
    std::string error;
    if (!Music::EncodeTune(argv[1], shape, 1, &bytes, &error)) {
        std::fprintf(stderr, "velkor_music: %s\n", error.c_str());
        return 1;
    }
    if (!WriteBytes(argv[2], bytes)) {
        std::fprintf(stderr, "velkor_music: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
