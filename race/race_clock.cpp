/*
 * Steps the race's frame count and leads the race through its start phases into racing and the
 * finish phases. Reset unsets the clock and enters the first start phase that is switched on. Each
 * Tick advances the frame, catches up with a peer that is ahead, then either ends a timed phase
 * through NextStartPhase or derives the finish phase from the bikes. RequestPhase only notes the
 * wanted phase and sets an end; NextStartPhase takes it up.
 */
#include "race/state/race_clock.h"

#include <algorithm>

#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "race/race_net.h"
#include "race/state/entrant.h"
#include "race/state/logo_wipe.h"
#include "race/state/game_settings.h"
#include "racers/bike.h"
#include "racers/bikes.h"

namespace RaceClock {

i32 frame = kUnset;
i32 remoteFrame = kUnset;
i32 jumpedFrames = 0;
i32 phase = 0;
i32 phaseFrame = kUnset;
i32 requestedPhase = 0;
bool timed = false;
// Read only while timed is set.
i32 endFrame = 0;
bool wipePending = false;
// Set as the lights phase begins and kept through the race until Reset.
bool fromLights = false;

namespace race_clock {

// Frames count on past the ends of the range rather than overflow.
i32 Add(i32 value, i32 n) { return i32(u32(value) + u32(n)); }
// How far b lies ahead of a.
i64 Ahead(i32 a, i32 b) { return i64(b) - i64(a); }

bool SwitchedOn(i32 p) {
    switch (p) {
    case kDemoLap: return GameSettings::phaseDemoLap.Get();
    // A network race holds on its grid for the waiting screen.
    case kStartingGrid:
        return GameSettings::phaseStartingGrid.Get() || (RaceNet::SessionActive() &&
                                                          (GameSettings::mode.Get() == GameSettings::kModeLan ||
                                                           GameSettings::mode.Get() == GameSettings::kModeLive));
    case kUmbrellaGirls: return GameSettings::phaseUmbrellaGirls.Get();
    case kSpinCamera: return GameSettings::phaseSpinCamera.Get();
    case kStartingLights: return GameSettings::phaseStartingLights.Get();
    default: return true;
    }
}

// Repeated calls for the phase already running return early, so phaseFrame keeps the frame it
// began at although Tick calls this every racing step.
void Began(i32 p) {
    if (p == phase && phaseFrame != kUnset) return;
    phase = p;
    phaseFrame = frame;
    // Before the lights the frame counts up from the unset value: the
    // frames since the start began say when.
    if (CountsRaceFrames()) {
        Log::Printf("Race: phase %d at frame %d\n", int(phase), int(frame));
    } else {
        Log::Printf("Race: phase %d at start frame %u\n", int(phase), unsigned(StartFrame(frame)));
    }
}

// The peer's frame, when there is one worth following.
bool BelievedRemote(i32* remote) {
    if (remoteFrame == kUnset) return false;
    const i64 lead = Ahead(frame, remoteFrame);
    // A peer too far ahead is ignored altogether rather than followed.
    if (lead > kFarthestRemoteLead) return false;
    *remote = remoteFrame;
    return true;
}

}  // namespace race_clock

void Reset() {
    frame = remoteFrame = kUnset;
    jumpedFrames = 0;
    requestedPhase = 0;
    phase = 0;
    fromLights = false;
    NextStartPhase();
}

void NextStartPhase() {
    // A requested phase passes through the same skipping as the next in turn: if it is switched
    // off, the first later one that is on is entered, or racing when none is left.
    i32 next = requestedPhase != 0 ? requestedPhase : phase + 1;
    while (next >= kDemoLap && next <= kStartingLights && !race_clock::SwitchedOn(next)) ++next;
    requestedPhase = 0;
    switch (next) {
    case kDemoLap:
        timed = false;
        endFrame = 0;
        wipePending = false;
        break;
    case kStartingGrid:
        timed = GameSettings::mode.Get() == GameSettings::kModeDemo;
        endFrame = timed ? race_clock::Add(frame, kTimedPhaseFrames) : 0;
        wipePending = false;
        break;
    case kUmbrellaGirls:
    case kSpinCamera:
        timed = true;
        endFrame = race_clock::Add(frame, kTimedPhaseFrames);
        wipePending = true;
        break;
    case kStartingLights:
        timed = true;
        // The lights count up from a negative frame, so the tick that reaches frame 0 ends them
        // and starts the race.
        endFrame = 0;
        wipePending = false;
        frame = -kLightsFrames;
        fromLights = true;
        break;
    default:
        timed = false;
        // When the lights were skipped the frame is still negative, and racing starts at 0.
        if (frame < 0) frame = 0;
        break;
    }
    // Without this, entering the same phase again would keep its old starting frame.
    phaseFrame = kUnset;
    race_clock::Began(next);
}

void RequestPhase(i32 n) {
    requestedPhase = n;
    const i32 wipe = LogoWipe::Length();
    // An end already this close stands; only the phase that follows changes. Otherwise, with a
    // wipe of 30 at frame 100, the end becomes 129: the wipe starts at 101.
    if (timed && race_clock::Ahead(frame, endFrame) <= wipe - 1) return;
    timed = true;
    wipePending = true;
    endFrame = race_clock::Add(frame, wipe - 1);
}

i32 FinishPhase() {
    i32 bikes = 0, finished = 0;
    bool localRacing = false, remoteRacing = false;
    for (i32 i = 0; i < Bikes::count; ++i) {
        const Bike* b = Bikes::table[i];
        if (!b) continue;
        ++bikes;
        if (Bike::IsPastLapLimit(b)) {
            ++finished;
            continue;
        }
        const i32 kind = b->entrant ? b->entrant->kind : kEntrantEmpty;
        if (kind == kEntrantLocalPlayer) localRacing = true;
        if (kind == kEntrantRemoteHuman) remoteRacing = true;
    }
    // With no bikes at all both counts are 0, which reads as all finished.
    if (finished == bikes) return kAllFinished;
    if (finished == 0) return kRacing;
    if (localRacing) return kSomeFinished;
    return remoteRacing ? kLocalsFinished : kHumansFinished;
}

void Tick() {
    namespace rc = race_clock;
    frame = rc::Add(frame, 1);
    i32 remote = 0;
    if (rc::BelievedRemote(&remote)) {
        const i32 stepped = frame;
        // Two frames a tick while a peer is more than three ahead; frame 0
        // is never passed over this way.
        if (rc::Ahead(frame, remote) > 2 && frame != 0) frame = rc::Add(frame, 1);
        if (rc::Ahead(frame, remote) > kJumpLead) {
            // A jump from before the start to a peer past it stops at 0: from -40 with the peer at
            // 12 the frame becomes 0, so the start is not passed over.
            frame = frame <= 0 && remote > 0 ? 0 : remote;
            if (frame > 0)
                Log::Printf("Race: the clock jumped %d frames to frame %d\n", int(frame - stepped), int(frame));
            // The race's own frames (from 0 on) that a stall cost: jumped
            // over, not ridden.
            if (frame > stepped && stepped >= 0)
                jumpedFrames = i32(std::min<i64>(i64(jumpedFrames) + (i64(frame) - stepped), INT32_MAX));
        }
    }
    if (timed) {
        const i32 wipe = LogoWipe::Length();
        if (wipePending && rc::Ahead(rc::Add(endFrame, -wipe), frame) > 0) {
            LogoWipe::Start(&LogoWipe::global);
            wipePending = false;
        }
        // Tested as at or past the end, since a jump can overshoot the exact frame.
        if (rc::Ahead(endFrame, frame) >= 0) NextStartPhase();
        return;
    }
    // An untimed demo lap or grid lies outside this range, so finished bikes cannot replace it.
    if (phase >= kRacing && phase <= kAllFinished) race_clock::Began(FinishPhase());
}

}  // namespace RaceClock
