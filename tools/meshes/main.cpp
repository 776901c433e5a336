// velkor_meshes FOLDER: writes the sample meshes below FOLDER (a data
// folder), as the sample-data build does; velkor_meshes --corpus FOLDER
// writes the mesh fuzz target's seeds.
#include <cstdio>
#include <string>

#include "tools/meshes/mesh_corpus.h"
#include "tools/meshes/sample_meshes.h"

int main(int argc, char** argv) {
    std::string error;
    if (argc == 3 && std::string(argv[1]) == "--corpus") {
        if (!MeshCorpus::Write(argv[2], &error)) {
            std::fprintf(stderr, "velkor_meshes: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: velkor_meshes FOLDER | --corpus FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    if (!folder.empty() && folder.back() != '/') folder += '/';
    if (!SampleMeshes::WriteAll(folder, &error)) {
        std::fprintf(stderr, "velkor_meshes: %s\n", error.c_str());
        return 1;
    }
    std::printf("%zu meshes written below %s\n", SampleMeshes::All().size(), folder.c_str());
    return 0;
}
