// One bike's arcade record through a race step: the clock, falls, stunts,
// banking, the lap bonus and the finish.
#include "race/state/arcade_rules.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/shell/game_flags.h"
#include "core/tweak/tweak_kinds.h"
#include "physics/physics_host.h"
#include "race/state/arcade_scores.h"
#include "race/state/arcade_vars.h"
#include "race/state/game_settings.h"
#include "race/state/lap_timer.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "sound/sample_ids.h"
#include "sound/sound.h"

// One listener serves every bike; Report passes it the bike so that it can tell them apart.
ArcadeRules::Listener ArcadeRules::listener = nullptr;

const char* ArcadeEventName(ArcadeEvent event) {
    switch (event) {
        case ArcadeEvent::kBank: return "bank";
        case ArcadeEvent::kForfeit: return "forfeit";
        case ArcadeEvent::kLapBonus: return "lap bonus";
        case ArcadeEvent::kTimeUp: return "time up";
        case ArcadeEvent::kPositionBonus: return "position bonus";
    }
    return "?";
}

namespace arcade_step {

bool LocalsFinished() { return (Game::flags & Game::kFlagLocalsFinished) != 0; }

void SoundCue(u32 id) { Sound::PlaySample(id, nullptr, 1.0f, 1.0f, 0.0f, Sound::kMixCentred, nullptr, nullptr, 1); }

}  // namespace arcade_step

// The rules play their cues through this pointer, so another function can take the place of the
// sound call.
void (*ArcadeRules::playCue)(u32 sampleId) = arcade_step::SoundCue;

// Starts the record afresh. With lastEnded at -1 the first stunt cannot continue a combo, with
// lastPosition at -1 the first step cannot count as an overtake, and taking lastSection from the
// lap timer keeps the first step from looking like a section change.
void ArcadeRules::Reset() {
    const f32 factor = Factor();
    cleanBonus = i32(f32(ArcadeScores::Score(ArcadeScores::kCleanSection)) * factor);
    overtakeValue = i32(f32(ArcadeScores::Score(ArcadeScores::kOvertake)) * factor);
    lastEnded = -1;
    combo = 0;
    for (i32 s = 0; s < kSlots; ++s) {
        active[s] = 0;
        countdown[s] = 0;
        pending[s] = 0.0f;
        banked[s] = 0;
        lost[s] = 0;
    }
    total = 0;
    clean = 1;
    lastSection = bike && bike->lapTimer ? bike->lapTimer->section : 0;
    lastPosition = -1;
    lastLap = 0;
    airFrames = 0;
    cleanDone = 0;
    victim = nullptr;
    killHold = 0;
}

void ArcadeRules::Report(ArcadeEvent event, i32 slot, i32 points) {
    if (display) display->Note(event, slot, points);
    if (listener) listener(bike, event, slot, points);
}

// Only remembers a candidate: DetectStunts counts the kill if the victim shows its crash before
// killHold, lowered at the start of each Update, runs out. A bike that already shows a crash is
// ignored, so an old crash earns nothing.
void ArcadeRules::NoteCrash(Bike* victimBike) {
    if (!victimBike || ShowsCrash(victimBike)) return;
    victim = victimBike;
    killHold = kKillHold;
}

void ArcadeRules::AddPositionBonus(i32 place) {
    if (place < 0 || place >= ArcadeVars::kPlaces || TimeIsUp()) {
        banked[kPlace] = 0;
        return;
    }
    // The place bonus is a percentage of the finish score: 50 with a score of 1000 and a factor of
    // 1 gives about 500 points.
    const f32 bonus = Factor() * f32(ArcadeVars::placeBonus[place].Get()) *
                      f32(ArcadeScores::Score(ArcadeScores::kFinishPosition)) * 0.01f;
    const i32 points = ArcadeScores::Truncate(bonus);
    banked[kPlace] += points;
    total += points;
    if (points != 0) Report(ArcadeEvent::kPositionBonus, kPlace, points);
}

// Every pending stunt (not the time-up flag) is lost to a fall.
void ArcadeRules::Forfeit() {
    // Slots with nothing pending are skipped, so a fall lasting many steps reports each loss once.
    for (i32 s = 0; s < kTimeUp; ++s) {
        if (pending[s] <= 0.0f) continue;
        const i32 points = ArcadeScores::Truncate(pending[s]);
        if (display) display->Update(s, points);
        lost[s] += points;
        Report(ArcadeEvent::kForfeit, s, points);
        pending[s] = 0.0f;
        countdown[s] = 0;
    }
    overtakeValue = i32(f32(ArcadeScores::Score(ArcadeScores::kOvertake)) * Factor());
    // The flag stays 0 until DetectStunts sees the next section change, so a fall spoils the whole
    // section.
    if (!ArcadeVars::forceAlwaysClean.Get()) clean = 0;
}

