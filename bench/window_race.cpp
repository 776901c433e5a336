// The game as a player runs it, in a real window: a virtual X server
// (Xvfb, with GLX) is started, `velkor2` opens its window in it at a size,
// and a script takes it from the sign-on through the main menu into the
// single race a player gets (twenty bikes, the first circuit, the game's own
// weather and camera), where the autopilot rides. Each frame the game
// presents is stamped by a preloaded library (bench/swap_stamps, which only
// wraps SDL_GL_SwapWindow); over the seconds measured in the race it prints
// frames a second, the median and 95th percentile time between frames, the
// share of frames over 18 ms, the median time the swap itself took, and the
// processor time of the whole process a frame. Beside it, the same race run
// offscreen (VELKOR_HEADLESS=1, each present's glFlush stamped instead),
// and the window's frames a second and processor time a frame as ratios of
// the offscreen run's. The main loop draws one frame per tick after the
// steps due, so frames are capped at 60 a second in both.
//
//
// Besides sizes given on the command line, it measures the game at the
// settings the launcher writes on its first run on this machine: the
// launcher beside the game runs in the run's folder (with a script that only
// quits), surveys the virtual X server's OpenGL, which draws on the
// processor, and writes its defaults for such a machine into the settings
// file the game then reads.
//
// The cores it is given are shared out: the X server takes the first, the
// game the rest, e.g.
//   LP_NUM_THREADS=2 taskset -c 0-3 build/bench/bench_window_race
//       [--size WxH]... [--launcher] [--runs N] [--seconds S] [--game PATH] [--no-peer] [--keep]
// (sizes 640x480, 1024x768 and 1280x720 and the launcher's settings unless
// sizes or --launcher are named; 2 runs of 10 seconds each; the game of
// this build unless named: the game of another tree is measured by the same
// program, with its own data and launcher beside it; --keep leaves each
// run's folder, its log and stamps, in /tmp).
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "tests/support/virtual_display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Size {
    int w = 0, h = 0;
};

// What a run measures: the game at a size given on its command line, or at
// the settings the launcher writes for this machine.
struct Setup {
    Size size;
    bool launcher = false;
};

// The goal of the game in a window, at every size.
constexpr double kGoalFramesASecond = 60.0;
constexpr double kGoalShareOver18Ms = 1.0;  // per cent

struct Options {
    std::vector<Setup> setups;
    int runs = 2;
    int seconds = 10;
    std::string game = std::string(VELKOR_BINARY_DIR) + "/velkor2";
    bool peer = true;
    bool keep = false;  // the run's folder (log, script, stamps) stays
};

long long NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string CpuList(const std::vector<int>& cpus) {
    std::string s;
    for (int c : cpus) s += (s.empty() ? "" : ",") + std::to_string(c);
    return s;
}

void PinTo(pid_t pid, const std::vector<int>& cpus) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cpus) CPU_SET(c, &set);
    sched_setaffinity(pid, sizeof set, &set);
}

// Starts a child with extra environment lines, pinned to the cores given,
// its output into `output` (or /dev/null), in `folder` when one is given.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::vector<int>& cpus,
            const std::string& output, const std::string& folder, int keepFd = -1) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child != 0) return child;
    if (!cpus.empty()) PinTo(0, cpus);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
    const int out = open(output.empty() ? "/dev/null" : output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
        if (out != keepFd) close(out);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

bool Running(pid_t pid, int* status) { return waitpid(pid, status, WNOHANG) == 0; }

// From the sign-on (a guest) through play and single race to the start; the
// race's seconds are measured from the log's marks.
std::string Script(int seconds) {
    std::string s =
        "await \"Frontend: sign-on\" 600\n"
        "wait 40\n"
        "press pad0 up\n"
        "wait 12\n"
        "press pad0 confirm\n"
        "await \"Frontend: resume 0\" 600\n"
        "wait 40\n"
        "press pad0 confirm\n"
        "wait 40\n"
        "press pad0 confirm\n"
        "wait 40\n"
        "press pad0 confirm\n"
        "await \"Frontend: start quick_race\" 600\n"
        "await \"Race: phase 6\" 6000\n"
        "wait 180\n"
        "log \"Bench: measuring\"\n";
    s += "wait " + std::to_string(seconds * 60) + "\n";
    s += "log \"Bench: measured\"\nquit\n";
    return s;
}

struct Figures {
    bool ok = false;
    int frames = 0;
    double fps = 0, medianMs = 0, p95Ms = 0, over18 = 0, swapMs = 0, cpuMs = 0;
    std::string bikes;
    std::string settings;  // the launcher's, when it wrote them
};

// The value of a key of a settings file's text ("" when it has none).
std::string SettingOf(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(key + " = ", 0) == 0) return line.substr(key.size() + 3);
    }
    return "";
}

