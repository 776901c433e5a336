// The files our bike generator writes below "bikes_2002/", made once per
// program, for the tests and fuzz targets that load bikes and the cockpit
// as a race does.
#pragma once

#include <string>
#include <vector>

#include "tools/bikes/bike_files.h"

namespace TestSupport {

inline const std::vector<BikeFiles::FileBytes>& GeneratedBikeFiles() {
    static const std::vector<BikeFiles::FileBytes> files = BikeFiles::Make();
    return files;
}

// One file by its name below "bikes_2002/"; empty when there is none.
inline std::vector<u8> GeneratedBikeFile(const std::string& name) {
    for (const BikeFiles::FileBytes& f : GeneratedBikeFiles()) {
        if (f.name == name) return f.bytes;
    }
    return {};
}

}  // namespace TestSupport
