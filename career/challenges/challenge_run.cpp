// The challenge of a race: made when the circuit has loaded (game mode 6
// only), fed the race's bikes every step, ended by its passed or failed
// screen, and freed with the race's memory.
#include <cstdio>

#include "bike/bike_body.h"
#include "career/challenge.h"
#include "career/challenge_table.h"
#include "career/challenges/box_sequence.h"
#include "career/challenges/requirements.h"
#include "career/player_profiles.h"
#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "physics/contact.h"
#include "physics/instance_hooks.h"
#include "race/state/arcade_rules.h"
#include "race/state/game_settings.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "track/circuit_table.h"
#include "track/spline.h"

namespace challenge_run {

// Packs the bikes without gaps, so bikes[0], which the trigger boxes take for the player, is the
// first one present in the table.
void ReadRaceBikes(Challenge& c) {
    i32 n = 0;
    for (i32 i = 0; i < Bikes::count && i < Bikes::kMax && n < Challenge::kMaxBikes; ++i) {
        const Bike* b = Bikes::table[i];
        if (!b) continue;
        BoxBikeState& s = c.bikes[n++];
        const ArcadeView view = ArcadeRules::Read(b);
        s.position = b->position;
        s.heading = b->forward;
        s.speed = b->speed;
        s.speedSquared = Vec3::Dot(b->velocity, b->velocity);
        s.burnout = view.burnout;
        s.sliding = view.powerslide;
        s.wheelie = b->wheelie != 0;
        s.stoppie = b->stoppie != 0;
        s.crashed = view.crashed || b->crashFlag != 0;
        for (i32 w = 0; w < 2; ++w) {
            s.grounded[w] = b->wheels[w].onGround != 0;
            s.surface[w] = b->wheels[w].surface;
        }
        // A lap is 65536 units, and the u16 cast wraps the distance from the start line into that
        // range. With the line at 60000, lap position 1000 gives -59000, which wraps to 6536; lap
        // counter 2 then makes 137608.
        s.trackDistance =
            i32(b->splinePos.lapCounter) * 65536 + i32(u16(b->splinePos.lapPosition - Spline::startLinePosition));
    }
    // Without bikes one default state stands in, so bikes[0] is always filled and the count is at
    // least 1.
    if (n == 0) c.bikes[n++] = BoxBikeState{};
    c.bikeCount = n;
}

// Run when the race's memory is released. current is cleared only while it still points to this
// challenge, so another one set since then is left alone.
void Release(void* challenge) {
    if (Challenges::current == challenge) Challenges::current = nullptr;
    delete static_cast<Challenge*>(challenge);
}

// The current challenge's mark in the player's current season (row the
// circuit, column the challenge); null outside the table or without one.
Season* PlayerSeason() {
    // With no active profile the index is -1, which the range test below turns into null.
    const i32 player = PlayerProfiles::activeCount > 0 ? PlayerProfiles::active[0] : -1;
    if (player < 0 || player >= PlayerProfiles::kCount) return nullptr;
    ProfileRecord& record = PlayerProfiles::Get(player).record;
    if (record.currentSeason < 0 || record.currentSeason >= i32(ProfileLayout::kSeasonCount)) return nullptr;
    return &record.seasons[record.currentSeason];
}

// season is written in any case and may be null when the result is; a mark that is not null
// guarantees a season too.
u8* DoneMark(Season** season) {
    *season = PlayerSeason();
    const i32 row = i32(GameSettings::track.Get()), column = GameSettings::challengeNumber.Get();
    if (!*season || row < 0 || row >= i32(Season::kCircuits) || column < 0 || column >= Challenges::kPerGroup) {
        return nullptr;
    }
    return &(*season)->challengesDone[row][column];
}

// The hook is looked up when the challenge ends, not when the action is added, so it may be
// installed after Load; without one no screen is shown.
void ShowPassed(u32) {
    if (Challenges::showPassed) Challenges::showPassed();
}
void ShowFailed(u32) {
    if (Challenges::showFailed) Challenges::showFailed();
}


}  // namespace challenge_run

