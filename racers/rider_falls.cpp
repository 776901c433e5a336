// Falls: the start of a fall from the bike body's crash, the chain of fall
// rows between body poses chosen by the rider's speed, the body's own
// motion while it is off the bike, and the way back onto it.
#include <algorithm>
#include <cmath>

#include "core/tweak/owned_tweak.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "racers/animation/anim_clip.h"
#include "racers/bike.h"
#include "racers/rider.h"
#include "racers/rider_pose.h"
#include "racers/rider_tweaks.h"
#include "track/track.h"

namespace {

Vec3 FallUnit(const Vec3& v) {
    Vec3 out;
    Vec3::Normalize(out, v);
    return out;
}

// Side, up and forward made orthonormal again, forward kept nearest.
void FallOrthonormalise(Vec3& axisY, Vec3& axisZ) {
    // The side comes from both axes, then forward is rebuilt from up and side, so up keeps its
    // direction and forward takes the correction: up (0, 1, 0) with forward (0, 0.6, 0.8) gives
    // forward (0, 0, 1). The two inputs must not be parallel, or there is no side to find.
    Vec3 side;
    Vec3::Cross(side, axisZ, axisY);
    side = FallUnit(side);
    Vec3 z;
    Vec3::Cross(z, axisY, side);
    axisZ = FallUnit(z);
    Vec3 y;
    Vec3::Cross(y, side, axisZ);
    axisY = FallUnit(y);
}

Matrix33 FallRows(const Vec3& x, const Vec3& y, const Vec3& z) {
    Matrix33 m;
    m.SetRow(0, x);
    m.SetRow(1, y);
    m.SetRow(2, z);
    return m;
}

// A bone's local turn as the pose holder builds it (rows, for row vectors).
Matrix33 FallRotation(const Quat& q) {
    // Each row is where one local axis ends up: a quarter turn about y (y = w = 0.7071) gives row
    // 0 = (0, 0, -1). The quaternion is not normalised here, so it should already have unit
    // length.
    const f32 xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const f32 xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const f32 xw = q.x * q.w, yw = q.y * q.w, zw = q.z * q.w;
    Matrix33 m;
    m.SetRow(0, Vec3(1 - 2 * (yy + zz), 2 * (xy + zw), 2 * (xz - yw)));
    m.SetRow(1, Vec3(2 * (xy - zw), 1 - 2 * (xx + zz), 2 * (yz + xw)));
    m.SetRow(2, Vec3(2 * (xz + yw), 2 * (yz - xw), 1 - 2 * (xx + yy)));
    return m;
}

// v x M for a row vector.
Vec3 FallRowTimes(const Vec3& v, const Matrix33& m) { return m.Row(0) * v.x + m.Row(1) * v.y + m.Row(2) * v.z; }

}  // namespace

bool Rider::InFall() const {
    if (!row) return false;
    const u32 c = row->Category();
    // This is a range test, so it relies on the fall categories lying together between these two
    // in the enum's order.
    return c >= RiderAnims::kFallBegin && c <= RiderAnims::kSlowBounce;
}

bool Rider::FallCheck() {
    if (!in.fallen) return false;
    if (RiderTweaks::pauseOnCrash.Get()) {
        // A debugging aid: the game stops at the first step of every fall.
        static OwnedTweak runGo("run/go");
        if (TweakEnum* go = runGo.Enum()) go->Set(0u);
    }
    StartFall();
    return true;
}

void Rider::StartFall() {
    fallTimer = RiderTweaks::ownBikeCollideTime.Get();
    poseFrame = 0;
    const Vec3 n = FallUnit(in.velocity);
    // The distance moved in the last step stands for speed here, so endoSlowThresh is compared
    // with a length per step.
    const f32 s = Vec3::Length(lastPosition - position);
    const Vec3 forward = bike ? bike->drawForward : axisZ;
    u32 flags;
    // A dot product beyond 0.5 either way means travel within 60 degrees of the forward axis,
    // ahead or backwards. The sign of in.angular.x then picks the pair of flags and the speed
    // picks one of the two: a positive turn with a short step gives 0x42005. Sideways travel is
    // sorted by the size of in.angular.z instead.
    if (in.fallKind == 5 || std::fabs(Vec3::Dot(n, forward)) > 0.5f) {
        const bool slow = s < RiderTweaks::endoSlowThresh.Get();
        if (in.angular.x > 0.0f)
            flags = slow ? 0x42005 : 0x22005;
        else
            flags = slow ? 0x44005 : 0x24005;
    } else {
        flags = std::fabs(in.angular.z) > RiderTweaks::highsideThresh.Get() ? 0x8005 : 0x10005;
    }
    PlayActionAnim(flags, -1, -1, 0, 1, true);
}

