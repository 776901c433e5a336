#include "tests/support/game_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace TestSupport {

namespace fs = std::filesystem;

GameProcess::GameProcess() {
    char tmpl[] = "/tmp/velkor-game-XXXXXX";
    folder_ = mkdtemp(tmpl);
    folder_ += "/";
    const fs::path bin = fs::path(VELKOR_BINARY_DIR);
    fs::copy_file(bin / "velkor2", folder_ + "velkor2");
    if (fs::exists(bin / "pcdata")) fs::create_directory_symlink(bin / "pcdata", folder_ + "pcdata");
}

GameProcess::~GameProcess() {
    if (pid_ > 0 && Running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

bool GameProcess::Start(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    std::vector<std::string> argStore = {folder_ + "velkor2"};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The inherited environment, headless by default, then the caller's
    // settings, each replacing a setting of the same name.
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
    set("VELKOR_HEADLESS=1");
    // The game's graphics load system libraries whose own leaks are not ours
    // (the list the test programs use); a sanitizer build would fail on them.
    if (!std::getenv("LSAN_OPTIONS")) set("LSAN_OPTIONS=suppressions=" VELKOR_SOURCE_DIR "/tests/lsan.supp");
    for (const std::string& e : env) set(e);
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return false;
    pid_ = pid;
    status_ = -1;
    return true;
}

bool GameProcess::Running() {
    if (pid_ <= 0 || status_ != -1) return false;
    int st;
    const pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == 0) return true;
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 1000;
    return false;
}

int GameProcess::Wait(double timeoutSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (Running()) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            status_ = 1000;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_ == 1000 ? -1 : status_;
}

std::string GameProcess::ReadFile(const std::string& name) const {
    std::ifstream in(folder_ + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace TestSupport
