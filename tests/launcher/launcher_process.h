// Runs the launcher program as a process of its own, in a folder tree the
// test lays out: the binary is copied to where the test wants it, and its
// output and error output land in files beside the tree.
#pragma once

#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace LauncherTest {

class LauncherProcess {
public:
    // Copies build/launcher to programPath (making its folders).
    static void Install(const std::string& programPath);
    // Starts programPath with the arguments and extra environment
    // ("NAME=value"); output goes to outputPrefix + ".out" and ".err".
    bool Start(const std::string& programPath, const std::vector<std::string>& args,
               const std::vector<std::string>& env, const std::string& outputPrefix);
    bool Running() { return child_.Running(); }
    bool Signal(int signal) { return child_.Signal(signal); }
    // The exit code, or -1 when it was killed after limitSeconds
    // (tests/support/wait_limits.h).
    int Wait(double limitSeconds) { return child_.Wait(limitSeconds); }
    std::string Output() const;
    std::string Errors() const;

private:
    std::string outputPrefix_;
    TestSupport::ChildProcess child_;
};

}  // namespace LauncherTest
