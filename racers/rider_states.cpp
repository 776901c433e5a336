// The state functions of the rows other than riding and falling: starts
// and stops on the grid, throttle blips, reversing, one-shot actions,
// looks, the neutral poses after the finish and donuts.
#include <algorithm>
#include <cmath>

#include "core/tweak/tweak_kinds.h"
#include "race/state/entrant.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/rider.h"
#include "racers/rider_pose.h"
#include "racers/rider_tweaks.h"
#include "track/spline.h"

namespace {

// A rider without a bike or entrant counts as a local player.
bool StatesIsComputer(const Rider* r) {
    const i32 kind = r->bike && r->bike->entrant ? r->bike->entrant->kind : kEntrantLocalPlayer;
    return kind == kEntrantComputer || kind == kEntrantComputerNoCrash;
}

// The sharper of the racing line's turns at the bike and a little ahead.
f32 StatesTurnAhead(const Rider* r) {
    // Without a bike or a racing line the way ahead counts as straight, which leaves NeutralState
    // free to continue its poses.
    if (!r->bike || Spline::count <= 0 || !Spline::curvature) return 0.0f;
    const i32 at = r->bike->splinePos.segment;
    if (at < 0 || at >= Spline::count) return 0.0f;
    // Wraps round the lap: at segment 95 of 100 with a look-ahead of 10, the second sample is
    // segment 5.
    const i32 ahead = (at + RiderTweaks::endRaceLookAhead.Get()) % Spline::count;
    return std::max(Spline::curvature[at], Spline::curvature[ahead]);
}

void StatesIntoNeutral(Rider* r, u8 checks, u8 evaluate) {
    r->PlayActionAnim(
        RiderAnims::kIntoNeutral | (RiderPoseOps::Half(r->in.tilt) < 0.2f ? RiderAnims::kHigh : RiderAnims::kLow), -1,
        -1, checks, evaluate, false);
}

// Values other than 1 and 2, including 0 for no reaction, fall back to the neutral row.
u32 StatesByPending(u32 pending) {
    return pending == 1 ? RiderAnims::kCelebrate : pending == 2 ? RiderAnims::kLosing : RiderAnims::kNeutral;
}

void StatesFinish(Rider* r, u8 evaluate) {
    if (evaluate) r->MoveBody();
}

}  // namespace

// poseFrame runs through the start clip in both directions: frame 0 is the wait, counting up pulls
// away, counting down goes back, and reaching the last frame hands over to riding. firstStep is
// set on each call so that the next state jumps to its frames instead of easing from old ones.
void Rider::StartingState(Rider* r, u8 checks, u8 evaluate) {
    r->firstStep = 1;
    const RiderInputs& in = r->in;
    const u32 foot = RiderPoseOps::Foot(r);
    if (checks) {
        if (r->FallCheck() || r->AltDonutCheck() || r->DonutCheck()) return;
        // In this phase a rider not driven by the computer goes over to the throttle hold, which
        // follows the real throttle. A computer rider stays here and looks round about once in 500
        // steps.
        if (RaceClock::phase == 5) {
            if (!StatesIsComputer(r)) {
                r->PlayPoseAnim(RiderAnims::kThrottleHold | foot, 0, evaluate);
                return;
            }
            if (r->NextRandom() % 500 == 0) {
                r->PlayActionAnim(RiderAnims::kStartLook | foot, -1, -1, 0, evaluate, true);
                return;
            }
        }
        if (r->ReverseCheck()) return;
    }
    // The new row runs in this same call, so the step still gets a pose. A clip whose last frame
    // is zero or less also leaves here straight away.
    if (i32(r->poseFrame) >= RiderPoseOps::LastFrame(r->row)) {
        r->row = RiderPoseOps::PoseRow(RiderPoseOps::kExtreme);
        r->blendIn = 1;
        r->RunState(checks, evaluate);
        return;
    }
    RiderPoseOps::MergePose(r, r->row, r->poseFrame, RiderPoseOps::ClipWeight(r, 0.7f), false);
    const f32 startVel = RiderTweaks::startVel.Get();
    if (r->poseFrame == 0) {
        // Waits at frame 0 until go is set and there is either throttle of 31 or more or enough
        // speed.
        if (!in.go || (in.throttle < 31 && in.speed <= startVel)) {
            // One draw serves both idle actions, giving each a chance of 1 in 50. The second is
            // allowed only before phase 5.
            const u32 draw = r->NextRandom() % 50;
            if (draw == 0) {
                r->PlayActionAnim(RiderAnims::kThrottleStart | foot, -1, -1, 0, evaluate, true);
                return;
            }
            if (draw == 1 && RaceClock::phase < 5) {
                r->PlayActionAnim(RiderAnims::kNeutralStopping | foot, -1, -1, 0, evaluate, true);
                return;
            }
        } else {
            ++r->poseFrame;
        }
    } else if (!in.go || in.brake > 30 || in.speed < RiderTweaks::stopVel.Get()) {
        // Braking or losing speed plays the start backwards. The frame is at least 1 in this
        // branch, so the unsigned count cannot wrap.
        --r->poseFrame;
    } else {
        ++r->poseFrame;
    }
    StatesFinish(r, evaluate);
}

