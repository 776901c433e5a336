// A virtual X server (Xvfb) for tests of real windows, and the shell
// commands (xdotool, xwd) that drive and look at it.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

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
    // Display :number, 1024 x 768 in true colour.
    explicit VirtualDisplay(int number) : name_(":" + std::to_string(number)) {
        const std::string bin = "/usr/bin/Xvfb";
        const std::string screen = "1024x768x24";
        const char* argv[] = {bin.c_str(), name_.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr};
        posix_spawn(&pid_, bin.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ);
        for (int i = 0; i < 100 && !Ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~VirtualDisplay() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool Ready() const { return !Run("xdotool getdisplaygeometry").empty(); }
    // A command run on this display; what it prints (its errors dropped).
    std::string Run(const std::string& command) const {
        return ShellOutput("DISPLAY=" + name_ + " " + command + " 2>/dev/null");
    }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    pid_t pid_ = -1;
};

}  // namespace TestSupport
