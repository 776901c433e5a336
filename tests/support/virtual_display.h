// A virtual X server (Xvfb) for tests of real windows, and the shell
// commands (xdotool, xwd) that drive and look at it.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tests/support/wait_limits.h"

namespace TestSupport {

// What a shell command prints.
inline std::string ShellOutput(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

inline bool HaveTool(const char* tool) {
    return !ShellOutput(std::string("command -v ") + tool + " 2>/dev/null").empty();
}

class VirtualDisplay {
public:
    // A free display of its own, 1024 x 768 in true colour unless another
    // screen ("WxHxDEPTH") is named: the server takes the first number no
    // other server holds and says which, so that tests (and test runs) side
    // by side never share one, nor find one that another is about to shut
    // down.
    explicit VirtualDisplay(const std::string& screen = "1024x768x24") {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string bin = "/usr/bin/Xvfb";
        const std::string fd = std::to_string(fds[1]);
        // -noreset: the server would otherwise reset each time its last
        // client leaves (every xdotool call), and a program connecting while
        // it resets is refused.
        const char* argv[] = {bin.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                              "-nolisten", "tcp", "-noreset", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (posix_spawn(&pid_, bin.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        // The number arrives, ended by a line break, once the server takes
        // connections (a loaded machine can take a minute); a server that
        // fails to start closes the pipe.
        std::string number;
        bool closed = false;
        WaitUntil(
            [&] {
                pollfd in{fds[0], POLLIN, 0};
                if (poll(&in, 1, 100) > 0) {
                    char buf[16];
                    const ssize_t n = read(fds[0], buf, sizeof buf);
                    if (n > 0) number.append(buf, std::size_t(n));
                    closed = n <= 0;
                }
                return pid_ <= 0 || closed || number.find('\n') != std::string::npos;
            },
            kAppearLimit, std::chrono::milliseconds(0));
        close(fds[0]);
        if (!number.empty() && number.find('\n') != std::string::npos) name_ = ":" + number.substr(0, number.find('\n'));
        if (!name_.empty()) WaitUntil([this] { return Ready(); }, kAppearLimit, std::chrono::milliseconds(50));
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool Ready() const { return !name_.empty() && !Run("xdotool getdisplaygeometry").empty(); }
    // A command run on this display; what it prints (its errors dropped).
    std::string Run(const std::string& command) const {
        return ShellOutput("DISPLAY=" + name_ + " " + command + " 2>/dev/null");
    }
    const std::string& Name() const { return name_; }
    // The server's process (-1 when it did not start).
    pid_t Pid() const { return pid_; }

private:
    std::string name_;
    pid_t pid_ = -1;
};

}  // namespace TestSupport
