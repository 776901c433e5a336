// The saved inputs of a fuzz target (tests/fuzz/corpus/<name>/), for the
// tests that replay them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/types.h"

namespace TestSupport {

// Every file of the corpus as (file name, bytes).
inline std::vector<std::pair<std::string, std::vector<u8>>> FuzzCorpus(const char* name) {
    std::vector<std::pair<std::string, std::vector<u8>>> inputs;
    const std::filesystem::path folder = std::filesystem::path(VELKOR_SOURCE_DIR) / "tests/fuzz/corpus" / name;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        inputs.emplace_back(entry.path().filename().string(),
                            std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    return inputs;
}

// A fuzz target's check beyond "no crash": what went wrong, or empty. Under
// libFuzzer a problem is printed and the input counts as a crash.
inline void FuzzAbortOn(const std::string& problem) {
    if (problem.empty()) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", problem.c_str());
    std::abort();
}

// A libFuzzer target that plays its input into a race (or a game) of the
// sample data calls this once before its first input: when that race did
// not start it says so, once, and the run ends with status 1, rather than
// every input returning untried.
inline void FuzzNeedsRace(bool started, const char* target, const std::string& why) {
    if (started) return;
    std::fprintf(stderr,
                 "fuzz_%s: its race of the sample data did not start (%s); the sample data belongs in "
                 "%s/pcdata (tools/fuzz.sh copies it there)\n",
                 target, why.empty() ? "no reason given" : why.c_str(), VELKOR_BINARY_DIR);
    std::exit(1);
}

// A check of a fuzz target that both its runs see: replayed by the tests a
// failure of the running test, under libFuzzer (no test running) a printed
// problem and an abort, so that the input counts as a crash (gtest's
// EXPECT_* only prints there).
inline void FuzzCheck(bool ok, const std::string& what) {
    if (ok) return;
    if (testing::UnitTest::GetInstance()->current_test_info()) {
        ADD_FAILURE() << "fuzz check failed: " << what;
        return;
    }
    FuzzAbortOn(what);
}

// The seeds a target's own code makes (file name -> bytes) are the start of
// its corpus: they are written to the build folder (fuzz_seeds/<name>/) and
// the names of those missing from tests/fuzz/corpus/<name>/, or different
// there, are returned, so a test can say which to copy over.
inline std::vector<std::string> SeedsNotInCorpus(const char* name,
                                                 const std::map<std::string, std::vector<u8>>& seeds) {
    const std::filesystem::path made = std::filesystem::path(VELKOR_BINARY_DIR) / "fuzz_seeds" / name;
    std::filesystem::create_directories(made);
    std::map<std::string, std::vector<u8>> corpus;
    for (auto& [file, bytes] : FuzzCorpus(name)) corpus[file] = std::move(bytes);
    std::vector<std::string> missing;
    for (const auto& [file, bytes] : seeds) {
        std::ofstream(made / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        const auto it = corpus.find(file);
        if (it == corpus.end() || it->second != bytes) missing.push_back(file);
    }
    return missing;
}

// The test that a target's corpus holds the seeds its code makes.
inline void ExpectCorpusHoldsSeeds(const char* name, const std::map<std::string, std::vector<u8>>& seeds) {
    EXPECT_EQ(SeedsNotInCorpus(name, seeds), std::vector<std::string>{})
        << "copy them from " VELKOR_BINARY_DIR "/fuzz_seeds/" << name << "/ to tests/fuzz/corpus/" << name << "/";
}

inline std::vector<u8> FuzzBytes(const std::string& text) { return std::vector<u8>(text.begin(), text.end()); }

// Replays a target's corpus through taken(bytes), which says whether the
// target took the input (read, loaded, ...): an input whose file name
// starts with "good_" must be taken, one that starts with refused must not.
// Gives the files replayed and the number taken.
struct Replayed {
    int files = 0;
    int taken = 0;
};
template <typename Taken>
Replayed ReplayCorpus(const char* name, Taken taken, const char* refused = "bad_") {
    Replayed r;
    for (const auto& [file, bytes] : FuzzCorpus(name)) {
        const bool ok = taken(bytes);
        if (file.rfind("good_", 0) == 0) {
            EXPECT_TRUE(ok) << file;
        } else if (file.rfind(refused, 0) == 0) {
            EXPECT_FALSE(ok) << file;
        }
        r.taken += ok;
        ++r.files;
    }
    return r;
}

}  // namespace TestSupport