// A slot's pending points leave it: banked unless the time is up.
void ArcadeRules::Bank(i32 slot) {
    const i32 points = ArcadeScores::Truncate(pending[slot]);
    if (display) display->Remove(slot, points);
    // Once the time is up the pending points are dropped without being banked or reported.
    if (slot != kTimeUp && !TimeIsUp()) {
        banked[slot] += points;
        total += points;
        Report(ArcadeEvent::kBank, slot, points);
        if (slot == kClean) {
            // Each clean section banked makes the next one worth more, until a fall takes the
            // bonus back to its base value in Update.
            cleanBonus += i32(f32(ArcadeScores::Score(ArcadeScores::kCleanSectionAccumulate)) * Factor());
        }
    }
    // The time-up slot holds a flag and not points, so it survives here; LapBonus or Reset clears
    // it.
    if (slot != kTimeUp) pending[slot] = 0.0f;
}

void ArcadeRules::DetectStunts(const ArcadeView& view) {
    airFrames = view.airborne ? airFrames + 1 : 0;
    const std::pair<i32, bool> started[] = {{kWheelie, view.wheelie},       {kEndo, view.endo},
                                            {kPowerslide, view.powerslide}, {kBurnout, view.burnout},
                                            {kJump, airFrames >= kJumpFrames}};
    for (const auto& [slot, holds] : started) {
        if (holds && !active[slot]) {
            // Repeating the stunt that ended last raises the combo, another one resets it: three
            // wheelies in a row give 0, 1, 2, and an endo after them gives 0.
            combo = lastEnded == slot ? combo + 1 : 0;
            active[slot] = 1;
        } else if (!holds && active[slot]) {
            lastEnded = slot;
            active[slot] = 0;
        }
    }
    if (view.section != lastSection) {
        // A clean section is active for the one step in which the section changes; the flag is
        // then set again for the section just entered.
        active[kClean] = view.finished ? 0 : clean;
        clean = 1;
    } else {
        active[kClean] = 0;
    }
    // A smaller position number than in the step before means a place was gained.
    active[kOvertake] = lastPosition != -1 && lastPosition > view.position ? 1 : 0;
    active[kKill] = 0;
    if (victim && killHold >= 1 && ShowsCrash(victim)) {
        active[kKill] = 1;
        // Closes the window so that one crash counts as one kill.
        killHold = 0;
    }
}

void ArcadeRules::EarnAndBank(const ArcadeView& view) {
    const bool earning = !arcade_step::LocalsFinished() && !view.finished;
    for (i32 s = 0; s < kSlots; ++s) {
        if (!active[s]) {
            // Points wait until the slot has been inactive for the whole countdown. With a time
            // between bonuses of 3, three inactive steps count down to 0 and the fourth banks; if
            // the stunt starts again before that, it adds to the same pending sum.
            if (countdown[s] < 1 && pending[s] > 0.0f) {
                Bank(s);
            } else if (countdown[s] >= 1) {
                countdown[s] -= 1;
            }
            continue;
        }
        countdown[s] = ArcadeVars::timeBetweenBonus.Get();
        if (!earning) continue;
        const i32 shownBefore = ArcadeScores::Truncate(pending[s]);
        if (s == kClean) {
            pending[s] += f32(cleanBonus);
        } else if (s == kOvertake) {
            pending[s] += f32(overtakeValue);
            // Overtakes grow in value until Forfeit resets them: with a base of 100 and a factor
            // of 1, three of them earn 100, 200 and 300.
            overtakeValue += ArcadeScores::Score(ArcadeScores::kOvertake);
        } else {
            pending[s] += ArcadeScores::PerFrame(s);
        }
        const i32 shown = ArcadeScores::Truncate(pending[s]);
        // The display is told only when the whole number of points changes, as a step may add less
        // than one point.
        if (display && shown != shownBefore && shown > 0) display->Add(s, shown);
    }
}

