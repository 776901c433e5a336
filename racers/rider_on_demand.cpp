// The world matrices and collision spheres of the rider's pose, made at the
// end of its update when something will read them (a drawn rider, a fall)
// and otherwise only when read: the kept poses of the last two updates make
// them afterwards as the update would have made them, bit for bit.
#include <cmath>

#include "racers/animation/skeleton.h"
#include "racers/rider.h"

namespace {

const u16 kRootOnly[1] = {0};

}  // namespace

void Rider::FinishPose() {
    ++poseStep;
    KeptPose& now = kept[poseStep & 1];
    now.bones.assign(pose, pose + boneCount);
    now.position = position;
    now.orientation.SetRow(0, AxisX());
    now.orientation.SetRow(1, axisY);
    now.orientation.SetRow(2, axisZ);
    // A drawn rider's bones are drawn; a fallen one's spheres are kept out
    // of the ground below; a falling one (or one with no row) reads its
    // contact records and world bones in its next update.
    const bool read = Riders::drawn || in.fallen || !row || row->fallGroup != 0 || raceBones.empty();
    if (read || !shape || !StandInBounds()) {
        MakeWorld();
        MakeSpheres();
        return;
    }
    // Only the root's matrices, which the rider's root place reads.
    KeepOnly(kRootOnly, 1);
    BuildWorld();
    ChoosePoseBones();
    worldStep = kNoStep;
}

void Rider::WorldOf(u32 step) {
    if (worldStep == step || boneCount == 0) return;
    BonePose* live = pose;
    pose = kept[step & 1].bones.data();
    BuildWorld();
    pose = live;
    worldStep = step;
}

void Rider::MakeWorld() const { const_cast<Rider*>(this)->WorldOf(poseStep); }

void Rider::MakeSpheres() const {
    if (!shape || sphereStep == poseStep) return;
    Rider* self = const_cast<Rider*>(this);
    // The spheres' previous places are those of the update before, unless
    // the spheres hold them already.
    if (sphereStep != poseStep - 1) {
        const KeptPose& before = kept[(poseStep - 1) & 1];
        self->WorldOf(poseStep - 1);
        shape->UpdateBounds(before.position, before.orientation);
    }
    const KeptPose& now = kept[poseStep & 1];
    self->WorldOf(poseStep);
    shape->UpdateBounds(now.position, now.orientation);
    self->sphereStep = poseStep;
}

bool Rider::StandInBounds() {
    KeptPose& now = kept[poseStep & 1];
    if (!ReachBox(now, &now.reach)) return false;
    // The swept box holds the spheres before as well: those the shape
    // holds, or else those of the update before (its box kept then).
    BBox box = now.reach;
    BBox::Extend(box, sphereStep == poseStep - 1 ? shape->currentBounds : kept[(poseStep - 1) & 1].reach);
    shape->StandIn(box);
    return true;
}

bool Rider::ReachBox(const KeptPose& k, BBox* out) {
    // A bone's world place lies no further from the rider's origin than its
    // chain's offsets summed, each turned by its ancestors' matrices; a
    // quaternion q's matrix stretches a vector by at most
    // |q|^2 + |1 - |q|^2| (it is |q|^2 times a turn plus 1 - |q|^2 times
    // the identity). A sphere's centre then lies within its bone's reach
    // plus its offset, stretched by at most the largest of those to the
    // power of its chain's length.
    const auto& spheres = shape->Spheres();
    if (spheres.size() != sphereOffsets_.size()) return false;  // spheres read anew since
    f32 largest = 1.0f;  // the largest |q|^2, at least 1
    f32 check = 0.0f;    // every term, so that a value that is not finite shows
    f32* chain = chainReach_.data();
    for (const u16 b : raceBones) {
        const BonePose& p = k.bones[b];
        const Quat& q = p.rotation;
        const f32 n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
        largest = n > largest ? n : largest;
        check += n;
        const i32 parent = skeleton->parents[b];
        chain[b] = std::sqrt(Vec3::Dot(p.position, p.position)) + (parent >= 0 ? chain[parent] : 0.0f);
    }
    // n + |1 - n| at its largest.
    const f32 stretch = 2.0f * largest - 1.0f;
    // Room for the rounding of the matrices' sums.
    const f32 perTurn = stretch + 1e-5f;
    f32 scale = 1.0f;
    for (i32 i = 0; i <= sphereDepth_; ++i) scale *= perTurn;
    f32 reach = 0.0f;
    for (size_t i = 0; i < spheres.size(); ++i) {
        const f32 r = scale * (chain[spheres[i].bone] + sphereOffsets_[i]) + spheres[i].radius;
        check += r;
        if (r > reach) reach = r;
    }
    reach = reach * 1.001f + 0.002f;
    // The rider's turn moves an offset v to v.x X + v.y Y + v.z Z (its
    // rows): along world axis a by at most |v| times the length of
    // (X[a], Y[a], Z[a]).
    const Vec3 x = k.orientation.Row(0), y = k.orientation.Row(1), z = k.orientation.Row(2);
    const f32 px[3] = {k.position.x, k.position.y, k.position.z};
    const f32 xs[3] = {x.x, x.y, x.z}, ys[3] = {y.x, y.y, y.z}, zs[3] = {z.x, z.y, z.z};
    f32 lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        const f32 h = reach * std::sqrt(xs[a] * xs[a] + ys[a] * ys[a] + zs[a] * zs[a]) * 1.001f +
                      std::fabs(px[a]) * 1e-5f + 0.002f;
        lo[a] = px[a] - h;
        hi[a] = px[a] + h;
        check += h + px[a];
    }
    if (!std::isfinite(check)) return false;
    out->min = Vec3(lo[0], lo[1], lo[2]);
    out->max = Vec3(hi[0], hi[1], hi[2]);
    return true;
}
