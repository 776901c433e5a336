// The race frame's processor cost as a player's race spends it: the game
// offscreen in lockstep (VELKOR_HEADLESS=1 VELKOR_LOCKSTEP=1), started
// straight into the quick race of twenty bikes (main/start_mode=game), a
// frame drawn every step, run to 400 steps and to 1,600; the process's user
// and system time (every thread, the rasteriser's included) of the longer
// run less that of the shorter, over the 1,200 frames between them. The same
// figure is measured beside it, run for run in turn, for a peer: the game of
// another tree (--peer-game PATH, with the data of its own build beside it)
// or this game with environment lines or settings lines that restore an
// older path (--peer-env VAR=VALUE, --peer-set path=value, each as often as
// needed), and the ratio of the two
// printed, so that it holds on a machine other work slows. E.g.
//   LP_NUM_THREADS=2 build/bench/bench_race_cost --peer-game OTHER/build/velkor2
//       [--size WxH]... [--runs N] [--steps FIRST,LAST] [--game PATH] [--peer-env VAR=VALUE]...
//       [--peer-set path=value]... [--no-peer]
// (sizes 640x480 and 1024x768 unless named; 3 runs of each; LP_NUM_THREADS
// 2 unless set).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Size {
    int w = 0, h = 0;
};

// A game to measure: its program, and environment and settings lines of
// its own (the settings after the race's own on its command line).
struct Game {
    std::string name;
    std::string program;
    std::vector<std::string> env;
    std::vector<std::string> settings;
};

struct Options {
    std::vector<Size> sizes;
    int runs = 3;
    int firstSteps = 400, lastSteps = 1600;
    Game ours{"this game", std::string(VELKOR_BINARY_DIR) + "/velkor2", {}, {}};
    Game peer{"peer", "", {}, {}};
    bool peerGiven = false;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A copy of the game in a folder of its own with its build's data beside it,
// so that its log and saves are its own.
std::string Prepare(const Game& game, const std::string& tag) {
    const std::string folder = "/tmp/bench_race_cost_" + std::to_string(getpid()) + "_" + tag + "/";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    const fs::path gameDir = fs::path(game.program).parent_path();
    fs::copy_file(game.program, folder + "velkor2", ec);
    if (ec) return "";
    if (fs::exists(gameDir / "pcdata")) fs::create_directory_symlink(gameDir / "pcdata", folder + "pcdata", ec);
    return folder;
}

// The processor seconds (user and system, every thread) of one run to
// `steps`; negative when the run failed or never reached the race.
double Run(const Game& game, const std::string& folder, Size size, int steps) {
    std::vector<std::string> env = {"VELKOR_HEADLESS=1", "VELKOR_LOCKSTEP=1",
                                    "VELKOR_EXIT_AFTER_STEPS=" + std::to_string(steps),
                                    "VELKOR_INSTANCE_NAME=velkor-bench-race-cost-" + std::to_string(getpid())};
    if (!std::getenv("LP_NUM_THREADS")) env.push_back("LP_NUM_THREADS=2");
    env.insert(env.end(), game.env.begin(), game.env.end());
    std::vector<std::string> argv = {folder + "velkor2", "main/start_mode=game",
                                     "vmode/width=" + std::to_string(size.w),
                                     "vmode/height=" + std::to_string(size.h)};
    argv.insert(argv.end(), game.settings.begin(), game.settings.end());
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        if (chdir(folder.c_str()) != 0) _exit(127);
        const int out = open("/dev/null", O_WRONLY);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
            close(out);
        }
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    if (child < 0) return -1.0;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    if (ReadAll(folder + "velkor.log").find("Mode: race") == std::string::npos) return -1.0;
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Processor milliseconds a frame between the two runs' lengths.
double FrameCost(const Game& game, const std::string& folder, Size size, const Options& o) {
    const double first = Run(game, folder, size, o.firstSteps);
    const double last = Run(game, folder, size, o.lastSteps);
    if (first < 0.0 || last < 0.0) return -1.0;
    return (last - first) * 1000.0 / double(o.lastSteps - o.firstSteps);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

double LoadAverage() {
    double load = 0.0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = 0.0;
        std::fclose(f);
    }
    return load;
}

bool ParseSize(const char* text, Size* size) {
    return std::sscanf(text, "%dx%d", &size->w, &size->h) == 2 && size->w >= 320 && size->h >= 240 &&
           size->w <= 4096 && size->h <= 4096;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: bench_race_cost (--peer-game PATH | --peer-env VAR=VALUE... | --peer-set path=value... |\n"
                 "                        --no-peer) [--size WxH]...\n"
                 "                       [--runs N] [--steps FIRST,LAST] [--game PATH]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    bool noPeer = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--size" && next) {
            Size s;
            if (!ParseSize(argv[++i], &s)) return Usage();
            o.sizes.push_back(s);
        } else if (a == "--runs" && next) {
            o.runs = std::clamp(std::atoi(argv[++i]), 1, 50);
        } else if (a == "--steps" && next) {
            if (std::sscanf(argv[++i], "%d,%d", &o.firstSteps, &o.lastSteps) != 2 || o.firstSteps < 1 ||
                o.lastSteps <= o.firstSteps) {
                return Usage();
            }
        } else if (a == "--game" && next) {
            o.ours.program = argv[++i];
        } else if (a == "--peer-game" && next) {
            o.peer.program = argv[++i];
            o.peerGiven = true;
        } else if (a == "--peer-env" && next && std::strchr(next, '=')) {
            o.peer.env.push_back(argv[++i]);
            o.peerGiven = true;
        } else if (a == "--peer-set" && next && std::strchr(next, '=')) {
            o.peer.settings.push_back(argv[++i]);
            o.peerGiven = true;
        } else if (a == "--no-peer") {
            noPeer = true;
        } else {
            return Usage();
        }
    }
    if (!o.peerGiven && !noPeer) return Usage();
    if (o.sizes.empty()) o.sizes = {{640, 480}, {1024, 768}};
    if (o.peerGiven && o.peer.program.empty()) o.peer.program = o.ours.program;
    std::string peerName = o.peer.program == o.ours.program ? "this game" : o.peer.program;
    for (const std::string& e : o.peer.env) peerName += " " + e;
    for (const std::string& e : o.peer.settings) peerName += " " + e;
    o.peer.name = peerName;

