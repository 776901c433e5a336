// The data generator's circuit commands, run as the program: the sample
// data's seventeen circuits pass the lint, a circuit made alone on one thread has
// the bytes of the sample-data build's, and a wrong command line is refused.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/circuit/circuit_rows.h"

namespace circuit_command_test {

const std::string kTool = std::string(VELKOR_BINARY_DIR) + "/tools/velkor_datagen";

int RunDatagen(const std::string& arguments) {
    const int status = std::system((kTool + " " + arguments + " > /dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CircuitCommand : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("velkor_circuit_command_" + std::to_string(getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::filesystem::path folder_;
};

TEST_F(CircuitCommand, TheSampleDataCircuitsPassTheLint) {
    std::string rows;
    for (u32 row = 0; row < Circuit::kCircuitRows; ++row) rows += " " + Circuit::FolderOf(row);
    EXPECT_EQ(RunDatagen("lint" + rows + " --out " + VELKOR_BINARY_DIR), 0);
}

TEST_F(CircuitCommand, OneThreadWritesTheBytesOfTheSampleDataBuild) {
    // A circuit made alone on one thread matches the one the sample-data build
    // made beside others on two: the first row, one from the middle and the
    // training circuit (every row would only repeat the check, at a minute a
    // row in the sanitizer build).
    const std::filesystem::path sample = std::filesystem::path(VELKOR_BINARY_DIR) / "pcdata/tracks";
    const std::filesystem::path made = folder_ / "pcdata/tracks";
    for (const u32 row : {0u, Circuit::kCircuitRows / 2, Circuit::kTrainingRow}) {
        ASSERT_EQ(RunDatagen("circuit " + std::to_string(row) + " --out " + folder_.string()), 0) << row;
        const std::string name = Circuit::FolderOf(row);
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(made / name)) {
            const std::filesystem::path file = entry.path().filename();
            ASSERT_EQ(Bytes(entry.path()), Bytes(sample / name / file)) << name << "/" << file.string();
            ++files;
        }
        EXPECT_GE(files, 23) << name;
    }
}

TEST_F(CircuitCommand, AWrongCommandLineIsRefused) {
    const std::string out = " --out " + folder_.string();
    const struct {
        std::string arguments;
        int exit;
    } cases[] = {
        {"circuit 17" + out, 2},                    // past the table
        {"circuit no_such_circuit" + out, 2},
        {"circuit 3 --seed many" + out, 2},
        {"circuit 3 4" + out, 2},                   // one at a time
        {"circuits --threads 0" + out, 2},
        {"circuits --seed 5" + out, 2},             // each row has its own
        {"lint" + out, 2},                          // lint what?
        {"circuit 3 --colour red" + out, 2},
        {"lint circuit04_2002" + out, 1},           // not made yet
        {"circuit 3 --seed 77 --lint" + out, 0},    // another seed in row 3's place
        {"lint 3" + out, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(RunDatagen(c.arguments), c.exit) << c.arguments;
}

}  // namespace circuit_command_test
