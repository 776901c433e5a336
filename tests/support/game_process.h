// Runs the game binary as a separate process for end-to-end tests: a private
// copy in a temporary program folder (the log and saves land there), the
// sample data linked beside it, headless.
#pragma once

#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace TestSupport {

class GameProcess {
public:
    // Makes the program folder; the binary is copied, not linked, because the
    // game finds its folder from its own executable's real path.
    GameProcess();
    ~GameProcess();

    const std::string& Folder() const { return folder_; }
    // A program the game is started through (its arguments first, then the
    // game's path and arguments); empty: the game itself.
    std::vector<std::string> wrapper;
    // Starts the game with the arguments and extra environment ("NAME=value").
    bool Start(const std::vector<std::string>& args, const std::vector<std::string>& env);
    // The same with the program folder as the working folder, and the error
    // output caught in the folder's file errorName.
    bool StartInFolder(const std::vector<std::string>& args, const std::vector<std::string>& env,
                       const std::string& errorName);
    // Waits for the end; returns the exit code (-1 when killed, or when
    // limitSeconds passed first: kEndLimit, kRunLimit).
    int Wait(double limitSeconds) { return child_.Wait(limitSeconds); }
    bool Running() { return child_.Running(); }
    // Sends the signal to a game that still runs; false when it has ended.
    bool Signal(int signal) { return child_.Signal(signal); }
    std::string ReadFile(const std::string& name) const;
    // Copies the program folder's files of those extensions (".png" and
    // the like) into the folder (made when missing), to be looked at after
    // the test; one that cannot be copied is left.
    void KeepFiles(const std::string& into, const std::vector<std::string>& extensions) const;

private:
    bool StartInFolder(const std::vector<std::string>& args, const std::vector<std::string>& env,
                       const std::string& errorName, bool inFolder);

    std::string folder_;
    ChildProcess child_;
};

}  // namespace TestSupport
