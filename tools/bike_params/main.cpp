// velkor_bike_params FOLDER: writes our bikes' parameter files (the generic
// file, the computer riders' file and one file per model) into FOLDER,
// after checking every value against its variable's range, and prints what
// it wrote.
// velkor_bike_params --corpus FOLDER: writes the seeds of the parameter
// reader's fuzz target (tests/fuzz/corpus/bike_params/).
#include <cstdio>
#include <string>

#include "tools/bike_params/bike_models.h"
#include "tools/bike_params/params_corpus.h"

int main(int argc, char** argv) {
    const bool corpus = argc == 3 && std::string(argv[1]) == "--corpus";
    if (argc != 2 && !corpus) {
        std::fprintf(stderr, "usage: velkor_bike_params [--corpus] FOLDER\n");
        return 2;
    }
    std::string folder = argv[argc - 1];
    if (folder.back() != '/') folder += '/';
    std::string why;
    if (corpus) {
        if (!BikeParamsGen::WriteCorpus(folder, &why)) {
            std::fprintf(stderr, "velkor_bike_params: %s\n", why.c_str());
            return 1;
        }
        std::printf("%zu seeds written to %s\n", BikeParamsGen::CorpusSeeds().size(), folder.c_str());
        return 0;
    }
    if (!BikeParamsGen::WriteFiles(folder, &why)) {
        std::fprintf(stderr, "velkor_bike_params: %s\n", why.c_str());
        return 1;
    }
    for (const BikeParamsGen::ParamsFile& f : BikeParamsGen::MakeFiles()) {
        std::printf("%s%s: %zu settings\n", folder.c_str(), f.Name().c_str(), f.Paths().size());
    }
    return 0;
}
