// The sample-data generator's registry: every file format that the game reads
// adds a generator here, which writes its sample files under the program folder.
#pragma once

#include <string>

namespace DataGen {

// Writes sample files below programFolder (which ends with "/"); returns false
// and prints why on failure.
using GenerateFn = bool (*)(const std::string& programFolder);

struct Generator {
    const char* name;
    GenerateFn fn;
    Generator* next;
    Generator(const char* name, GenerateFn fn);
};

Generator* First();

// Creates every missing folder of path (which may end with a file name after
// the last "/", left alone).
bool MakeFolders(const std::string& path);

// Writes bytes to path, creating its folders; false on failure.
bool WriteFile(const std::string& path, const void* data, size_t size);

// Packs every folder below dataFolder that holds files (but the streamed
// "music" and "videos" folders) into an archive beside it named after it
// ("pcdata/tracks/oval/" -> "pcdata/tracks/oval.ark"), so that paths
// without a mount find the same files whether the game reads the archives
// or the data folder. Runs after every generator; false on failure.
bool PackDataFolders(const std::string& dataFolder);

}  // namespace DataGen