void Rider::StopState(Rider* r, u8 checks, u8 evaluate) {
    if (checks && (r->FallCheck() || r->AltDonutCheck() || r->DonutCheck() || r->ReverseCheck())) return;
    // Frames up to the last but one are merged and then counted. After them the row's successor
    // takes over in the same call, or riding if it has none, and the frame restarts at 0 because
    // it was this clip's counter.
    if (i32(r->poseFrame) < RiderPoseOps::LastFrame(r->row) - 1) {
        RiderPoseOps::MergePose(r, r->row, r->poseFrame, RiderPoseOps::ClipWeight(r, 0.7f), false);
        ++r->poseFrame;
        StatesFinish(r, evaluate);
        return;
    }
    r->row = r->row->next ? r->row->next : RiderPoseOps::PoseRow(RiderPoseOps::kExtreme);
    r->blendIn = 1;
    r->poseFrame = 0;
    r->RunState(checks, evaluate);
}

// Pulling away cuts the throttle blip short. Otherwise the clip plays out, and the rider then goes
// back to the start pose with a chance of 1 in 10 each step, so the pause after a blip varies.
void Rider::ThrottleStartState(Rider* r, u8 checks, u8 evaluate) {
    const RiderInputs& in = r->in;
    const u32 foot = RiderPoseOps::Foot(r);
    if (checks && (r->FallCheck() || r->ReverseCheck())) return;
    if (in.go && (in.throttle > 30 || in.speed > RiderTweaks::startVel.Get())) {
        r->blendIn = 1;
        r->PlayPoseAnim(RiderAnims::kStarting | foot, 0, evaluate);
        return;
    }
    if (!RiderPoseOps::PlayNext(r, RiderPoseOps::ClipWeight(r, 0.5f), false)) {
        if (r->NextRandom() % 10 == 0) {
            r->PlayPoseAnim(RiderAnims::kStarting | foot, 0, evaluate);
            return;
        }
    }
    StatesFinish(r, evaluate);
}

void Rider::ThrottleHoldState(Rider* r, u8 checks, u8 evaluate) {
    (void)checks;
    // The hold ends by the race clock and not by the throttle; the start row then decides whether
    // the rider pulls away.
    if (RaceClock::frame > 0) {
        r->blendIn = 1;
        r->PlayPoseAnim(RiderAnims::kStarting | RiderPoseOps::Foot(r), 0, evaluate);
        return;
    }
    // The throttle picks the frame, which then moves one a step: 128 of 255 with last frame 20
    // wants frame 10. Coming from StartingState, firstStep is set, so the first call goes there
    // directly.
    const u32 wanted = u32(f32(r->in.throttle) / 255.0f * f32(std::max(RiderPoseOps::LastFrame(r->row), 0)));
    if (r->firstStep) {
        r->poseFrame = wanted;
        r->firstStep = 0;
    } else if (r->poseFrame < wanted) {
        ++r->poseFrame;
    } else if (r->poseFrame > wanted) {
        --r->poseFrame;
    }
    RiderPoseOps::MergePose(r, r->row, r->poseFrame, 0.9f, false);
    StatesFinish(r, evaluate);
}