// A new lap reached first by a player puts time on the clock.
void ArcadeRules::LapBonus(const ArcadeView& view) {
    // While the time is up on a shown arcade clock the lap counts one less:
    // no lap earns the bonus any more.
    const bool lapHeldBack = TimeIsUp() && display && GameSettings::mode.Get() == GameSettings::kModeArcade;
    // highestBonusLap is shared by all bikes, so only the first player to reach a lap gets past
    // this test. Lap 1 earns nothing.
    if (view.lap == lastLap || view.lap <= 1 || view.lap <= ArcadeScores::highestBonusLap || !view.player ||
        lapHeldBack) {
        return;
    }
    ArcadeScores::highestBonusLap = view.lap;
    if (display && !arcade_step::LocalsFinished()) ArcadeRules::playCue(kSampleTimePass);
    if (GameSettings::scoringMode.Get() != GameSettings::kScoreStunt) return;
    // The bonus is turned from seconds into frames at 60 a second: 30 becomes 1800, or 900 with
    // turbo on. The sum is 64 bits wide so that it can be clamped instead of overflowing.
    i64 added = i64(TimeBonus(i32(GameSettings::track.Get()))) * 60;
    if (PhysicsHost::switches.turbo && PhysicsHost::switches.turbo()) added /= 2;
    LapTimer* timer = bike ? bike->lapTimer : nullptr;
    if (timer) {
        // After the time has run out, the bonus counts from the current frame; counted from the
        // old end, part of it would already be spent.
        const i64 from = TimeIsUp() ? i64(RaceClock::frame) : i64(timer->endFrame);
        timer->endFrame = i32(std::clamp<i64>(from + added, INT32_MIN, INT32_MAX));
    }
    pending[kTimeUp] = 0.0f;
    Report(ArcadeEvent::kLapBonus, kTimeUp, i32(std::clamp<i64>(added, INT32_MIN, INT32_MAX)));
}

void ArcadeRules::Finish(const ArcadeView& view) {
    // Finish runs on every step after the finish, so a place bonus already banked must not be
    // added again.
    if (banked[kPlace] == 0) AddPositionBonus(view.position);
    // Stunts still pending are banked at once, without waiting for their countdown.
    for (i32 s = 0; s < kTimeUp; ++s) {
        if (pending[s] > 0.0f) Bank(s);
    }
    // The last clean bonus is paid once, and only after the countdown of an earlier clean section
    // has run out, which may take further steps.
    if (cleanDone || countdown[kClean] != 0 || TimeIsUp()) return;
    banked[kClean] += cleanBonus;
    total += cleanBonus;
    if (display) display->Remove(kClean, cleanBonus);
    Report(ArcadeEvent::kBank, kClean, cleanBonus);
    cleanDone = 1;
}

void ArcadeRules::Update(const ArcadeView& view) {
    killHold -= 1;
    const i32 frame = RaceClock::frame;
    // A bike without a lap timer has no time limit.
    const i32 limit = bike && bike->lapTimer ? bike->lapTimer->endFrame : INT32_MAX;
    // The frame that reaches the limit only raises the time-up flag; the bike counts as down from
    // the next one. With a limit of 600, the flag is set at frame 600 and Forfeit runs from 601.
    const bool down = view.down || (limit < frame && !view.finished);
    if (!TimeIsUp() && limit <= frame && !view.finished) {
        pending[kTimeUp] = 1.0f;
        // Running out of time wipes all points banked so far, and the total with them.
        for (i32& b : banked) b = 0;
        banked[kTimeUp] = 1;
        if (display) display->Add(kTimeUp, 1);
        total = 0;
        Report(ArcadeEvent::kTimeUp, kTimeUp, 1);
        // The out-of-time cue sounds once, as the time runs out: started
        // afresh every step while the time stays up, it would restart sixty
        // times a second into a buzz and take a voice each time.
        if (display && GameSettings::mode.Get() == GameSettings::kModeArcade) {
            ArcadeRules::playCue(kSampleTimeFail);
        }
    }
    if (view.frozen || down) {
        Forfeit();
    } else {
        DetectStunts(view);
        EarnAndBank(view);
    }
    if (!clean) {
        // The display gets the accumulated bonus before it drops back to the base value.
        if (display) display->Update(kClean, cleanBonus);
        cleanBonus = i32(f32(ArcadeScores::Score(ArcadeScores::kCleanSection)) * Factor());
    } else if (countdown[kClean] == 0 && display && !arcade_step::LocalsFinished() && !view.finished) {
        display->Add(kClean, cleanBonus);
    }
    LapBonus(view);
    if (view.finished) Finish(view);
    // Stored last, because DetectStunts and LapBonus compare against the step before. This also
    // happens while the bike is down, so a section change during a fall goes unseen.
    lastSection = view.section;
    lastPosition = view.position;
    lastLap = view.lap;
    if (bike) bike->arcadeScore = total;
}