void Rider::FallState(Rider* r, u8 checks, u8 evaluate) {
    // With checks at 0 the fall plays on even if the bike no longer counts as fallen.
    if (checks && !r->in.fallen) {
        r->ReturnToRiding(0, evaluate);
        return;
    }
    if (r->player.IsFinished()) {
        r->NextFallAnim(checks, evaluate);
        return;
    }
    const ChannelOutput* frame = r->player.Advance();
    if (frame && r->player.channelCount == r->boneCount) {
        const f32 weight = r->snapPose ? 1.0f : 0.7f;
        // Only the first frame after a row change is rebased; the flag is cleared below even if
        // the frame was not applied.
        if (r->rowJustChanged)
            r->MergeRebased(frame, weight, r->blendMode);
        else
            r->ApplyFrame(frame, weight, r->blendMode);
    }
    r->rowJustChanged = 0;
    if (evaluate) {
        r->ResolveContacts();
        r->MoveBody();
    }
}

void Rider::MergeRebased(const ChannelOutput* frame, f32 weight, bool mirror) {
    if (boneCount == 0 || !pose) {
        ApplyFrame(frame, weight, mirror);
        return;
    }
    // Read before ApplyFrame, which changes pose[0]; afterwards the old root turn and place could
    // not be recovered.
    const Matrix33 rows = FallRows(AxisX(), axisY, axisZ);
    const Matrix33 before = FallRotation(pose[0].rotation);
    const Vec3 rootBefore = FallRowTimes(pose[0].position, rows);
    ApplyFrame(frame, weight, mirror);
    const Matrix33 after = FallRotation(pose[0].rotation);
    // The root keeps its world turn: after x new rows = before x old rows,
    // so the new rows are after's transpose x before x the old rows.
    Matrix33 afterT, turn, turned;
    for (int i = 0; i < 3; ++i) {
        // The transpose serves as the inverse, which holds for a pure rotation; the normalising
        // below removes leftover scale.
        for (int j = 0; j < 3; ++j) afterT.m[i][j] = after.m[j][i];
    }
    Matrix33::Multiply(turn, afterT, before);
    Matrix33::Multiply(turned, turn, rows);
    axisY = FallUnit(turned.Row(1));
    axisZ = FallUnit(turned.Row(2));
    FallOrthonormalise(axisY, axisZ);
    // And its world place: the rider moves under it, the step's motion kept.
    const Vec3 rootAfter = FallRowTimes(pose[0].position, FallRows(AxisX(), axisY, axisZ));
    // If the root sat 1.0 above the rider's origin and the new clip puts it at 0.4, with the axes
    // unchanged, the rider rises by 0.6. Moving lastPosition by the same shift keeps position -
    // lastPosition, which MoveBody and NextFallAnim read as speed.
    const Vec3 shift = rootBefore - rootAfter;
    position = position + shift;
    lastPosition = lastPosition + shift;
}

void Rider::NextFallAnim(u8 checks, u8 evaluate) {
    poseFrame = 0;
    // Makes the next merged frame go through MergeRebased, so the body does not jump to the new
    // clip's root.
    rowJustChanged = 1;
    const RiderAnim* done = row;
    if (!done) return;
    // A row with a fixed successor takes it without regard to speed, and its state runs within the
    // same step.
    if (done->next) {
        SetRow(done->next);
        RunState(checks, evaluate);
        return;
    }
    if (done->Category() == RiderAnims::kRecover) {
        // The chain ends here. With no row InFall is false, and MoveBody takes crash class 0,
        // which places the rider at its mount again.
        row = nullptr;
        DefaultState(this, 0, 1);
        return;
    }
    const f32 v = Vec3::Length(lastPosition - position);
    u32 flags = RiderAnims::kRecover;
    // Slower than recoverVel asks for a recovery, anything else for more falling, and above
    // tumbleVel for the fast kind as well. Written as a negation, so a speed that is not a number
    // also keeps falling.
    if (!(v < RiderTweaks::recoverVel.Get())) {
        flags = RiderAnims::kFallTransition | RiderAnims::kSlowFall;
        if (v > RiderTweaks::tumbleVel.Get()) flags |= RiderAnims::kFastFall;
    }
    i32 from = i32(done->toPose);
    i32 to = -1;
    if (done->Category() == RiderAnims::kFallBegin) {
        Vec3 normal;
        // After the opening row the start pose depends on height: within 1.0 of the ground it is
        // 1, with the target pose read from how the body lies; higher up it is 2.
        if (std::fabs(rootWorld.y - GroundBelow(&normal)) < 1.0f) {
            from = 1;
            to = ClassifyGroundPose(nullptr);
        } else {
            from = 2;
        }
    }
    // No recovery starts from these poses, so a slow body gets another transition first. Since an
    // opening row leaves from at 1 or 2, it is never followed directly by a recovery chosen here.
    if (flags == RiderAnims::kRecover && (from == 1 || from == 2 || (from >= 10 && from <= 15)))
        flags = RiderAnims::kFallTransition | RiderAnims::kSlowFall;
    PlayActionAnim(flags, from, to, checks, evaluate, true);
}

