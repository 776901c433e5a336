#include "hud/race_messages.h"

#include "core/shell/log.h"
#include "core/text/format.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "hud/messages.h"
#include "race/cameras.h"
#include "race/entrant.h"
#include "race/game_settings.h"
#include "race/race_clock.h"
#include "race/race_order.h"
#include "racers/bike.h"
#include "racers/bikes.h"

namespace RaceMessages {

namespace race_messages {

TweakBool g_none("overlays/messages/none", false);

CrashGenerator g_crash;
LeaderGenerator g_leader;
Generator* const g_generators[] = {&g_crash, &g_leader};
i32 g_lastFrame = 0;
bool g_started = false;

bool IsLocal(const Bike* b) { return b && b->entrant && b->entrant->kind == kEntrantLocalPlayer; }
bool IsHuman(const Bike* b) {
    return b && b->entrant && (b->entrant->kind == kEntrantLocalPlayer || b->entrant->kind == kEntrantRemoteHuman);
}
bool Crashed(const Bike* b) { return b->crashCount > 0 || b->crashFlag != 0; }

const char* NameOf(const Bike* b) {
    if (!b || !b->entrant) return "";
    return b->entrant->displayName && b->entrant->displayName[0] ? b->entrant->displayName : b->entrant->name;
}

// The localised line with the rider's name for its "%1".
void PostNamed(TextId id, const Bike* b) {
    const char* format = Text::Lookup(id);
    if (!format) return;
    char line[HudMessage::kTextBytes];
    Format::Sprintf(line, sizeof line, "%(%s)s", NameOf(b), format);
    post(line);
}

void PostToOverlay(const char* text) {
    Log::Printf("Race: message at frame %d: %s\n", int(RaceClock::frame), text);
    MessageOverlay::Post(text);
}

}  // namespace race_messages
using namespace race_messages;

void (*post)(const char* text) = PostToOverlay;

bool Wanted(const Bike* b, u32 audience) {
    if (!b || !b->entrant || Bike::IsPastLapLimit(b)) return false;
    switch (audience) {
    case 1: return true;
    case 2: return IsHuman(b);
    case 3: return IsLocal(b);
    case 4: return Cameras::viewCount <= 1 ? IsLocal(b) : IsHuman(b);
    case 5: return !IsLocal(b);
    default: return false;
    }
}

void CrashGenerator::Reset() {
    announced = 0;
    counter = 0;
}

void CrashGenerator::Update() {
    if (counter++ < kCrashQuiet) return;
    for (i32 i = 0; i < Bikes::count && i < Bikes::kMax && i < 32; ++i) {
        const Bike* b = Bikes::table[i];
        if (!b) continue;
        const u32 bit = 1u << i;
        if (!Crashed(b)) {
            announced &= ~bit;
            continue;
        }
        if (announced & bit) continue;
        announced |= bit;
        if (Wanted(b, GameSettings::messageCrash.Get())) PostNamed(TextIds::kMessageCrashed, b);
        counter = 0;
    }
}

void LeaderGenerator::Reset() {
    frames = kLeaderHold;
    current = nullptr;
    announced = nullptr;
    humanInvolved = false;
}

void LeaderGenerator::Update() {
    const Bike* leader = RaceOrder::count > 0 ? RaceOrder::order[0] : nullptr;
    if (!leader) return;
    if (leader != current) {
        if (current) {
            frames = 0;
            humanInvolved = IsHuman(current) || IsHuman(leader);
        } else {
            // The race's first leader has taken nobody's place.
            announced = leader;
        }
        current = leader;
    }
    if (frames <= kLeaderHold) {
        ++frames;
        return;
    }
    if (leader == announced || !humanInvolved) return;
    if (Wanted(leader, GameSettings::messageLeader.Get())) {
        PostNamed(GameSettings::scoringMode.Get() == GameSettings::kScoreQualify ? TextIds::kMessageFastest
                                                                                 : TextIds::kMessageLeads,
                  leader);
    }
    humanInvolved = false;
    announced = leader;
}

void Start() {
    for (Generator* g : g_generators) g->Reset();
    g_lastFrame = RaceClock::frame;
    g_started = true;
}

void Update() {
    if (!g_started) Start();
    const i32 step = RaceClock::frame - g_lastFrame;
    g_lastFrame = RaceClock::frame;
    if (step < 0 || step > 2) {
        for (Generator* g : g_generators) g->Reset();
        return;
    }
    if (g_none.Get()) return;
    for (Generator* g : g_generators) g->Update();
}

}  // namespace RaceMessages