// The launcher beside the game, run in the run's folder as its first run on
// this machine: its graphics survey and processor clock give the defaults
// it writes into the folder's settings file. Their gist for the report, ""
// when the launcher wrote none.
std::string WriteLauncherSettings(const std::string& folder, const fs::path& gameDir, const std::string& display,
                                  const std::vector<int>& cpus) {
    std::error_code ec;
    fs::copy_file(gameDir / "launcher", folder + "launcher", ec);
    if (ec) {
        std::fprintf(stderr, "bench_window_race: no launcher beside the game (%s)\n", (gameDir / "launcher").c_str());
        return "";
    }
    {
        std::ofstream(folder + "quit.txt") << "click 1004\n";  // Quit: the first run's defaults are saved
    }
    const std::vector<std::string> env = {display.empty() ? "VELKOR_HEADLESS=1" : "DISPLAY=" + display,
                                          display.empty() ? "VELKOR_HEADLESS=1" : "VELKOR_HEADLESS=0",
                                          "VELKOR_INSTANCE_NAME=velkor-bench-launcher-" + std::to_string(getpid())};
    const pid_t launcher =
        Spawn({folder + "launcher", "--headless", folder + "quit.txt"}, env, cpus, folder + "launcher.txt", folder);
    int status = 0;
    for (int i = 0; i < 1200 && Running(launcher, &status); ++i) Pause(100);
    if (Running(launcher, &status)) {
        kill(launcher, SIGKILL);
        waitpid(launcher, &status, 0);
    }
    const std::string settings = ReadAll(folder + "velkor.cfg");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || SettingOf(settings, "vmode/width").empty()) {
        std::fprintf(stderr, "bench_window_race: the launcher wrote no settings (see %slauncher.txt)\n", folder.c_str());
        return "";
    }
    return SettingOf(settings, "vmode/width") + "x" + SettingOf(settings, "vmode/height") + ", detail " +
           SettingOf(settings, "gfx_detail") + ", " + SettingOf(settings, "game/max_bikes") + " bikes at most";
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