void Rider::NeutralStartState(Rider* r, u8 checks, u8 evaluate) {
    const u32 category = r->row->Category();
    if (checks) {
        if (r->FallCheck()) return;
        // Throttle ends the grid idle only once the clock has reached frame 0; before that it
        // takes effect when the clip runs out.
        if (category == RiderAnims::kOnGrid && RaceClock::frame >= 0 && r->in.throttle != 0) {
            r->blendIn = 1;
            r->PlayActionAnim(RiderAnims::kNeutralStarting | RiderAnims::kBothFeet | RiderAnims::kOneFoot, -1, -1, 0,
                              evaluate, true);
            return;
        }
    }
    // A finished clip leads one of three ways. The starting clip goes on to the start pose; an
    // idle clip repeats on the grid while throttle is 40 or less, the phase is below 5 and a 1 in
    // 10 draw does not come up; otherwise the starting clip begins.
    if (!RiderPoseOps::PlayNext(r, RiderPoseOps::ClipWeight(r, 0.5f), false)) {
        if (category == RiderAnims::kNeutralStarting) {
            r->PlayPoseAnim(RiderAnims::kStarting | RiderPoseOps::Foot(r), 0, evaluate);
        } else if (r->in.throttle <= 40 && r->NextRandom() % 10 != 0 && RaceClock::phase < 5) {
            r->PlayActionAnim(RiderAnims::kOnGrid, -1, -1, 0, evaluate, false);
        } else {
            r->PlayActionAnim(RiderAnims::kNeutralStarting | RiderAnims::kBothFeet | RiderAnims::kOneFoot, -1, -1, 0,
                              evaluate, false);
        }
        return;
    }
    StatesFinish(r, evaluate);
}

// Makes no fall check of its own and lasts exactly as long as ReverseTest holds.
void Rider::ReverseState(Rider* r, u8 checks, u8 evaluate) {
    if (!r->ReverseTest()) {
        r->blendIn = 1;
        r->PlayPoseAnim(RiderAnims::kStartingPose, 0, evaluate);
        return;
    }
    // Binding the same clip again when it runs out makes the reversing movement loop.
    if (!RiderPoseOps::PlayNext(r, r->snapPose ? 1.0f : 0.4f, false)) r->player.BindClip(r->row->clip);
    if (checks) r->MoveBody();
}

// Plays one clip, mirrored by blendMode, so whoever starts a sided action has to set blendMode as
// well.
void Rider::ActionState(Rider* r, u8 checks, u8 evaluate) {
    if (checks && (r->FallCheck() || r->AltDonutCheck() || r->DonutCheck())) return;
    if (RiderPoseOps::PlayNext(r, RiderPoseOps::ClipWeight(r, 0.5f), r->blendMode)) {
        StatesFinish(r, evaluate);
        return;
    }
    const RiderAnim* done = r->row;
    // With no successor the rider goes back to riding, but the riding state first runs at the next
    // step.
    if (!done->next) {
        r->row = RiderPoseOps::PoseRow(RiderPoseOps::kExtreme);
        return;
    }
    r->SetRow(done->next);
    // A row that names itself as successor loops. Returning here matters, as running it again
    // would skip the wait for the next step.
    if (done->next == done) return;
    r->blendIn = 1;
    r->firstStep = 1;
    r->RunState(checks, evaluate);
}

void Rider::LookState(Rider* r, u8 checks, u8 evaluate) {
    // LookBackUpdate has to run here too: it counts the look's timer down and starts the finishing
    // clip. Without it the look would be held for good.
    if (checks && (r->FallCheck() || r->AltDonutCheck() || r->DonutCheck() || r->LookBackUpdate())) return;
    if (!RiderPoseOps::PlayNext(r, RiderPoseOps::ClipWeight(r, 0.5f), r->lookSide)) {
        // The held look is played again each time it runs out, with the modifiers of the current
        // row so the height does not change.
        r->PlayActionAnim(RiderAnims::kLooking | r->row->Modifiers(), -1, -1, checks, evaluate, false);
        r->blendMode = r->lookSide;
        return;
    }
    StatesFinish(r, evaluate);
}

