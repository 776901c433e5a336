// The saved inputs of a fuzz target (tests/fuzz/corpus/<name>/), for the
// tests that replay them.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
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

}  // namespace TestSupport
