// The sample-data generator's registry: every file format that the game reads
// adds a generator here, which writes its sample files under the program folder.
#pragma once

#include <functional>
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

// A generator whose files nothing else of the data build reads (the music)
// may make them beside the others: it hands its work here and returns at
// once; the work runs on a thread of its own (which may start more).
void RunBeside(const char* name, std::function<bool()> work);
// Waits for all such work; false (with the name printed) when any failed.
bool WaitBeside();

// Writes bytes to path, creating its folders; false on failure.
bool WriteFile(const std::string& path, const void* data, size_t size);

// Packs every folder below dataFolder that holds files (but the streamed
// "music" and "videos" folders) into an archive beside it named after it
// ("pcdata/tracks/oval/" -> "pcdata/tracks/oval.ark"), so that paths
// without a mount find the same files whether the game reads the archives
// or the data folder. Runs after every generator; false on failure.
bool PackDataFolders(const std::string& dataFolder);

}  // namespace DataGen