void Rider::NeutralLookState(Rider* r, u8 checks, u8 evaluate) {
    if (checks && (r->FallCheck() || r->AltDonutCheck() || r->DonutCheck())) return;
    if (!RiderPoseOps::PlayNext(r, RiderPoseOps::ClipWeight(r, 0.5f), r->blendMode)) {
        // The look round is over, and the reaction stored by PlayFinishKind now plays.
        r->PlayActionAnim(StatesByPending(r->pendingAction), -1, -1, checks, evaluate, false);
        return;
    }
    StatesFinish(r, evaluate);
}

void Rider::NeutralState(Rider* r, u8 checks, u8 evaluate) {
    if (checks && (r->FallCheck() || r->AltDonutCheck() || r->DonutCheck() || r->StopCheck())) return;
    if (RiderPoseOps::PlayNext(r, RiderPoseOps::ClipWeight(r, 0.5f), r->blendMode)) {
        StatesFinish(r, evaluate);
        return;
    }
    // Drawn before the turn is tested, so one random number is used whichever way the choice goes.
    // On a gentle stretch 0 repeats the finish reaction and 1 to 7 stay neutral; 8, 9 or a sharp
    // turn go through the kIntoNeutral row.
    const u32 draw = r->NextRandom() % 10;
    if (StatesTurnAhead(r) <= RiderTweaks::endRaceMaxCurvature.Get() && draw <= 7) {
        r->PlayActionAnim(draw == 0 ? StatesByPending(r->pendingAction) : u32(RiderAnims::kNeutral), -1, -1, checks,
                          evaluate, false);
        return;
    }
    StatesIntoNeutral(r, checks, evaluate);
}

void Rider::DonutState(Rider* r, u8 checks, u8 evaluate) {
    if (checks && (r->FallCheck() || r->ReverseCheck())) return;
    // A yaw of 55 or more, either way, gives the full pose.
    const f32 s = std::clamp(std::fabs(r->in.yaw) * 0.018181818f, 0.0f, 1.0f);
    // Starting a donut needs both inputs above 0.3, but leaving needs both below it and the yaw
    // below about 16.5 as well, so one weak input does not break the pose off.
    if (r->in.donut[0] < 0.3f && r->in.donut[1] < 0.3f && s < 0.3f) {
        r->row = RiderPoseOps::PoseRow(RiderPoseOps::kExtreme);
        r->firstStep = 1;
        r->RunState(checks, evaluate);
        return;
    }
    const u32 frame = u32(s * f32(std::max(RiderPoseOps::LastFrame(r->row), 0)));
    RiderPoseOps::MergePose(r, r->row, frame, r->snapPose ? 1.0f : 0.3f, r->in.yaw > 0.0f);
    StatesFinish(r, evaluate);
}

void Rider::DonutAltState(Rider* r, u8 checks, u8 evaluate) {
    if (checks && (r->FallCheck() || r->ReverseCheck())) return;
    if (r->in.altDonut == 0) {
        // Falls back to the plain donut, whose state runs at once and decides by its own inputs
        // whether to go on to riding. The brake values are cleared so that no old brake pose shows
        // there.
        r->row = RiderPoseOps::PoseRow(RiderPoseOps::kDonut);
        r->brakeHeld = 0;
        r->brakeCount = 0;
        r->firstStep = 1;
        r->RunState(checks, evaluate);
        return;
    }
    // The count runs on past the end of the clip while the merged frame stops at the last but one,
    // which holds the final pose.
    const u32 previous = r->poseFrame++;
    const i32 last = RiderPoseOps::LastFrame(r->row) - 1;
    // A negative last would become a huge unsigned frame in the cast, so a clip that short is not
    // merged.
    if (last >= 0)
        RiderPoseOps::MergePose(r, r->row, std::min(previous, u32(last)), r->snapPose ? 1.0f : 0.3f,
                                r->in.altDonut > 0);
    StatesFinish(r, evaluate);
}
