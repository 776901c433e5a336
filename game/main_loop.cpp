#include "game/main_loop.h"

#include <cstdlib>

#include "game/app.h"
#include "core/console/console.h"
#include "core/input/pads.h"
#include "core/shell/game_flags.h"
#include "core/shell/lockstep_clock.h"
#include "core/shell/perf_timer.h"
#include "core/shell/scripted_play.h"
#include "core/maths/random.h"
#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/render_frame.h"
#include "graphics/screenshot.h"
#include "platform/window.h"
#include "race/cameras.h"
#include "race/race_mode.h"
#include "sound/sound.h"
#include "track/music_beat.h"

namespace MainLoop {

namespace {

void LeaveRaceIfAsked() {
    if (!TakeRunLeaveRace()) return;
    if (update != RaceMode::Update || (Game::flags & Game::kFlagLeave)) return;
    Log::Printf("Race: left by run/leave_race\n");
    Game::flags |= Game::kFlagLeave;
}

i64 g_stepsRun = 0;
i64 g_exitAfterSteps = -1;
bool g_exitPosted = false;

i64 ReadExitAfterSteps() {
    const char* v = std::getenv("VELKOR_EXIT_AFTER_STEPS");
    if (!v || !v[0]) return -1;
    char* end = nullptr;
    const long long n = std::strtoll(v, &end, 10);
    return (end && *end == 0 && n >= 0) ? i64(n) : -1;
}

// The test hook: after N steps the program closes its window as a user would,
// so the normal shut-down runs.
void CountStep() {
    ++g_stepsRun;
    if (g_exitAfterSteps >= 0 && !g_exitPosted && g_stepsRun >= g_exitAfterSteps) {
        g_exitPosted = true;
        Plat::PostMessage(Plat::WM_CLOSE);
    }
}

// Waits until the counter passes the next step time. Sleeping until about a
// millisecond before it leaves the core to other threads (a software
// rasteriser needs it); the last stretch spins for accuracy.
i64 WaitForStepTime() {
    const i64 slack = g_perfTimer.frequency / 1000;
    for (;;) {
        const i64 now = g_perfTimer.TicksSinceStart();
        if (now > nextStepTime) return now;
        const i64 left = nextStepTime - now;
        if (left > slack) g_perfTimer.Sleep(left - slack);
    }
}

}  // namespace

void ResetStepTime() { nextStepTime = g_perfTimer.TicksSinceStart(); }

bool StepOnce() {
    bool grab = false;
    ScriptedPlay::BeforePads();
    Pads::Update();
    LeaveRaceIfAsked();
    if (update) {
        if (!RunGo() && RunStep() == 0 && RunGrab() == 0) {
            // Paused: the cameras still move over a frozen race.
            if (update == RaceMode::Update) Cameras::Update(1);
        } else {
            ++stepCount;
            frameRender = render;
            update();
            if (RunStep() != 0) {
                SetRunStep(RunStep() - 1);
            } else if (RunGrab() != 0) {
                SetRunGrab(RunGrab() - 1);
                Render::deviceState.fetch_or(Render::kDeviceGrab);
                grab = true;
            }
        }
    }
    Sound::Update();
    if (App::focusCountdown != 0) --App::focusCountdown;
    MusicBeat::Update();
    CountStep();
    while (const char* name = ScriptedPlay::GrabAskedFor()) {
        // The script's grabs: this step's frame as a PNG at each, and the batch ends.
        Screenshot::GrabNextAsPng(name, ScriptedPlay::GrabDone);
        Render::deviceState.fetch_or(Render::kDeviceGrab);
        grab = true;
    }
    return grab;
}

bool DispatchPending() {
    Plat::Message msg;
    while (Plat::PeekMessage(&msg, true)) {
        if (msg.message == Plat::WM_QUIT) return false;
        Plat::DispatchMessage(msg);
    }
    return true;
}

void Tick() {
    // Random sequences depend on timing: the step counter is stirred in every tick.
    Random::global.state += u64(i64(stepCount));
    // Console lines run between steps, on this thread.
    Console::ExecutePending();

    const i64 step = i64(g_perfTimer.TicksPerFrame() / RunSpeed());
    // In lockstep nothing is waited for: the batch is the lockstep's steps.
    i64 now = LockstepClock::On() ? nextStepTime + (LockstepClock::StepsPerTick() - 1) * step + 1 : WaitForStepTime();
    if (now > nextStepTime + 6 * step) nextStepTime = now - 6 * step;

    do {
        if (StepOnce()) now = 0;  // a grab ends the batch
        nextStepTime += step;
    } while (now > nextStepTime);

    Render::RenderFrame(!RunGo());
}

int MessageLoop() {
    ScriptedPlay::Begin();
    Plat::Message msg;
    Plat::PeekMessage(&msg, false);
    msg.message = Plat::WM_NULL;
    while (msg.message != Plat::WM_QUIT) {
        bool got;
        if (App::active) {
            got = Plat::PeekMessage(&msg, true);
        } else {
            Plat::GetMessage(&msg);
            got = true;
        }
        if (got) {
            Plat::DispatchMessage(msg);
        } else if (App::active) {
            Tick();
        }
    }
    return ScriptedPlay::ExitStatus(int(msg.wParam));
}

i64 StepsRun() { return g_stepsRun; }

void ResetStepsRun() {
    g_stepsRun = 0;
    g_exitPosted = false;
    g_exitAfterSteps = ReadExitAfterSteps();
}

}  // namespace MainLoop
