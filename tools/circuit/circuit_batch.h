// Making circuits in numbers: generated on several threads at once (each
// circuit alone on one thread, so that the bytes never depend on the
// threads), then, one after the other, their collision trees built,
// their folders written, their top views drawn and their lint run.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/types.h"

namespace Circuit {

struct CircuitJob {
    u32 row = 0;
    u32 seed = 0;
};

// Every row of the circuit table with its own seed.
std::vector<CircuitJob> AllCircuits();

struct GeneratedCircuit;
struct CircuitFile;

struct BatchOptions {
    u32 threads = 2;
    bool lint = true;
    std::string pictureFolder;  // a top view "<name>.png" of each circuit there, when not empty
    // What other tools add to each circuit (each may be empty): files for
    // its folder (made on the worker threads, so touching nothing shared),
    // lint failures ("file: what") once it is written, and pictures.
    std::function<std::vector<CircuitFile>(const GeneratedCircuit&)> moreFiles;
    std::function<std::vector<std::string>(const std::string& name)> moreLint;
    std::function<bool(const GeneratedCircuit&, const std::string& folder, std::string* why)> morePictures;
};

struct BatchReport {
    std::vector<std::string> lines;  // one a circuit, and one a lint failure
    double generateSeconds = 0;      // wall time on the threads
    double collisionSeconds = 0;
    double writeSeconds = 0;
    double lintSeconds = 0;
};

// Makes the circuits of jobs into dataFolder/tracks/. With lint set, the
// file system must be started on the program folder whose data folder
// dataFolder is (the lint reads through it). False with why when a
// circuit cannot be made, written or drawn, or fails its lint.
bool MakeCircuits(const std::string& dataFolder, const std::vector<CircuitJob>& jobs, const BatchOptions& options,
                  BatchReport* report, std::string* why);

}  // namespace Circuit
