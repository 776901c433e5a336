// velkor_textures FOLDER: writes the sample textures and the cheat pictures
// below FOLDER (a data folder), as the sample-data build does;
// velkor_textures --corpus FOLDER writes the texture fuzz target's seeds.
#include <cstdio>
#include <string>

#include "tools/textures/sample_textures.h"
#include "tools/textures/tex_corpus.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--corpus") {
        std::string error;
        if (!TexWriter::WriteCorpus(argv[2], &error)) {
            std::fprintf(stderr, "velkor_textures: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: velkor_textures FOLDER | --corpus FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::string error;
    if (!SampleTextures::WriteAll(folder, &error)) {
        std::fprintf(stderr, "velkor_textures: %s\n", error.c_str());
        return 1;
    }
    std::printf("%zu textures written below %s\n", SampleTextures::All().size(), folder.c_str());
    return 0;
}
