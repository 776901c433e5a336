// velkor_bike_params FOLDER: writes our bikes' parameter files (the generic
// file, the computer riders' file and one file per model) into FOLDER,
// after checking every value against its variable's range, and prints what
// it wrote.
#include <cstdio>
#include <string>

#include "tools/bike_params/bike_models.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velkor_bike_params FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/') folder += '/';
    std::string why;
    if (!BikeParamsGen::WriteFiles(folder, &why)) {
        std::fprintf(stderr, "velkor_bike_params: %s\n", why.c_str());
        return 1;
    }
    for (const BikeParamsGen::ParamsFile& f : BikeParamsGen::MakeFiles()) {
        std::printf("%s%s: %zu settings\n", folder.c_str(), f.Name().c_str(), f.Paths().size());
    }
    return 0;
}
