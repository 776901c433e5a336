// Scripted play's speed:
//   - the game headless for 600 steps on the lockstep clock (VELKOR_LOCKSTEP
//     1 and 6) beside the same 600 steps paced in real time, each less the
//     start-up and shut-down of a one-step run, as times real time;
//   - the script player's cost per step (a busy script: presses, sticks,
//     triggers, keys and the mouse every step) beside Pads::Update alone.
//   bench_lockstep_run [runs]   (default 3; the real-time run is made once)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/input/pads.h"
#include "core/shell/app.h"
#include "platform/input/input.h"
#include "platform/input/script_pads.h"
#include "platform/input/script_player.h"
#include "platform/time.h"
#include "platform/window.h"

namespace {

using Clock = std::chrono::steady_clock;

// Seconds from fork to the child's exit; negative when it failed.
double RunGame(const std::vector<std::string>& env) {
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // putenv keeps the pointer it is given, so the strings have to live until execv; env does.
        // The change is made after the fork and so stays in the child, and the next run starts
        // from the bench's own environment.
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
        if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(127);
        const std::string program = std::string(VELKOR_BINARY_DIR) + "/velkor2";
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        execv(argv[0], argv);
        // Reached only when execv fails. _exit skips the exit handlers and the stdio buffers that
        // the fork copied from the bench, and 127 makes the parent count the run as failed.
        _exit(127);
    }
    int status = 0;
    // A child that crashed or left with an error gives -1 here, not a time, as a run cut short
    // would pass for a fast one.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Takes a copy, so the caller's order is kept. An even count gives the upper of the middle two: 1,
// 2, 3, 4 gives 3. An empty list gives -1, the value of a failed run.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

double MedianRun(const std::vector<std::string>& env, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(RunGame(env));
    // One failed run spoils the whole set. Otherwise the median could hide it: -1, 2.0, 2.1 would
    // give 2.0.
    for (double t : times) {
        if (t < 0) return -1;
    }
    return Median(times);
}

// The host's calls do no work, so the time taken in PlayerCost is the player's own.
class QuietHost final : public Plat::Input::ScriptHost {
public:
    void Log(const char*) override {}
    std::string Set(const char*) override { return ""; }
    void Grab(const char*) override {}
    void End(int) override {}
};

// A script that touches every kind of input each step for the given steps.
std::string BusyScript(int steps) {
    std::string s;
    for (int i = 0; i < steps; ++i) {
        // The stick value goes from -127 at step 0 to 127 at step 254 and then starts again, so it
        // differs from one step to the next.
        s += "press pad0 a 2\nstick pad0 left " + std::to_string(i % 255 - 127) + " 50 3\n";
        s += "trigger pad1 right " + std::to_string(i % 256) + " 2\nkey right\n";
        // The mouse stays within x 100 to 499 and y 100 to 399, inside the 640x480 client area
        // that PlayerCost sets.
        s += "mouse " + std::to_string(100 + i % 400) + " " + std::to_string(100 + i % 300) + "\nwait 1\n";
    }
    return s;
}

void DrainMessages() {
    Plat::Message m;
    while (Plat::PeekMessage(&m, true)) {
    }
}

// Microseconds a step: Pads::Update alone, then the player's step and the
// pads together.
void PlayerCost(int steps, double* padsOnly, double* withPlayer) {
    // Unlike the timed games, which are child processes, this part runs inside the bench itself on
    // a null window, so it sets up and takes down the window and input state by hand.
    App::active = 1;
    Plat::ResetWindowSystem();
    Plat::CreateGameWindow("Velkor2", nullptr, Plat::WindowBackendKind::Null);
    Plat::SetClientSize(640, 480);
    Plat::Input::ScriptPads::Enable(true);
    Pads::Init();

    std::vector<Plat::Input::ScriptCommand> commands;
    Plat::Input::ScriptError error;
    Plat::Input::ReadScript(BusyScript(steps), &commands, &error);
    QuietHost host;
    Plat::Input::ScriptPlayer player(std::move(commands), &host);

    std::int64_t pads = 0, both = 0;
    for (int p = 0; p < steps; ++p) {
        const std::int64_t t0 = Plat::PerfCounter();
        // Each round updates the pads twice: t0 to t1 is the update alone, t1 to t2 the player's
        // step and a second update. The difference of the two sums is what the player adds.
        Pads::Update();
        const std::int64_t t1 = Plat::PerfCounter();
        player.Step(p);
        Pads::Update();
        const std::int64_t t2 = Plat::PerfCounter();
        pads += t1 - t0;
        both += t2 - t1;
        // Drained after t2, so the time it takes falls in neither sum.
        DrainMessages();
    }
    // Turns a sum of ticks into microseconds a step. At a frequency of 1e9 and 20000 steps the
    // factor is 5e-8, so 40,000,000 ticks come to 2 us.
    const double perStep = 1e6 / double(Plat::PerfFrequency()) / double(steps);
    *padsOnly = double(pads) * perStep;
    *withPlayer = double(both) * perStep;

    Pads::Shutdown();
    Plat::Input::Shutdown();
    Plat::Input::ScriptPads::Enable(false);
    Plat::ResetWindowSystem();
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is no number; the lower bound of 1 keeps MedianRun from getting
    // an empty set.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // The process id keeps the instance names of two benches running at once apart.
    const std::string instance = "VELKOR_INSTANCE_NAME=velkor-bench-lockstep-" + std::to_string(getpid());
    const std::vector<std::string> base = {"VELKOR_HEADLESS=1", instance};
    auto with = [&](std::vector<std::string> extra) {
        extra.insert(extra.end(), base.begin(), base.end());
        return extra;
    };

    const double startup = MedianRun(with({"VELKOR_EXIT_AFTER_STEPS=1", "VELKOR_LOCKSTEP=1"}), runs);
    const double lockstep1 = MedianRun(with({"VELKOR_EXIT_AFTER_STEPS=600", "VELKOR_LOCKSTEP=1"}), runs);
    const double lockstep6 = MedianRun(with({"VELKOR_EXIT_AFTER_STEPS=600", "VELKOR_LOCKSTEP=6"}), runs);
    const double realTime = RunGame(with({"VELKOR_EXIT_AFTER_STEPS=600"}));
    if (startup < 0 || lockstep1 < 0 || lockstep6 < 0 || realTime < 0) {
        std::printf("a run of the game failed\n");
        return 1;
    }
    const double paced = realTime - startup;
    std::printf("600 steps headless (start-up and shut-down %.3f s taken off each run):\n", startup);
    std::printf("  real-time pacing   %7.3f s  (10 s of game time)\n", paced);
    for (const auto& [label, total] : {std::pair<const char*, double>{"lockstep 1", lockstep1}, {"lockstep 6", lockstep6}}) {
        // Noise can bring a short run down to the start-up time or below it; the floor keeps the
        // divisions from a zero or negative time. A total of 0.70 s with 0.45 s of start-up leaves
        // 0.25 s, printed as 40 x real time.
        const double steps = std::max(total - startup, 1e-6);
        std::printf("  %-17s  %7.3f s  %6.1f x real time  (%.1f x the paced run)\n", label, steps, 10.0 / steps,
                    paced / steps);
    }

    double padsOnly = 0, withPlayer = 0;
    PlayerCost(20000, &padsOnly, &withPlayer);
    std::printf("script player per step: Pads::Update alone %.2f us, player and pads %.2f us: the player adds "
                "%.2f us (%.2f x Pads::Update)\n",
                padsOnly, withPlayer, withPlayer - padsOnly, (withPlayer - padsOnly) / std::max(padsOnly, 1e-9));
    return 0;
}