// One run of the race, in a window or offscreen.
Figures RunGame(const Options& o, const Setup& setup, const std::vector<int>& xCpus, const std::vector<int>& gameCpus,
                bool inWindow) {
    Figures f;
    std::optional<TestSupport::VirtualDisplay> x;
    if (inWindow) {
        x.emplace("1600x1200x24");
        if (x->Name().empty()) {
            std::fprintf(stderr, "bench_window_race: Xvfb did not start\n");
            return f;
        }
        PinTo(x->Pid(), xCpus);
    }
    const std::string folder = "/tmp/bench_window_race_" + std::to_string(getpid()) + "/";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    const fs::path gameDir = fs::path(o.game).parent_path();
    fs::copy_file(o.game, folder + "velkor2", ec);
    if (fs::exists(gameDir / "pcdata")) fs::create_directory_symlink(gameDir / "pcdata", folder + "pcdata", ec);
    {
        std::ofstream(folder + "bench.txt") << Script(o.seconds);
    }
    std::vector<std::string> args = {folder + "velkor2", "main/start_mode=frontend", "vmode/windowed=1"};
    if (setup.launcher) {
        f.settings = WriteLauncherSettings(folder, gameDir, inWindow ? x->Name() : "", gameCpus);
        if (f.settings.empty()) return f;
    } else {
        args.push_back("vmode/width=" + std::to_string(setup.size.w));
        args.push_back("vmode/height=" + std::to_string(setup.size.h));
    }
    const std::string stamps = folder + "stamps.txt";
    const std::string shim = std::string(VELKOR_BINARY_DIR) + "/bench/libvelkor_swap_stamps.so";
    const std::vector<std::string> env = {inWindow ? "DISPLAY=" + x->Name() : "VELKOR_SWAP_STAMPS_FLUSH=1",
                                          inWindow ? "VELKOR_HEADLESS=0" : "VELKOR_HEADLESS=1",
                                          // Sound as in the window (headless would mean none).
                                          "VELKOR_AUDIO=sdl",
                                          "VELKOR_AUTOPILOT=1",
                                          // No sound card here: SDL's dummy output takes the mix
                                          // at the rate a card would.
                                          std::string("SDL_AUDIODRIVER=") +
                                              (std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "dummy"),
                                          "VELKOR_SCRIPT=" + folder + "bench.txt",
                                          "VELKOR_SWAP_STAMPS=" + stamps,
                                          "LD_PRELOAD=" + shim,
                                          "VELKOR_INSTANCE_NAME=velkor-bench-window-" + std::to_string(getpid())};
    const pid_t game = Spawn(args, env, gameCpus, folder + "output.txt", folder);
    int status = 0;
    // The steps run only while the window has the focus (offscreen it
    // always counts as active).
    std::string window = inWindow ? "" : "offscreen";
    for (int i = 0; i < 1200 && window.empty() && Running(game, &status); ++i) {
        window = x->Run("xdotool search --onlyvisible --name '^Velkor2$'");
        if (window.empty()) Pause(100);
    }
    long long from = 0, to = 0;
    if (!window.empty()) {
        window = window.substr(0, window.find('\n'));
        if (inWindow) x->Run("xdotool windowfocus " + window);
        const long long giveUp = NowNs() + 600LL * 1000000000LL;
        bool running = true;
        while ((running = Running(game, &status)) && NowNs() < giveUp) {
            const std::string log = ReadAll(folder + "velkor.log");
            if (!from && log.find("Bench: measuring") != std::string::npos) from = NowNs();
            if (!to && log.find("Bench: measured") != std::string::npos) to = NowNs();
            Pause(20);
        }
        if (running) kill(game, SIGTERM);
    }
    if (Running(game, &status)) kill(game, SIGKILL);
    waitpid(game, &status, 0);
    const std::string log = ReadAll(folder + "velkor.log");
    const size_t start = log.find("\nFrontend: start ");
    if (start != std::string::npos) f.bikes = log.substr(start + 16, log.find('\n', start + 1) - start - 16);
    std::vector<long long> called, returned, process;
    {
        std::ifstream in(stamps);
        long long a, b, c;
        while (in >> a >> b >> c) {
            if (b < from || b > to) continue;
            called.push_back(a);
            returned.push_back(b);
            process.push_back(c);
        }
    }
    if (!from || !to || returned.size() < 3) {
        std::fprintf(stderr, "bench_window_race: no race frames measured (log in %s)\n", folder.c_str());
        return f;
    }
    std::vector<double> gaps, swaps;
    for (size_t i = 1; i < returned.size(); ++i) gaps.push_back(static_cast<double>(returned[i] - returned[i - 1]) / 1e6);
    for (size_t i = 0; i < returned.size(); ++i) swaps.push_back(static_cast<double>(returned[i] - called[i]) / 1e6);
    f.ok = true;
    f.frames = static_cast<int>(gaps.size());
    f.fps = 1e9 * static_cast<double>(gaps.size()) / static_cast<double>(returned.back() - returned.front());
    f.medianMs = Percentile(gaps, 0.5);
    f.p95Ms = Percentile(gaps, 0.95);
    f.over18 = 100.0 * static_cast<double>(std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 18.0; })) /
               static_cast<double>(gaps.size());
    f.swapMs = Percentile(swaps, 0.5);
    f.cpuMs = static_cast<double>(process.back() - process.front()) / 1e6 / static_cast<double>(gaps.size());
    if (o.keep) {
        std::printf("  (kept %s)\n", folder.c_str());
        fs::rename(folder, folder.substr(0, folder.size() - 1) + "_" + std::to_string(NowNs()), ec);
    } else {
        fs::remove_all(folder, ec);
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--size" && i + 1 < argc) {
            Size s;
            if (std::sscanf(argv[++i], "%dx%d", &s.w, &s.h) != 2 || s.w < 64 || s.h < 64 || s.w > 1600 ||
                s.h > 1200) {
                std::fprintf(stderr, "bench_window_race: --size WxH (up to 1600x1200), not %s\n", argv[i]);
                return 1;
            }
            o.setups.push_back({s, false});
        } else if (a == "--launcher") {
            o.setups.push_back({{}, true});
        } else if (a == "--runs" && i + 1 < argc) {
            o.runs = std::clamp(std::atoi(argv[++i]), 1, 100);
        } else if (a == "--seconds" && i + 1 < argc) {
            o.seconds = std::clamp(std::atoi(argv[++i]), 1, 600);
        } else if (a == "--game" && i + 1 < argc) {
            o.game = argv[++i];
        } else if (a == "--no-peer") {
            o.peer = false;
        } else if (a == "--keep") {
            o.keep = true;
        } else {
            std::fprintf(stderr,
                         "usage: bench_window_race [--size WxH]... [--launcher] [--runs N] [--seconds S] "
                         "[--game PATH] [--no-peer] [--keep]\n");
            return 1;
        }
    }
    if (o.setups.empty()) o.setups = {{{640, 480}, false}, {{1024, 768}, false}, {{1280, 720}, false}, {{}, true}};
    if (access("/usr/bin/Xvfb", X_OK) != 0 || !TestSupport::HaveTool("xdotool")) {
        std::fprintf(stderr, "bench_window_race: needs /usr/bin/Xvfb and xdotool\n");
        return 1;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (CPU_ISSET(c, &set)) cpus.push_back(c);
    }
    std::vector<int> xCpus = cpus, gameCpus = cpus;
    if (cpus.size() >= 2) {
        xCpus = {cpus[0]};
        gameCpus.erase(gameCpus.begin());
    }
    const char* lp = std::getenv("LP_NUM_THREADS");
    std::printf("bench_window_race: %s, X server on core %s, game on cores %s, LP_NUM_THREADS=%s, %d s of race a run\n",
                o.game.c_str(), CpuList(xCpus).c_str(), CpuList(gameCpus).c_str(), lp ? lp : "(unset)", o.seconds);
    int failed = 0;
    const auto print = [](const std::string& what, const char* where, int run, const Figures& f) {
        std::printf("%-9s %-9s run %d: %5.1f a second, median %6.2f ms, 95th percentile %6.2f ms, over 18 ms "
                    "%5.1f%%, present %5.2f ms, processor time %6.2f ms a frame",
                    what.c_str(), where, run + 1, f.fps, f.medianMs, f.p95Ms, f.over18, f.swapMs, f.cpuMs);
    };
    for (const Setup& setup : o.setups) {
        const std::string what =
            setup.launcher ? "launcher" : std::to_string(setup.size.w) + "x" + std::to_string(setup.size.h);
        for (int run = 0; run < o.runs; ++run) {
            const Figures f = RunGame(o, setup, xCpus, gameCpus, true);
            const Figures peer = o.peer ? RunGame(o, setup, xCpus, gameCpus, false) : Figures{};
            if (!f.ok || (o.peer && !peer.ok)) {
                ++failed;
                continue;
            }
            if (run == 0) {
                std::printf("%-9s %s%s%s\n", what.c_str(), f.bikes.c_str(),
                            setup.launcher ? "; the launcher's settings for this machine: " : "", f.settings.c_str());
            }
            print(what, "window", run, f);
            std::printf(" (goal %.0f, at most %.0f%% over 18 ms)\n", kGoalFramesASecond, kGoalShareOver18Ms);
            if (o.peer) {
                print(what, "offscreen", run, peer);
                std::printf("; the window %4.2fx its frames a second, %4.2fx its processor time\n", f.fps / peer.fps,
                            f.cpuMs / peer.cpuMs);
            }
            std::fflush(stdout);
        }
    }
    return failed ? 1 : 0;
}
