// The bikes' parameter files (bikes_2002/: the generic file, the computer
// riders' file and one file per model), packed into the bike archive with
// the rest of the folder.
#include <cstdio>
#include <string>

#include "tools/bike_params/bike_models.h"
#include "tools/datagen/generator.h"

namespace {

bool BikeParamFiles(const std::string& root) {
    std::string why;
    if (!BikeParamsGen::WriteFiles(root + "pcdata/bikes_2002/", &why)) {
        std::fprintf(stderr, "datagen: %s\n", why.c_str());
        return false;
    }
    return true;
}
DataGen::Generator g_bikeParamFiles("bike parameter files", BikeParamFiles);

}  // namespace