void Rider::DefaultState(Rider* r, u8 checks, u8 evaluate) {
    if (!checks) return;
    if (!r->in.fallen) r->ReturnToRiding(0, evaluate);
    r->ResolveContacts();
}

void Rider::ReturnToRiding(u8 checks, u8 evaluate) {
    player.Unbind();
    poseFrame = 0;
    blendIn = 0;
    PlayPoseAnim(RiderAnims::kStartingPose, checks, evaluate);
}

void Rider::MoveBody() {
    const u32 crashClass = row ? row->crashClass : 0;
    // On the bike the rider copies its mount and axes. The old position is saved first, so that
    // StartFall can measure the last step.
    if (crashClass == 0) {
        lastPosition = position;
        MountPosition(&position);
        if (bike) {
            axisY = bike->drawUp;
            axisZ = bike->drawForward;
        }
        return;
    }
    Vec3 normal;
    if (crashClass == 1) {
        // The last step is repeated, shortened by accel: a step of 0.5 with accel at 0.1 becomes
        // 0.45. The new position must be stored before GroundBelow, which probes from it.
        const Vec3 next = position + (position - lastPosition) * (1.0f - RiderTweaks::accel.Get());
        lastPosition = position;
        position = next;
        position.y = GroundBelow(&normal);
        axisY = axisY * 0.8f + normal * 0.2f;
        if (row->Category() != RiderAnims::kRecover)
            axisZ = FallUnit(axisZ * 0.8f + FallUnit(position - lastPosition) * 0.2f);
    } else {
        // Only the height changes, by a fifth of the gap each time: 2.0 above the ground becomes
        // 1.6. lastPosition is left alone, so the horizontal step remains for a later row.
        position.y = 0.8f * position.y + 0.2f * GroundBelow(&normal);
        axisY = axisY * 0.8f + normal * 0.2f;
    }
    FallOrthonormalise(axisY, axisZ);
}

f32 Rider::GroundBelow(Vec3* normal) const {
    *normal = Vec3(0, 1, 0);
    // The bone matrices are made on demand, so this has to precede the read of world[0]. Its
    // translation is relative to the rider and is turned by the rider's axes to give the probe
    // point.
    MakeWorld();
    Vec3 p = position;
    if (boneCount > 0 && world) {
        const Vec3 t(world[0].m[3][0], world[0].m[3][1], world[0].m[3][2]);
        p = position + AxisX() * t.x + axisY * t.y + axisZ * t.z;
    }
    // The race's track below (or just above) the probe point; the rider's
    // own height when there is none.
    Vec3 ground = p;
    if (Track::current && Bike::FindGround(ground)) return ground.y;
    return position.y;
}

// Returns a pose number from 4 to 8, and 4 when there are too few bones or no matrices. The mirror
// flag is written only in the sideways case, so a caller must set it beforehand.
i32 Rider::ClassifyGroundPose(u8* mirror) const {
    const u32* kBones = kGroundPoseBones;
    if (boneCount <= 22 || !world) return 4;
    MakeWorld();
    Vec3 n;
    GroundBelow(&n);
    Vec3 p[5];
    for (int i = 0; i < 5; ++i) {
        const Matrix43& m = world[kBones[i]];
        p[i] = position + AxisX() * m.m[3][0] + axisY * m.m[3][1] + axisZ * m.m[3][2];
    }
    const Vec3 s = FallUnit(p[1] - p[0]);
    const Vec3 w = (FallUnit(p[4] - p[0]) + FallUnit(p[2] - p[0])) * 0.5f;
    const Vec3 e = FallUnit(p[3] - p[2]);
    // a and b measure how far the two body directions point along forward, and c whether e points
    // up or down, since GroundBelow's normal is straight up.
    const f32 a = Vec3::Dot(s, axisZ);
    const f32 b = Vec3::Dot(w, axisZ);
    const f32 c = Vec3::Dot(e, n);
    Vec3 cross;
    Vec3::Cross(cross, a > b ? s : w, e);
    const f32 d = Vec3::Dot(cross, axisZ);
    const f32 m = a > b ? a : b;
    // The body counts as sideways when d outweighs both: a = 0.2, b = 0.1, d = -0.7 and c = 0.3
    // give 6 with mirror 1. If a and b are both negative, this case is always taken.
    if (std::fabs(d) > m) {
        if (mirror) *mirror = d < 0.0f ? 1 : 0;
        return c >= 0.0f ? 6 : 4;
    }
    if (b <= a) return c >= 0.0f ? 7 : 5;
    return c >= 0.0f ? 4 : 8;
}
