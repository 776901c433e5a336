// The riding state and the checks it runs in order (fall, fake crash,
// donuts, look back, fist shake, stop), the finish reaction, and the pose
// it drives from the bike: lean, tilt and brake, wheelies and endos,
// wobbles and the gear-change turn of the left foot.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/tweak/tweak_kinds.h"
#include "race/state/game_settings.h"
#include "racers/bike.h"
#include "racers/race_order.h"
#include "racers/rider.h"
#include "racers/rider_pose.h"
#include "racers/rider_tweaks.h"

namespace {

// The bone the gear-change turn rotates (the left foot).
constexpr u32 kRideGearBone = 18;

// Squared distance, with no root taken. Both callers compare it straight with lookBackDist, so the
// value read from that tweak has to be a squared distance too.
f32 RideDistance2(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return Vec3::Dot(d, d);
}

// Moves at most one frame a call, so a sudden change of input shows as a run through the clip.
// With jump set it lands on the wanted frame at once, which the first riding step needs because
// the old frame belongs to an earlier pose.
void RideStepTowards(u32& frame, u32 wanted, bool jump) {
    if (jump || frame == wanted) {
        frame = wanted;
    } else if (frame < wanted) {
        ++frame;
    } else {
        --frame;
    }
}

// q = a * b (Hamilton product, x y z w).
Quat RideQuatMultiply(const Quat& a, const Quat& b) {
    return Quat(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

}  // namespace

bool Rider::FakeCrashCheck() {
    using namespace RiderTweaks;
    struct Test {
        f32 value;
        f32 limit;
        u32 category;
        i32 toPose;
    };
    // Order decides the result, since the first row over its limit wins. Within each input the
    // hardest limit stands first: a collision above all four limits gives pose 21, while the
    // reverse order would stop at 18. Collision also outranks steering, slide and lean.
    const Test tests[] = {
        {in.collision, collisionHard.Get(), RiderAnims::kFakeCollide, 21},
        {in.collision, collisionMedium.Get(), RiderAnims::kFakeCollide, 20},
        {in.collision, collisionGentle.Get(), RiderAnims::kFakeCollide, 19},
        {in.collision, collisionSoft.Get(), RiderAnims::kFakeCollide, 18},
        {in.steerShock, steerHard.Get(), RiderAnims::kFakeSteer, 21},
        {in.steerShock, steerGentle.Get(), RiderAnims::kFakeSteer, 19},
        {in.slide, slideHard.Get(), RiderAnims::kFakeSlide, 21},
        {in.slide, slideGentle.Get(), RiderAnims::kFakeSlide, 19},
        {in.leanShock, leanHard.Get(), RiderAnims::kFakeLean, 21},
        {in.leanShock, leanGentle.Get(), RiderAnims::kFakeLean, 19},
    };
    for (const Test& t : tests) {
        // Written as a negated comparison so that a NaN input counts as below its limit.
        if (!(t.value > t.limit)) continue;
        poseFrame = 0;
        PlayActionAnim(t.category, -1, t.toPose, 0, 1, true);
        return true;
    }
    return false;
}

// Any non-zero value starts this donut; DonutAltState reads the sign later to choose the mirrored
// side. The frame is reset because that state counts it up from zero, and checks go in as 0 so the
// new state does not test for falls or reversing again in this step.
bool Rider::AltDonutCheck() {
    if (in.altDonut == 0) return false;
    row = RiderPoseOps::PoseRow(RiderPoseOps::kDonutAlt);
    poseFrame = 0;
    RunState(0, 1);
    return true;
}

// Needs both donut inputs above 0.3 and a low speed, compared squared against maxDonutVel.
// poseFrame is left alone because DonutState works out its frame from the yaw.
bool Rider::DonutCheck() {
    const Vec3 v = in.velocity * 60.0f;  // per second
    if (!(in.donut[0] > 0.3f && in.donut[1] > 0.3f && Vec3::Dot(v, v) < RiderTweaks::maxDonutVel.Get())) return false;
    row = RiderPoseOps::PoseRow(RiderPoseOps::kDonut);
    RunState(0, 1);
    return true;
}

// Light braking doubles the speed at which the rider starts to stop. With stopVel at 2, a speed of
// 3 passes only when the brake is 21 or more, and a speed of 1 passes without any brake.
bool Rider::StopCheck() {
    const f32 stop = RiderTweaks::stopVel.Get();
    if (!(in.speed < stop || (in.speed < 2.0f * stop && in.brake >= 21))) return false;
    poseFrame = 0;
    blendIn = 1;
    PlayPoseAnim(RiderAnims::kStoppingPose, 1, 1);
    return true;
}

// The brake has to beat the stronger of the throttle and the two extra inputs together by more
// than 128. Brake 200, extras 20 and 30, throttle 60: others is 60, the difference 140, so the
// rider reverses.
bool Rider::ReverseTest() const {
    const i32 others = std::max(i32(in.extra[0]) + i32(in.extra[1]), i32(in.throttle));
    return in.reverse == 1 && i32(in.brake) - others > 128;
}

bool Rider::ReverseCheck() {
    if (!ReverseTest()) return false;
    PlayActionAnim(RiderAnims::kReversing, -1, -1, 1, 1, true);
    return true;
}

// Takes only hits lying mostly along axisZ, from either end because of the absolute value; for
// unit vectors that is within 60 degrees of the axis. FistShakeCheck consumes the bike stored
// here.
void Rider::StartCollisionLook(Bike* other, const Vec3& direction) {
    if (std::fabs(Vec3::Dot(direction, axisZ)) <= 0.5f) return;
    collisionLookCountdown = 120;
    collisionLookBike = other;
}

bool Rider::FistShakeCheck() {
    if (collisionLookCountdown <= 0 || !collisionLookBike) return false;
    Bike* other = collisionLookBike;
    collisionLookBike = nullptr;  // one chance a collision
    // One collision in ten gets a reaction. The draw advances random.state, which the replay
    // record stores, so adding, dropping or reordering draws changes what follows.
    if (NextRandom() % 10 != 0) return false;
    if (!bike || RideDistance2(other->position, bike->position) >= RiderTweaks::lookBackDist.Get()) return false;
    // Negative when the other bike is ahead, so the fist is shaken only at a bike level with this
    // one or behind it.
    if (Vec3::Dot(bike->position - other->position, bike->drawForward) < 0.0f) return false;
    blendMode = Vec3::Dot(other->position - bike->position, AxisX()) > 0.0f ? 1 : 0;
    PlayActionAnim(RiderAnims::kFistShake, -1, -1, 0, 1, true);
    return true;
}

// Decides whether a look starts, goes on or ends. It returns true only when it has started a new
// clip, and the caller must then leave its own state; false means the current row carries on, even
// in the middle of a look.
bool Rider::LookBackUpdate() {
    bool wanted = false;
    // A new search waits until lookInterval has run down below zero, unless a timed look is still
    // going. It also needs a calm rider: little steering, little brake and no brake pose held.
    if (!(lookInterval >= 0 && lookTimer < 1) && std::abs(in.steer) <= 29 && in.brake <= 63 && brakeHeld < 0.001f &&
        bike) {
        i32 at = -1;
        for (i32 i = 0; i < RaceOrder::count; ++i) {
            if (RaceOrder::order[i] == bike) at = i;
        }
        Bike* before = at > 0 ? RaceOrder::order[at - 1] : nullptr;
        if (before && !before->inactive &&
            RideDistance2(before->position, bike->position) < RiderTweaks::lookBackDist.Get()) {
            wanted = true;
            // The interval is drawn only once the last one has run out. The tweak is the divisor,
            // so it has to be at least 1.
            if (lookInterval < 0) lookInterval = i32(NextRandom() % u32(RiderTweaks::maxBetweenLookBack.Get()));
            if (lookTimer < 0) {
                // The same neighbour does not earn a second look in a row; lookedAt has to change
                // first, either here or in the branch for no close neighbour.
                if (before == lookedAt) {
                    wanted = false;
                } else {
                    lookSide = Vec3::Dot(before->position - bike->position, AxisX()) > 0.0f ? 1 : 0;
                    lookTimer = i32(NextRandom() % u32(RiderTweaks::maxLookBackTime.Get()));
                    lookedAt = before;
                }
            }
        } else {
            lookedAt = at >= 0 && at + 1 < RaceOrder::count ? RaceOrder::order[at + 1] : nullptr;
        }
    }
    // A running timer keeps the look wanted even when the steering or brake test above has failed.
    if (lookTimer > 0) wanted = true;
    if (lookInterval >= 0) --lookInterval;
    // Ends a look. Only the held kLooking row gets a finishing clip, with the same modifiers so
    // the height matches; a starting clip plays on until LookState moves it to kLooking, and is
    // ended from there.
    if (!lookButton && !wanted) {
        lookTimer = -1;
        if (row && row->Category() == RiderAnims::kLooking) {
            PlayActionAnim(RiderAnims::kLookFinish | row->Modifiers(), -1, -1, 0, 1, true);
            return true;
        }
        return false;
    }
    if (lookButton) lookSide = leanMirror;
    --lookTimer;
    // A look already starting or being held needs no new clip. The timer has been counted down
    // before this return, so it also runs during the look.
    if (!row || row->Category() == RiderAnims::kLookStart || row->Category() == RiderAnims::kLooking) return false;
    const u32 height = RiderPoseOps::Half(in.tilt) < 0.2f ? RiderAnims::kHigh : (RiderAnims::kHigh | RiderAnims::kLow);
    if (lookButton) {
        PlayActionAnim(RiderAnims::kLookStart | height, -1, -1, 0, 1, true);
    } else {
        // With the timer at zero, a look made without the button is not forced to continue at the
        // next call.
        lookTimer = 0;
        PlayActionAnim(RiderAnims::kLookExtra | height, -1, -1, 0, 1, true);
    }
    return true;
}

// Keeps the kind in pendingAction, because the look played here comes before the reaction:
// NeutralLookState picks the reaction from it when its clip ends. The delay of 120 to 719 steps
// holds back RideState's next repeat.
void Rider::PlayFinishKind(u32 kind) {
    pendingAction = kind;
    PlayActionAnim(
        RiderAnims::kNeutralLook | (RiderPoseOps::Half(in.tilt) < 0.2f ? RiderAnims::kHigh : RiderAnims::kLow), -1, -1,
        0, 1, true);
    blendIn = 1;
    pendingDelay = 120 + i32(NextRandom() % 600);
}

void Rider::FinishCheck() {
    // The finished flag makes this a one-time event, and it is set even for modes that give no
    // reaction.
    if (finished || !bike || !Bike::IsPastLapLimit(bike)) return;
    finished = 1;
    u32 kind = 0;
    switch (GameSettings::mode.Get()) {
        case 3:
        case 4:
        case 6:
        case 7:
            kind = 3;
            break;
        case 1:
        case 2:
        case 5:
        case 8:
        case 9:
        case 10:
        case 11:
            // Result 0 gives kind 1 (celebrate), 1 to 9 give kind 2 (losing), and 10 or more gives
            // kind 3, which StatesByPending turns into the neutral row.
            kind = bike->raceResult == 0 ? 1 : bike->raceResult < 10 ? 2 : 3;
            break;
        default:
            break;
    }
    if (kind) PlayFinishKind(kind);
}

// A check that returns true has already chosen and played another row, so riding must stop there.
// Otherwise the pose is built in layers, lean first, then tilt, brake and stunt, each merged over
// the last, and the gear turn is applied on top.
void Rider::RideState(Rider* r, u8 checks, u8 evaluate) {
    if (checks && (r->FallCheck() || r->FakeCrashCheck() || r->AltDonutCheck() || r->DonutCheck() ||
                   r->LookBackUpdate() || r->FistShakeCheck() || r->StopCheck()))
        return;
    const RiderInputs& in = r->in;

    // A finish reaction waiting for a calm moment.
    if (r->pendingDelay > 0) --r->pendingDelay;
    // The draw comes last in the condition, so no random number is used until the delay is over
    // and the steering is small.
    if (r->pendingAction && r->pendingDelay <= 0 && std::abs(in.steer) < 30 && r->NextRandom() % 50 == 0) {
        r->PlayFinishKind(r->pendingAction);
        return;
    }

    // Steering jumps: a sudden change of 51 or more switches to the other
    // lean mode until the steering settles again.
    const i32 change = in.steer - r->previousSteer;
    ++r->steerJumpAge;
    ++r->steerSettledAge;
    if (std::abs(change) >= 51) r->steerJumpAge = 0;
    // For 15 steps after a jump the anchor follows the steering. After that, a nearly still
    // steering value more than 3 away from the anchor marks it as settled.
    if (r->steerJumpAge <= 15) {
        r->steerAnchor = in.steer;
    } else if (std::abs(change) < 3 && std::abs(in.steer - r->steerAnchor) > 3) {
        r->steerSettledAge = 0;
    }
    r->previousSteer = in.steer;
    // A jump age below the settled age means the jump is the more recent event. Just after a jump
    // the ages may be 0 and 40, giving the other mode; once settled they may be 16 and 0, giving
    // the gentle one.
    const bool other = in.speed > RiderTweaks::maxGentleSpeed.Get() || r->steerJumpAge < r->steerSettledAge;
    const f32 steer = f32(in.steer) / 128.0f;
    const f32 target = other ? steer * 0.01f + in.lean * -0.033f : steer * 0.7f + in.lean * -0.01f;
    // Closes a fifth of the gap each step: from 0 towards 0.5 it goes 0.1, then 0.18. The first
    // step takes the target directly, as the old value is stale.
    r->leanValue = std::clamp(r->firstStep ? target : 0.8f * r->leanValue + 0.2f * target, -1.0f, 1.0f);
    r->leanMirror = r->leanValue < 0.0f ? 1 : 0;
    r->blendMode = r->leanMirror;
    const RiderAnim* extreme = RiderPoseOps::PoseRow(RiderPoseOps::kExtreme);
    // The clip holds one side only, so the size picks the frame and the sign the mirroring. A
    // leanValue of -0.5 with last frame 20 gives frame 10, mirrored.
    const u32 wantedLean = u32(std::fabs(r->leanValue) * f32(std::max(RiderPoseOps::LastFrame(extreme), 0)));
    RideStepTowards(r->poseFrame, wantedLean, r->firstStep);
    RiderPoseOps::MergePose(r, extreme, r->poseFrame, r->snapPose ? 1.0f : 0.2f, r->leanMirror);

    if (!in.wheelie && !in.endo) {
        const f32 span = RiderTweaks::tiltMax.Get() - RiderTweaks::tiltMin.Get();
        const f32 t = span != 0.0f ? std::clamp((in.tilt - RiderTweaks::tiltMin.Get()) / span, 0.0f, 1.0f) : 0.0f;
        const RiderAnim* highLow = RiderPoseOps::PoseRow(RiderPoseOps::kHighLow);
        RideStepTowards(r->tiltFrame, u32(t * f32(std::max(RiderPoseOps::LastFrame(highLow), 0))), r->firstStep);
        RiderPoseOps::MergePose(r, highLow, r->tiltFrame, 0.2f, false);

        f32 demand = in.speed < 0.2963f ? 0.0f : f32(in.brake) * 0.00390625f;
        // Counts the steps of real braking. After a short dab of 30 steps or fewer the count runs
        // back down and the pose is held meanwhile, so it does not flicker; after a longer one the
        // count is cleared and the pose fades at once.
        if (in.brake > 32) {
            ++r->brakeCount;
        } else {
            if (r->brakeCount > 30) r->brakeCount = 0;
            if (r->brakeCount > 0) {
                --r->brakeCount;
                demand = r->brakeHeld;
            }
        }
        if (demand > 0.5f && demand > r->brakeHeld) {
            r->brakeHeld += 0.03f;
        } else if (demand < r->brakeHeld && r->brakeCount == 0) {
            r->brakeHeld = std::max(r->brakeHeld - 0.05f, 0.0f);
        }
        if (r->brakeHeld > 0.0f) {
            const RiderAnim* brake = RiderPoseOps::PoseRow(RiderPoseOps::kBrake);
            const u32 frame = u32(std::fabs(r->leanValue) * f32(std::max(RiderPoseOps::LastFrame(brake), 0)));
            // Cubing the weight keeps light braking faint: 0.5 held gives a weight of only 0.125.
            RiderPoseOps::MergePose(r, brake, frame, r->brakeHeld * r->brakeHeld * r->brakeHeld, r->leanMirror);
        } else {
            r->brakeCount = 0;
        }
    }

    // The kind is remembered after the stunt ends, so the frame can run back to zero in the same
    // clip.
    if (in.wheelie || in.endo) r->stuntEndo = in.wheelie ? 0 : 1;
    const RiderAnim* stunt = RiderPoseOps::PoseRow(r->stuntEndo ? RiderPoseOps::kEndo : RiderPoseOps::kWheelie);
    if (in.wheelie || in.endo) {
        if (r->stuntFrame < RiderPoseOps::LastFrame(stunt) - 1) ++r->stuntFrame;
    } else if (r->stuntFrame > 0) {
        --r->stuntFrame;
    }
    if (r->stuntFrame > 0) RiderPoseOps::MergePose(r, stunt, u32(r->stuntFrame), r->firstStep ? 0.3f : 0.6f, false);

    if (std::fabs(in.wobble) > 0.5f && r->player.IsFinished()) {
        const f32 v = RiderPoseOps::Half(in.tilt);
        r->PlayActionAnim(RiderAnims::kWobble | (v < 0.4f   ? RiderAnims::kHigh
                                                 : v < 0.7f ? RiderAnims::kNormal
                                                            : RiderAnims::kLow),
                          -1, -1, 0, 1, true);
        return;
    }

    // The gear-change turn: once per shift, g runs from one end to the other.
    if (!in.shifting) {
        r->gearArmed = 1;
    } else if (r->gearArmed) {
        r->gearArmed = 0;
        const bool down = in.targetGear < in.gear;
        // A shift down runs from gearchangeStart towards gearchangeEnd, a shift up the other way,
        // so Start has to be the larger of the two.
        r->gearTurn = down ? RiderTweaks::gearchangeStart.Get() : RiderTweaks::gearchangeEnd.Get();
        r->gearTurnStep = down ? -1 : 1;
    }
    if (in.shifting && r->gearTurnStep != 0) {
        if (r->boneCount > kRideGearBone && r->pose) {
            // The turn is about x, with gearTurn as the w part before scaling to unit length: 0
            // gives a half turn, 1 a quarter turn, and larger values less.
            Quat q(1.0f, 0.0f, 0.0f, r->gearTurn);
            Quat::Scale(q, q, 1.0f / std::sqrt(Quat::Dot(q, q)));
            r->pose[kRideGearBone].rotation = RideQuatMultiply(r->pose[kRideGearBone].rotation, q);
        }
        const f32 step = std::fabs(RiderTweaks::gearchangeStep.Get()) * f32(r->gearTurnStep);
        r->gearTurn += step;
        if ((step < 0.0f && r->gearTurn < RiderTweaks::gearchangeEnd.Get()) ||
            (step >= 0.0f && r->gearTurn >= RiderTweaks::gearchangeStart.Get()))
            r->gearTurnStep = 0;
    }
    // Cleared only when the step gets this far, so a step that leaves early for another clip keeps
    // the flag.
    r->firstStep = 0;
    // The rider stays on its bike.
    if (evaluate) r->MoveBody();
}