namespace Challenges {

Challenge* current = nullptr;
void (*readBikes)(Challenge& challenge) = challenge_run::ReadRaceBikes;
// Silent until the sound installs its player (sound/sound_hooks.cpp).
void (*playCue)(u32 sample) = [](u32) {};
void (*showPassed)() = nullptr;
void (*showFailed)() = nullptr;

bool IsActive() { return current && GameSettings::mode.Get() == GameSettings::kModeTraining; }

// The settings of the challenge must be in place by now, since CreateRequirements reads them to
// choose the requirements and to fix the time limit.
void Load() {
    if (GameSettings::mode.Get() != GameSettings::kModeTraining) return;
    const i32 track = i32(GameSettings::track.Get()), number = GameSettings::challengeNumber.Get();
    const ChallengeEntry* entry = CurrentEntry(track, number);
    const CircuitRow* circuit = CircuitTable::Row(track);
    if (!entry || !circuit) {
        Log::Printf("Challenge: circuit %d has no challenge %d\n", int(track), int(number));
        return;
    }
    ChallengeArrows::LoadTextures();
    auto* c = new Challenge;
    // The number counts from 0 but the name from 1: number 0 gives "<circuit>_1".
    std::snprintf(c->name, sizeof c->name, "%s_%d", circuit->identifier, int(number + 1));
    char folder[96];
    std::snprintf(folder, sizeof folder, "challenges/%s/", entry->identifier);
    Log::Printf("Challenge: %s from \"%s\"\n", c->name, folder);
    c->CreateRequirements(folder);
    c->onFail.Add(challenge_run::ShowFailed, Challenge::kScreenArgument);
    c->onSuccess.Add(challenge_run::ShowPassed, Challenge::kScreenArgument);
    current = c;
    // The placed objects were loaded before and cleared their hooks.
    if (!Instances::AddHook(ObjectHook, nullptr)) Log::Printf("Challenge: no room for the object hook\n");
    // The bikes are read before the reset, so the requirements never start from an unfilled bike
    // list.
    readBikes(*c);
    c->Reset();
    // From here the race's memory frees the challenge. If the callback is refused nothing else
    // would, so it is deleted here; the object hook may stay installed, as IsActive stops it once
    // current is null.
    if (!Mem::MainContext().AddReleaseCallback(challenge_run::Release, c)) {
        current = nullptr;
        delete c;
    }
}

void Restart() {
    if (IsActive()) current->Reset();
}

// The bikes are read first, so all requirements of a step judge the same fresh state.
void Tick() {
    if (!IsActive()) return;
    readBikes(*current);
    current->Tick();
}

void Draw(const TrackView& view) {
    if (IsActive()) current->Draw(view);
}

u32 GetStateFlags() { return current ? current->flags : 0; }
TextId GetReason() { return current ? current->reason : Text::kNoText; }
// The score is the seconds left on the countdown, and 0 without one.
f32 GetInstanceScore() { return current && current->countdown ? current->countdown->remaining : 0.0f; }
// Tells whether the grace period after an object hit is running; it is not a time.
bool GetTimerValue() { return current && current->objectHit && current->objectHit->InGrace(); }
f32 GetClockRate() { return current && current->countdown ? current->countdown->rate : 1.0f; }
// The listener is held by the current countdown and goes with it, so it has to be added again
// after each Load; before that the result is false.
bool AddPenaltyListener(void (*listener)(f32 seconds)) {
    return current && current->countdown && current->countdown->AddListener(listener);
}

// Must run before MarkPassed: it reads the old mark to decide whether this pass is a gain (1) or a
// repeat (0), and after MarkPassed it would find a repeat every time.
void NotePassedBefore() {
    Season* season = nullptr;
    if (const u8* done = challenge_run::DoneMark(&season)) season->latestGain = *done ? 0 : 1;
}

// Sets the mark only; latestGain is logged as NotePassedBefore left it.
void MarkPassed() {
    Season* season = nullptr;
    u8* done = challenge_run::DoneMark(&season);
    if (!done) return;
    *done = 1;
    Log::Printf("Challenge: circuit %d challenge %d marked done, latest gain %d\n", int(GameSettings::track.Get()),
                int(GameSettings::challengeNumber.Get()), int(season->latestGain));
}

void ObjectHit(bool playerBike) {
    if (IsActive() && current->objectHit) current->objectHit->Hit(playerBike);
}

// The player's bike counts as hit when its body is on either side of the contact. The test for a
// null body matters, as null could otherwise match an empty side.
void ObjectHook(Contact* contact, void*) {
    const Bike* player = Bikes::count > 0 ? Bikes::table[0] : nullptr;
    const RigidBody* body = player ? player->body : nullptr;
    ObjectHit(body && contact && (contact->owner == body || contact->other == body));
}

}  // namespace Challenges