    const std::string ourFolder = Prepare(o.ours, "ours");
    const std::string peerFolder = o.peerGiven ? Prepare(o.peer, "peer") : "";
    if (ourFolder.empty() || (o.peerGiven && peerFolder.empty())) {
        std::fprintf(stderr, "bench_race_cost: the game cannot be copied\n");
        return 1;
    }
    std::printf("bench_race_cost: processor time a frame (user and system, every thread), steps %d to %d,\n"
                "  LP_NUM_THREADS=%s; peer: %s\n",
                o.firstSteps, o.lastSteps, std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "2",
                o.peerGiven ? o.peer.name.c_str() : "none");
    int failures = 0;
    for (const Size& size : o.sizes) {
        std::vector<double> ours, peers, ratios;
        for (int r = 0; r < o.runs; ++r) {
            // In turn, the peer first in every other round, so that neither
            // always meets the same minute of a busy machine.
            double mine = -1.0, theirs = -1.0;
            const double loadBefore = LoadAverage();
            if (o.peerGiven && r % 2 == 1) theirs = FrameCost(o.peer, peerFolder, size, o);
            mine = FrameCost(o.ours, ourFolder, size, o);
            if (o.peerGiven && r % 2 == 0) theirs = FrameCost(o.peer, peerFolder, size, o);
            if (mine < 0.0 || (o.peerGiven && theirs < 0.0)) {
                std::fprintf(stderr, "bench_race_cost: a run at %dx%d failed or never reached the race\n", size.w,
                             size.h);
                ++failures;
                continue;
            }
            ours.push_back(mine);
            std::printf("  %4d x %-4d run %d: %6.2f ms", size.w, size.h, r + 1, mine);
            if (o.peerGiven) {
                peers.push_back(theirs);
                ratios.push_back(mine / theirs);
                std::printf("  peer %6.2f ms  ratio %.3f", theirs, mine / theirs);
            }
            std::printf("  (load %.1f to %.1f)\n", loadBefore, LoadAverage());
        }
        if (ours.empty()) continue;
        std::printf("%4d x %-4d median %6.2f ms (%.2f-%.2f)", size.w, size.h, Median(ours),
                    *std::min_element(ours.begin(), ours.end()), *std::max_element(ours.begin(), ours.end()));
        if (!peers.empty()) {
            std::printf("  peer %6.2f ms (%.2f-%.2f)  ratio %.3f (%.3f-%.3f)", Median(peers),
                        *std::min_element(peers.begin(), peers.end()), *std::max_element(peers.begin(), peers.end()),
                        Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                        *std::max_element(ratios.begin(), ratios.end()));
        }
        std::printf("\n");
    }
    std::error_code ec;
    fs::remove_all(ourFolder, ec);
    if (!peerFolder.empty()) fs::remove_all(peerFolder, ec);
    return failures == 0 ? 0 : 1;
}
