#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace Plat {

namespace {

// A started program outlives the launcher and is never waited for; its
// status is collected on a thread of its own so that no zombie stays while
// the starter still runs.
void CollectWhenEnded(pid_t pid) {
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

}  // namespace

bool StartProgram(const std::string& path, std::string* error) {
    std::string argument0 = path;
    char* argv[] = {argument0.data(), nullptr};
    pid_t pid = -1;
    // posix_spawn reports a failed exec (missing file, no permission, not a
    // program) as its own result, so a start that fails is known here.
    const int rc = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        if (error) *error = std::strerror(rc);
        return false;
    }
    CollectWhenEnded(pid);
    return true;
}

void OpenWebAddress(const std::string& address) {
    std::string program = "xdg-open";
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0) CollectWhenEnded(pid);
}

}  // namespace Plat
