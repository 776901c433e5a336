#include "tests/launcher/launcher_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/launcher/launcher_fakes.h"

extern char** environ;

namespace LauncherTest {

LauncherProcess::~LauncherProcess() {
    if (Running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

void LauncherProcess::Install(const std::string& programPath) {
    const std::filesystem::path target(programPath);
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(std::filesystem::path(VELKOR_BINARY_DIR) / "launcher", target,
                               std::filesystem::copy_options::overwrite_existing);
}

bool LauncherProcess::Start(const std::string& programPath, const std::vector<std::string>& args,
                            const std::vector<std::string>& env, const std::string& outputPrefix) {
    outputPrefix_ = outputPrefix;
    std::vector<std::string> argStore = {programPath};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    auto set = [&envStore](const std::string& entry) {
        const std::string key = entry.substr(0, entry.find('=') + 1);
        for (std::string& e : envStore) {
            if (e.compare(0, key.size(), key) == 0) {
                e = entry;
                return;
            }
        }
        envStore.push_back(entry);
    };
    for (char** e = environ; *e; ++e) envStore.push_back(*e);
    // Leaks of the desktop's own libraries are not ours (sanitizer builds).
    if (!std::getenv("LSAN_OPTIONS")) set("LSAN_OPTIONS=suppressions=" VELKOR_SOURCE_DIR "/tests/lsan.supp");
    // No accessibility bus on a test display.
    set("NO_AT_BRIDGE=1");
    for (const std::string& e : env) set(e);
    std::vector<char*> envp;
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = outputPrefix + ".out", err = outputPrefix + ".err";
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    pid_ = pid;
    status_ = -1;
    return true;
}

bool LauncherProcess::Running() {
    if (pid_ <= 0 || status_ != -1) return false;
    int st = 0;
    if (waitpid(pid_, &st, WNOHANG) == 0) return true;
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 1000;
    return false;
}

int LauncherProcess::Wait(double timeoutSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (Running()) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            status_ = 1000;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_ == 1000 ? -1 : status_;
}

std::string LauncherProcess::Output() const { return ReadAll(outputPrefix_ + ".out"); }
std::string LauncherProcess::Errors() const { return ReadAll(outputPrefix_ + ".err"); }

}  // namespace LauncherTest
