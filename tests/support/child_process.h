// A program run as a child process by end-to-end tests: started with an
// environment of its own, its output optionally caught in files, waited for
// (up to a limit of tests/support/wait_limits.h), and killed when the test
// ends first.
#pragma once

#include <string>
#include <vector>

namespace TestSupport {

// The test's own environment with each setting ("NAME=value") put in,
// replacing a setting of the same name.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& settings);

// The text of the files, one after the other (a child's output, then its
// errors); a file that cannot be read adds nothing.
std::string ReadFiles(const std::vector<std::string>& paths);

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { Kill(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] with the arguments and the whole environment env; an
    // empty output path keeps the test's own output, an empty working folder
    // the test's own.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::string& outputPath = "", const std::string& errorPath = "",
               const std::string& workingFolder = "");
    bool Running();
    // Waits for the end; the exit code, or -1 when it was killed by a signal
    // or when limitSeconds passed first (kEndLimit, kRunLimit).
    int Wait(double limitSeconds);
    // Ends a child that still runs.
    void Kill();
    // Sends the signal to a child that still runs; false when it has ended.
    bool Signal(int signal);

private:
    int pid_ = -1;
    int status_ = -1;
};

}  // namespace TestSupport
