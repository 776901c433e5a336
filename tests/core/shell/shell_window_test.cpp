// The real window under a virtual X server: it opens with its title, and
// alt-F4 ends the program through the normal shut-down.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/support/game_process.h"

namespace {

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

bool Have(const char* tool) { return !Shell(std::string("command -v ") + tool + " 2>/dev/null").empty(); }

class VirtualDisplay {
public:
    explicit VirtualDisplay(int number) : name_(":" + std::to_string(number)) {
        const std::string bin = "/usr/bin/Xvfb";
        std::string screen = "1024x768x24";
        const char* argv[] = {bin.c_str(), name_.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr};
        posix_spawn(&pid_, bin.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ);
        for (int i = 0; i < 100 && !Ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~VirtualDisplay() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    bool Ready() { return Shell("DISPLAY=" + name_ + " xdotool getdisplaygeometry 2>/dev/null").size() > 0; }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    pid_t pid_ = -1;
};

TEST(ShellWindow, AltF4ClosesTheRealWindow) {
    if (!Have("Xvfb") || !Have("xdotool")) GTEST_SKIP() << "Xvfb or xdotool not installed";
    VirtualDisplay display(90 + getpid() % 500);
    ASSERT_TRUE(display.Ready());

    TestSupport::GameProcess game;
    // Not headless: a real window on the virtual display.
    // In a window: a full-screen mode on a display without a window manager
    // never gets the focus it needs to draw. Sound off: the run must not
    // depend on the machine's sound card, and the window is what is tested.
    ASSERT_TRUE(game.Start({"vmode/windowed=1", "sound/enable=0"}, {"VELKOR_HEADLESS=0", "DISPLAY=" + display.Name(),
                                "VELKOR_INSTANCE_NAME=velkor-test-window-" + std::to_string(getpid())}));
    const std::string env = "DISPLAY=" + display.Name() + " ";
    std::string window;
    for (int i = 0; i < 100 && window.empty(); ++i) {
        window = Shell(env + "xdotool search --name '^Velkor2$' 2>/dev/null");
        if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(window.empty()) << "no window titled Velkor2";
    window = window.substr(0, window.find('\n'));
    // A loaded machine (a sanitizer build drawing through a software
    // rasteriser) can take seconds before the window has the focus and reads
    // its events, so the key is pressed again until the game has gone.
    bool gone = false;
    for (int i = 0; i < 30 && !gone; ++i) {
        Shell(env + "xdotool windowfocus --sync " + window + " 2>/dev/null");
        Shell(env + "xdotool key alt+F4");
        for (int j = 0; j < 10 && game.Running(); ++j) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gone = !game.Running();
    }
    EXPECT_EQ(game.Wait(20), 0);
    const std::string log = game.ReadFile("velkor.log");
    EXPECT_NE(log.find("\nConfig settings:\n"), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with("\nShutting down\nQuitting WinMain()\n")) << log;
}

}  // namespace
