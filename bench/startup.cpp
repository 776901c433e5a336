// Start-up: the game from exec until it has run its first step (window,
// device, data, the first mode and its frame) and shut down again, next to
// a bare SDL2 and OpenGL program that opens a window with a 4.5 core
// context, presents one cleared frame and quits (this program run with the
// argument "bare"). Both run headless when VELKOR_HEADLESS is set, the
// game with VELKOR_EXIT_AFTER_STEPS=1. Prints the median of each and their
// ratio, and what the processor clock measurement of the start-up report
// spins (it runs on a thread of its own beside the start-up). Then the game
// in real time until the attract sequence's legal page stands at full
// brightness (a script waits for it and quits), beside the same bare
// program.
//   bench_startup [runs]   (default 15)
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/shell/log.h"

namespace {

using Clock = std::chrono::steady_clock;

int RunBare() {
    if (const char* headless = std::getenv("VELKOR_HEADLESS"); headless && headless[0] == '1') {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return 1;
    using ClearColorFn = void (*)(float, float, float, float);
    using ClearFn = void (*)(unsigned);
    using FinishFn = void (*)();
    auto clearColor = reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));
    auto finish = reinterpret_cast<FinishFn>(SDL_GL_GetProcAddress("glFinish"));
    if (!clearColor || !clear || !finish) return 1;
    SDL_ShowWindow(window);
    clearColor(0.0f, 0.0f, 0.5f, 1.0f);
    clear(0x00004000u);  // the colour buffer
    SDL_GL_SwapWindow(window);
    finish();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// Milliseconds from fork to the child's exit; negative when it failed.
double RunOnce(const std::vector<std::string>& command) {
    // What is printed already must not be printed again by the child's
    // redirection.
    std::fflush(stdout);
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        // The child's output would only mix with the figures.
        if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "bare") == 0) return RunBare();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    const std::string self = "/proc/self/exe";
    char selfPath[4096];
    const ssize_t n = readlink(self.c_str(), selfPath, sizeof selfPath - 1);
    if (n <= 0) return 1;
    selfPath[n] = 0;
    setenv("VELKOR_EXIT_AFTER_STEPS", "1", 1);
    setenv("VELKOR_INSTANCE_NAME", ("bench_startup_" + std::to_string(getpid())).c_str(), 1);
    const std::vector<std::string> bare = {selfPath, "bare"};
    const std::vector<std::string> game = {std::string(VELKOR_BINARY_DIR) + "/velkor2"};

    std::vector<double> bareMs, gameMs;
    for (int run = 0; run < runs + 1; ++run) {
        const double b = RunOnce(bare);
        const double g = RunOnce(game);
        if (b < 0 || g < 0) {
            std::fprintf(stderr, "%s failed\n", b < 0 ? "the bare program" : "the game");
            return 1;
        }
        // The first run fills the file cache.
        if (run == 0) continue;
        bareMs.push_back(b);
        gameMs.push_back(g);
    }
    const double bareMedian = Median(bareMs), gameMedian = Median(gameMs);
    std::printf("start-up, exec to exit after the first frame (median of %d%s):\n", runs,
                std::getenv("VELKOR_HEADLESS") ? ", headless" : "");
    std::printf("  bare SDL2 + OpenGL %7.1f ms | game %7.1f ms = %.2fx the bare program\n", bareMedian, gameMedian,
                gameMedian / bareMedian);

    // The legal page: the game's own timing, no step limit.
    unsetenv("VELKOR_EXIT_AFTER_STEPS");
    const std::string script = "/tmp/bench_startup_legal_" + std::to_string(getpid()) + ".txt";
    {
        std::ofstream out(script);
        out << "await \"Attract: row 0 at full brightness\" 600\nquit\n";
    }
    setenv("VELKOR_SCRIPT", script.c_str(), 1);
    std::vector<double> legalMs, legalBareMs;
    for (int run = 0; run < runs + 1; ++run) {
        const double b = RunOnce(bare);
        const double g = RunOnce({game[0], "main/start_mode=attract"});
        if (b < 0 || g < 0) {
            std::fprintf(stderr, "%s failed on the legal page\n", b < 0 ? "the bare program" : "the game");
            std::remove(script.c_str());
            return 1;
        }
        if (run == 0) continue;
        legalBareMs.push_back(b);
        legalMs.push_back(g);
    }
    unsetenv("VELKOR_SCRIPT");
    std::remove(script.c_str());
    const double legalBare = Median(legalBareMs), legal = Median(legalMs);
    std::printf("exec until the legal page stands at full brightness, then exit (median of %d):\n", runs);
    std::printf("  bare SDL2 + OpenGL %7.1f ms | game %7.1f ms = %.2fx the bare program\n", legalBare, legal,
                legal / legalBare);

    const Clock::time_point start = Clock::now();
    const f32 mhz = Log::MeasureCpuMhz();
    const double spin = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("  processor clock measurement: %.1f ms spinning (%.0f MHz), on a thread of its own beside the "
                "start-up\n",
                spin, double(mhz));
    return 0;
}
