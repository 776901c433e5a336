/*
 * Runs one child through posix_spawn and tracks it by its pid and a status that stays -1 until its
 * end is seen. Running collects that end without blocking, and Wait, Signal and Kill go through it
 * first, so a child already collected is not signalled. The environment and file helpers keep no
 * state.
 */
#include "tests/support/child_process.h"

#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "tests/support/wait_limits.h"

extern char** environ;

namespace TestSupport {

namespace {
// Exit codes end at 255, so this value cannot be mistaken for one.
constexpr int kKilled = 1000;
}

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& settings) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    for (const std::string& entry : settings) {
        // The key keeps its '=', so "PATH=" does not match an entry that starts with "PATHS=".
        const std::string key = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (std::string& e : env) {
            if (e.compare(0, key.size(), key) == 0) {
                e = entry;
                replaced = true;
                break;
            }
        }
        if (!replaced) env.push_back(entry);
    }
    return env;
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::string& outputPath, const std::string& errorPath,
                         const std::string& workingFolder) {
    if (argv.empty()) return false;
    // posix_spawn wants null-terminated arrays of writable pointers, so these copies must outlive
    // the call.
    std::vector<std::string> argStore = argv, envStore = env;
    std::vector<char*> args, envp;
    for (std::string& a : argStore) args.push_back(a.data());
    args.push_back(nullptr);
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int flags = O_WRONLY | O_CREAT | O_TRUNC;
    if (!outputPath.empty()) posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), flags, 0644);
    if (!errorPath.empty()) posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), flags, 0644);
    // Added after the output files, so relative output paths still start from the test's folder,
    // while a relative argv[0] starts from the new one.
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    pid_ = pid;
    status_ = -1;
    return true;
}

bool ChildProcess::Running() {
    if (pid_ <= 0 || status_ != -1) return false;
    int st = 0;
    if (waitpid(pid_, &st, WNOHANG) == 0) return true;
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : kKilled;
    return false;
}

int ChildProcess::Wait(double limitSeconds) {
    // Polls every 10 ms. If the child ends by itself just after the limit, Kill finds it gone and
    // its real exit code is returned.
    if (!WaitUntil([this] { return !Running(); }, limitSeconds, std::chrono::milliseconds(10))) Kill();
    return status_ == kKilled ? -1 : status_;
}

bool ChildProcess::Signal(int signal) { return Running() && kill(pid_, signal) == 0; }

void ChildProcess::Kill() {
    if (!Running()) return;
    kill(pid_, SIGKILL);
    // Blocks until the killed child is collected, so no zombie is left.
    waitpid(pid_, nullptr, 0);
    status_ = kKilled;
}

std::string ReadFiles(const std::vector<std::string>& paths) {
    std::string all;
    for (const std::string& path : paths) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        all += text.str();
    }
    return all;
}

}  // namespace TestSupport
