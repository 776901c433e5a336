// The catch-up's life in a race: made at the race's load, its stream seeded
// and its groups and start delays drawn at every start; its tuning.
#include "racers/ai_catchup.h"

#include "core/shell/main_loop.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/race_repeat.h"
#include "race/state/game_settings.h"
#include "racers/ai/ai_controller.h"
#include "racers/bike.h"
#include "racers/bikes.h"

namespace AiCatchupTweaks {
TweakInt maxStartTime("ai/max_start_time", 15, 0, 60);
TweakFloat dist("ai/catchup/dist", 150.0f, 0.0f, 1000.0f);
TweakFloat maxSpeed("ai/catchup/maxspeed", 0.95f, 0.0f, 1.0f);
TweakFloat speedMaxDist("ai/catchup/speedmaxdist", 2048.0f, 0.0f, 8192.0f);
TweakFloat speedRange("ai/catchup/speedrange", 2048.0f, 0.0f, 8192.0f);
TweakFloat accelMaxDist("ai/catchup/accelmaxdist", 2048.0f, 0.0f, 8192.0f);
TweakFloat gpModeIncrement("ai/catchup/difficulty/gpmode_increment", 0.0f, 0.0f, 1.0f);
// Registered and saved with the others; nothing reads it.
TweakFloat arcadeIncrement("ai/catchup/difficulty/arcade_increment", 0.0f, 0.0f, 1.0f);
TweakFloat forceDifficulty("ai/catchup/difficulty/force", -1.0f, -1.0f, 3.0f);
}  // namespace AiCatchupTweaks

namespace ai_catchup {

constexpr i32 kEarlyStart = -60;
constexpr u32 kEarlyStartsIn100 = 15;
constexpr u32 kRainy = 2;

// The stream, and its copy from the last race start.
Random g_stream;
u64 g_saved = 0;

}  // namespace ai_catchup

namespace AiCatchup {

State* current = nullptr;

void Create() {
    // One race at a time: the state is the module's own, made anew.
    static State s_state;
    current = &s_state;
    *current = State();
}

i32 StartDelay(Random* random, i32 maxStart, bool rain, bool legend) {
    const i32 range = rain ? 2 * maxStart : maxStart;
    const u32 draw = random->Next();
    i32 delay = range > 0 ? i32(draw % u32(range)) : 0;
    if (random->Next() % 100 < ai_catchup::kEarlyStartsIn100) delay = ai_catchup::kEarlyStart;
    return legend ? 0 : delay;
}

void Reset() {
    namespace ac = ai_catchup;
    if (!current) Create();
    if (RaceRepeat::flag) {
        ac::g_stream.state = ac::g_saved;
    } else {
        ac::g_stream.state += u64(i64(MainLoop::stepCount));
        ac::g_saved = ac::g_stream.state;
    }
    FormGroups(current, Bikes::table, Bikes::count, ac::g_stream.Next(), Level());
    const bool rain = GameSettings::weather.Get() == ac::kRainy;
    const bool legend = GameSettings::aiDifficulty.Get() == GameSettings::kAiLegend;
    for (i32 i = 0; i < Bikes::count; ++i) {
        Bike* b = Bikes::table[i];
        if (!b || !b->ai) continue;
        b->ai->startFrame = StartDelay(&ac::g_stream, AiCatchupTweaks::maxStartTime.Get(), rain, legend);
    }
}

u64 SavedStream() { return ai_catchup::g_saved; }

void RestoreSavedStream(u64 state) { ai_catchup::g_saved = state; }

void ResetStream() {
    ai_catchup::g_stream.state = 0;
    ai_catchup::g_saved = 0;
}

}  // namespace AiCatchup
