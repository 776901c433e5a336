// The race program run as a child process in a folder of its own, its
// standard output read back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/wait_limits.h"

namespace racesim_fixture {

// Options that silence the crowd, its tannoy, horns and gasps: for runs
// that listen to the engines or to the cues.
inline const char* const kCrowdSilenced[] = {
    "--set", "sound/vol/environment/CROWD_BACKGROUND=0", "--set", "sound/vol/environment/CROWD_CHEER=0",
    "--set", "sound/vol/environment/CROWD_TANNOY=0",     "--set", "sound/vol/environment/CROWD_HORN_01=0",
    "--set", "sound/vol/environment/CROWD_HORN_02=0",    "--set", "sound/vol/environment/CROWD_HORN_03=0",
    "--set", "sound/vol/environment/CROWD_GASP=0"};

// Under the sanitizers, a second run that only shows that a race repeats
// the first is left to the normal build: it reaches no code the first run
// does not, at the sanitizers' cost. Tables of runs that differ only in a
// camera kind or a player count keep fewer rows there: each test names the
// checked runs that reach the rows it leaves out.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
inline constexpr bool kRunAgain = !kSanitized;

struct Outcome {
    int status = -1;
    std::string out;
};

class RaceSimRun : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/velkor-racesim-XXXXXX";
        folder_ = mkdtemp(tmpl);
        folder_ += "/";
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    // The program with args, its output in out.txt (errors in err.txt), and
    // extra environment ("NAME=value").
    Outcome Race(const std::vector<std::string>& args, const std::string& out = "out.txt",
                 const std::vector<std::string>& extraEnv = {}) {
        std::vector<std::string> argv = {std::string(VELKOR_BINARY_DIR) + "/velkor_racesim"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> env = {"VELKOR_HEADLESS=1", "VELKOR_AUDIO=null"};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        TestSupport::ChildProcess child;
        EXPECT_TRUE(child.Start(argv, TestSupport::ChildEnvironment(env), folder_ + out, folder_ + "err.txt"));
        Outcome run;
        run.status = child.Wait(TestSupport::kRunLimit);
        run.out = Read(folder_ + out);
        return run;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string folder_;
};

}  // namespace racesim_fixture
