// The bikes' models, shared textures, cockpit and shadow meshes
// (bikes_2002/), packed into the bike archives with the parameter files.
#include <cstdio>
#include <string>

#include "tools/bikes/bike_files.h"
#include "tools/datagen/generator.h"

namespace {

bool BikeModelFiles(const std::string& root) {
    std::string why;
    if (!BikeFiles::WriteAll(root + "pcdata/bikes_2002/", &why)) {
        std::fprintf(stderr, "datagen: %s\n", why.c_str());
        return false;
    }
    return true;
}
DataGen::Generator g_bikeModelFiles("bike models", BikeModelFiles);

}  // namespace
