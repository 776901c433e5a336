/*
 * Runs a race one step at a time under the caller's control. Starting opens a memory level and
 * sets up the race mode in it; finishing pops that level, so the two must pair. The race's exits
 * are replaced by hooks that only note a name, and stepping stops once one is noted.
 */
#include "tools/racesim/race_run.h"

#include "core/files/archive.h"
#include "core/memory/memory_context.h"
#include "core/shell/game_flags.h"
#include "core/shell/main_loop.h"
#include "race/state/race_clock.h"
#include "race/race_mode.h"
#include "race/race_shell.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "racers/rider.h"
#include "tools/racesim/race_entry.h"
#include "tools/racesim/race_tally.h"

namespace RaceSim {

namespace race_run {

bool g_started = false;
i32 g_steps = 0;
std::string g_leftFor;

// The race's ways out, noted instead of taken.
void NewRace() { g_leftFor = "new race"; }
void Frontend() { g_leftFor = "frontend"; }
void Attract() { g_leftFor = "attract"; }

}  // namespace race_run

bool Start(const Options& options, std::string* why) {
    // Ends a running race before its settings are overwritten.
    if (race_run::g_started) Finish();
    if (!WriteRaceSettings(options, why)) return false;
    StartAsSet(options.ridersDrawn);
    return true;
}

void StartAsSet(bool ridersDrawn) {
    namespace rr = race_run;
    if (rr::g_started) Finish();
    // As the game's switch into the race mode does.
    Bikes::bobbingMode = 0;
    Riders::drawn = ridersDrawn;
    RaceShell::hooks = RaceShell::Hooks();
    RaceShell::hooks.enterNewRace = rr::NewRace;
    RaceShell::hooks.enterFrontend = rr::Frontend;
    RaceShell::hooks.startAttract = rr::Attract;
    // Cleared here and not in Finish, so the exit and step count of a finished race stay readable
    // until the next start.
    rr::g_leftFor.clear();
    rr::g_steps = 0;
    // The archives' index lives in the memory level that loads it.
    Archive::SetKeepIndex(1);
    Mem::MainContext().Push(0);
    rr::g_started = true;
    Game::flags = Game::kFlagRaceRunning;
    RaceMode::Init();
    MainLoop::update = RaceMode::Update;
    BeginTally(nullptr);
}

bool Step() {
    namespace rr = race_run;
    if (!rr::g_leftFor.empty()) return false;
    ++MainLoop::stepCount;
    RaceMode::Update();
    ++rr::g_steps;
    CountStep();
    return rr::g_leftFor.empty();
}

i32 Run(const Options& options) {
    // Sixty steps make a second: 2.5 gives 150, and 0 falls back to 1200 s, or 72000. A positive
    // maxSteps replaces this limit, even when larger.
    const i32 byTime = i32((options.seconds > 0.0f ? options.seconds : kLongestRace) * 60.0f);
    const i32 limit = options.maxSteps > 0 ? options.maxSteps : byTime;
    // A step during which the race leaves is missing from n, though StepsRun counts it.
    i32 n = 0;
    while (n < limit && !EveryBikeFinished() && Step()) ++n;
    return n;
}

i32 StepsRun() { return race_run::g_steps; }

const std::string& LeftFor() { return race_run::g_leftFor; }

Bike* Hindmost() {
    Bike* best = nullptr;
    // Below zero, so that a lone bike with none ahead is still chosen; on a tie the lower index
    // stays.
    i32 bestAhead = -1;
    for (i32 i = 0; i < Bikes::count; ++i) {
        Bike* b = Bikes::table[i];
        if (!b) continue;
        i32 ahead = 0;
        for (i32 k = 0; k < Bikes::count; ++k) {
            const Bike* other = Bikes::table[k];
            if (k != i && other && Vec3::Dot(other->drawPosition - b->drawPosition, b->drawForward) > 1.0f) ++ahead;
        }
        if (ahead > bestAhead) best = b, bestAhead = ahead;
    }
    return best;
}

void Finish() {
    namespace rr = race_run;
    // Keeps a repeated call from popping a level that StartAsSet did not push.
    if (!rr::g_started) return;
    MainLoop::update = nullptr;
    Archive::SetKeepIndex(1);
    Mem::MainContext().Pop();
    RaceShell::hooks = RaceShell::Hooks();
    rr::g_started = false;
}

}  // namespace RaceSim
