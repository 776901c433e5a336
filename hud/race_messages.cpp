/*
 * Watches the race and posts lines about crashes, lead changes, laps, split bests and section
 * times. Update checks that the race clock has moved on normally, then lets each generator compare
 * the current state with what it remembered and post the difference. A jump in the clock resets
 * the generators, so a restart is not reported as news. Wanted decides by the game settings who a
 * message is about, and the text leaves through the replaceable functions post and postColoured.
 */
#include "hud/race_messages.h"

#include "core/shell/log.h"
#include "core/text/format.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "hud/messages.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "racers/race_order.h"
#include "track/track.h"
#include "track/track_sections.h"
#include "ui/time_format.h"

#include <cstdio>

namespace RaceMessages {

namespace race_messages {

TweakBool g_none("overlays/messages/none", false);

CrashGenerator g_crash;
LeaderGenerator g_leader;
LapGenerator g_lap;
SplitGenerator g_split;
SectionGenerator g_section;
// Array order is update order, and so also the order of messages posted in the same frame.
Generator* const g_generators[] = {&g_crash, &g_leader, &g_lap, &g_split, &g_section};
i32 g_lastFrame = 0;
bool g_started = false;

bool IsLocal(const Bike* b) { return b && b->entrant && b->entrant->kind == kEntrantLocalPlayer; }
bool IsHuman(const Bike* b) {
    return b && b->entrant && (b->entrant->kind == kEntrantLocalPlayer || b->entrant->kind == kEntrantRemoteHuman);
}
// Expects a bike; the caller has to test for null first.
bool Crashed(const Bike* b) { return b->crashCount > 0 || b->crashFlag != 0; }

// An empty display name counts as missing and gives way to the entrant's plain name.
const char* NameOf(const Bike* b) {
    if (!b || !b->entrant) return "";
    return b->entrant->displayName && b->entrant->displayName[0] ? b->entrant->displayName : b->entrant->name;
}

// The localised line with the rider's name for its "%1".
void PostNamed(TextId id, const Bike* b) {
    const char* format = Text::Lookup(id);
    if (!format) return;
    char line[HudMessage::kTextBytes];
    // The arguments inside the brackets come first and the localised format last; their number and
    // order must match the pattern.
    Format::Sprintf(line, sizeof line, "%(%s)s", NameOf(b), format);
    post(line);
}

void PostToOverlay(const char* text) {
    Log::Printf("Race: message at frame %d: %s\n", int(RaceClock::frame), text);
    MessageOverlay::Post(text);
}

void PostColouredToOverlay(const char* text, const Colour& colour) {
    Log::Printf("Race: message at frame %d: %s (%d,%d,%d)\n", int(RaceClock::frame), text, colour.r, colour.g,
                colour.b);
    MessageOverlay::PostColoured(text, colour);
}

// An index out of range, such as the -1 of no holder, gives null.
const Bike* BikeAt(i32 index) { return index >= 0 && index < Bikes::kMax ? Bikes::table[index] : nullptr; }

// A ghost's bike says nothing.
bool Silent(const Bike* b) { return b && b->entrant && b->entrant->kind == kEntrantGhost; }

// "split 2", or the line for the last split.
void SplitName(char* out, size_t size, i32 k) {
    // Splits count from 0, so k = 0 reads as split 1; an index at or past the number of split
    // points is the line.
    if (k >= LapTimer::SplitPoints()) {
        Messages::CopyText(out, u32(size), Text::Lookup(TextIds::kMessageSplitLine));
        return;
    }
    char number[16];
    std::snprintf(number, sizeof number, "%d", int(k + 1));
    Format::Sprintf(out, size, "%(%s)s", number, Text::Lookup(TextIds::kMessageSplitName));
}

}  // namespace race_messages
using namespace race_messages;

// The generators post through these pointers and never call the overlay themselves, so replacing a
// pointer redirects the messages.
void (*post)(const char* text) = PostToOverlay;
void (*postColoured)(const char* text, const Colour& colour) = PostColouredToOverlay;

const Colour kOverallBestColour{64, 255, 64, 255};
const Colour kRiderBestColour{255, 255, 0, 255};
const Colour kTimeColour{255, 255, 255, 255};
const Colour kLapColour{204, 204, 204, 255};

// The audience comes from a message setting: 1 is everybody, 2 humans, 3 local players, 5 everyone
// but local players. 4 means local players with a single view and all humans with several. Other
// values silence the message, as does a rider past his lap limit.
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
    // After a new crash nothing is examined for kCrashQuiet updates, so a rider who falls and
    // recovers within that time is not reported.
    if (counter++ < kCrashQuiet) return;
    // The limit of 32 is the number of bits in the announced mask.
    for (i32 i = 0; i < Bikes::count && i < Bikes::kMax && i < 32; ++i) {
        const Bike* b = Bikes::table[i];
        if (!b) continue;
        const u32 bit = 1u << i;
        if (!Crashed(b)) {
            announced &= ~bit;
            continue;
        }
        if (announced & bit) continue;
        // Marked before the audience is asked, so a crash is handled once, wanted or not; the bit
        // clears when the rider is up again. The loop goes on, so two riders falling together both
        // get a line.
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

// A new leader is announced only after holding the place for a while. Each change sets frames to
// 0; if kLeaderHold were 2, the updates seeing 0, 1 and 2 would return and the fourth would speak.
// Losing the lead within that time restarts the wait, and if the place returns to the rider last
// announced, nothing is said.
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
    // Cleared and recorded even when the audience did not want the line, so the change is not
    // considered again.
    humanInvolved = false;
    announced = leader;
}

void LapGenerator::Reset() { lastLap = -1; }

void LapGenerator::Update() {
    const Bike* leader = RaceOrder::count > 0 ? RaceOrder::order[0] : nullptr;
    if (!leader) return;
    const i32 lap = leader->lapCounter;
    if (lap <= lastLap) return;
    // The first lap seen is only remembered. With a limit of 3, laps 2 and 3 are then announced,
    // and lap 4 is not.
    const bool first = lastLap < 0;
    lastLap = lap;
    // Only a race run to a lap count has a last lap to count towards (one
    // that never ends moves its limit on with the leader).
    if (first || lap < 2 || lap > leader->lapLimit) return;
    if (GameSettings::raceEnd.Get() != GameSettings::kEndLapCount) return;
    const char* format = Text::Lookup(TextIds::kMessageLap);
    if (!format) return;
    char number[16], limit[16], line[HudMessage::kTextBytes];
    std::snprintf(number, sizeof number, "%d", int(lap));
    std::snprintf(limit, sizeof limit, "%d", int(leader->lapLimit));
    Format::Sprintf(line, sizeof line, "%(%s%s)s", number, limit, format);
    post(line);
}

void SplitGenerator::Reset() {
    for (i32 k = 0; k < LapTimer::kSplitBests; ++k) {
        records[k] = Record();
        records[k].split = k;
    }
}

void SplitGenerator::Update() {
    if (GameSettings::scoringMode.Get() != GameSettings::kScoreTag) return;
    const u32 audience = GameSettings::messageSplit.Get();
    for (Record& r : records) {
        const LapTimer::BestSplit best = LapTimer::GetBestSplit(r.split);
        // Only a change of holder counts; a rider improving his own split is passed over.
        if (best.time < 0 || best.bike == r.bike) continue;
        const Bike* now = BikeAt(best.bike);
        const Bike* was = BikeAt(r.bike);
        // The first holder of a split has beaten nobody, so he is recorded below without a
        // message.
        if (now && was && r.time >= 0) {
            char split[64], difference[32], line[HudMessage::kTextBytes];
            SplitName(split, sizeof split, r.split);
            // Negative when the split was beaten: 1180 against an earlier 1200 gives -20.
            TimeFormat::FormatTimeSigned(difference, sizeof difference, best.time - r.time, 2, 0);
            // A single view gets one line naming both riders, provided one of them is local. With
            // several views the winner and the loser each get their own line, so two local players
            // can cause two posts.
            if (Cameras::viewCount <= 1) {
                if ((IsLocal(now) || IsLocal(was)) && (Wanted(now, audience) || Wanted(was, audience))) {
                    Format::Sprintf(line, sizeof line, "%(%s%s%s%s)s", NameOf(now), split, NameOf(was), difference,
                                    Text::Lookup(TextIds::kMessageSplitTaken));
                    post(line);
                }
            } else {
                if (IsLocal(now) && Wanted(now, audience)) {
                    Format::Sprintf(line, sizeof line, "%(%s%s%s)s", split, NameOf(was), difference,
                                    Text::Lookup(TextIds::kMessageSplitYouTook));
                    post(line);
                }
                if (IsLocal(was) && Wanted(was, audience)) {
                    Format::Sprintf(line, sizeof line, "%(%s%s%s)s", split, NameOf(now), difference,
                                    Text::Lookup(TextIds::kMessageSplitYouLost));
                    post(line);
                }
            }
        }
        r.lastTime = r.time;
        r.time = best.time;
        r.bike = best.bike;
        r.rider = NameOf(now);
    }
}

void SectionGenerator::Reset() {
    for (i32& s : lastSection) s = -1;
}

void SectionGenerator::Update() {
    const TrackSectionTable* table = Track::current ? Track::current->sections : nullptr;
    const i32 count = table ? table->count : 0;
    for (i32 i = 0; i < Bikes::count && i < Bikes::kMax; ++i) {
        const Bike* b = Bikes::table[i];
        const LapTimer* t = b ? b->lapTimer : nullptr;
        if (!t) continue;
        const i32 section = t->section;
        if (section == lastSection[i]) continue;
        const bool first = lastSection[i] < 0;
        // Remembered before the filters below, so a section skipped by them is not reported late.
        lastSection[i] = section;
        if (first || section < 0 || Cameras::viewCount > 1) continue;
        if (Silent(b) || !Wanted(b, GameSettings::messageSection.Get())) continue;
        // Section numbers run on over the laps. With 5 sections, 10 is a lap end and shows the lap
        // time, while 7 means that section (7 - 1) % 5 = 1 has just been left.
        const bool lapEnd = count > 0 ? section % count == 0 : b->lapCompleted != 0;
        i32 time = t->lastSectionTime;
        Colour colour = kTimeColour;
        if (lapEnd) {
            time = t->lastLap;
            colour = kLapColour;
        } else {
            // The section left (the timer's bests are a lap's sections).
            const i32 k = count > 0 ? (section - 1) % count : section - 1;
            const TrackSection* best = count > 0 ? &table->sections[k] : nullptr;
            // The overall best is tested before the rider's own, because a time that is both
            // should take the overall colour. Time and owner must both match the table.
            if (best && time >= 0 && best->bestValue == u32(time) && best->bestOwner == u32(b->index)) {
                colour = kOverallBestColour;
            } else if (k >= 0 && k < LapTimer::kSectionBests && t->sectionBests[k] == time) {
                colour = kRiderBestColour;
            }
        }
        if (time <= 0) continue;
        char line[32];
        TimeFormat::FormatTime(line, sizeof line, time, 2, 0);
        postColoured(line, colour);
    }
}

void Start() {
    for (Generator* g : g_generators) g->Reset();
    g_lastFrame = RaceClock::frame;
    g_started = true;
}

void Update() {
    if (!g_started) Start();
    // Wide: the first frame after a reset is far from the last one kept.
    const i64 step = i64(RaceClock::frame) - i64(g_lastFrame);
    g_lastFrame = RaceClock::frame;
    // A clock going from 5000 back to 0 gives -5000 and resets the generators; that frame posts
    // nothing.
    if (step < 0 || step > 2) {
        for (Generator* g : g_generators) g->Reset();
        return;
    }
    // Comes after the clock check, so resets still happen while messages are switched off.
    if (g_none.Get()) return;
    for (Generator* g : g_generators) g->Update();
}

}  // namespace RaceMessages
