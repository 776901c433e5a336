// The rider record: construction on the rider skeleton, its collision
// spheres, the reset to a starting pose and the per-step order.
#include "racers/rider.h"

#include <algorithm>
#include <iterator>
#include <cstdio>

#include "core/files/file_cache.h"
#include "core/shell/log.h"
#include "physics/collision_world.h"
#include "race/state/entrant.h"
#include "race/state/race_clock.h"
#include "racers/animation/skeleton.h"
#include "racers/bike.h"
#include "racers/bike_model_files.h"
#include "racers/bikes.h"
#include "racers/rider_tweaks.h"

namespace {

// Riders made while no skeleton could be loaded have no bones.
const Skeleton kRiderNoBones{};

const Skeleton& RiderSkeletonOrNone() { return Riders::skeleton ? *Riders::skeleton : kRiderNoBones; }

// The bike's world placement: rows side, up, forward, then the position.
void RiderBikeFrame(const Bike* bike, Vec3 rows[4]) {
    rows[1] = bike->drawUp;
    rows[2] = bike->drawForward;
    Vec3::Cross(rows[0], rows[1], rows[2]);
    rows[3] = bike->drawPosition;
}

}  // namespace

Rider::Rider(i32 riderIndex, Bike* riderBike)
    : AnimChannels(RiderSkeletonOrNone()), index(riderIndex), bike(riderBike), player(RiderSkeletonOrNone()) {
    // The seed is the shared generator's word at the race's start plus the
    // rider's index, so that every rider draws its own sequence.
    random.state = u64(i64(i32(u32(Random::global.state)) + riderIndex));
    if (bike) {
        bike->rider = this;
        if (bike->entrant && bike->entrant->model[0]) {
            BikePivots pivots;
            if (BikeModelFiles::LoadPivots("(noassert)|", bike->entrant->model, pivots) && pivots.count > 6)
                mountPoint = pivots.points[6];
        }
    }
    CreateCollision("rider");
    Reset();
}

Rider::~Rider() {
    if (contact) CollisionWorld::RemoveBody(contact);
    delete contact;
    delete shape;
    if (bike && bike->rider == this) bike->rider = nullptr;
}

const Matrix43& Rider::Bone(i32 bone) const {
    if (bone < 0 || u32(bone) >= boneCount || !world) return Matrix43::identity;
    return world[bone];
}

void Rider::CreateCollision(const char* name) {
    char path[96];
    std::snprintf(path, sizeof path, "riders/mesh/%s.animcoll", name);
    shape = new RiderShape(this);
    if (!shape) return;
    u32 size = 0;
    const u8* bytes = FileCache::Bytes(path, &size);
    if (bytes) {
        if (!shape->ReadBytes(bytes, size))
            Log::Printf("Riders: %s is damaged; the rider has no collision spheres\n", path);
    }
    // The root, the bones the ground pose reads, each sphere's bone, and
    // their parents, in skeleton order.
    raceBones.clear();
    if (boneCount > 0) {
        std::vector<u8> wanted(boneCount, 0);
        wanted[0] = 1;
        std::vector<i32> read(std::begin(kGroundPoseBones), std::end(kGroundPoseBones));
        for (const RiderSphere& s : shape->Spheres()) read.push_back(s.bone);
        for (const i32 bone : read) {
            for (i32 b = bone; b >= 0 && u32(b) < boneCount && !wanted[u32(b)]; b = skeleton->parents[b])
                wanted[u32(b)] = 1;
        }
        for (u32 b = 0; b < boneCount; ++b) {
            if (wanted[b]) raceBones.push_back(u16(b));
        }
    }
    // What bounds the spheres' reach from the rider's origin.
    sphereOffsets_.clear();
    sphereDepth_ = 0;
    for (const RiderSphere& s : shape->Spheres()) {
        sphereOffsets_.push_back(Vec3::Length(Vec3(s.x, s.y, s.z)));
        i32 depth = 0;
        for (i32 b = skeleton->parents[s.bone]; b >= 0 && depth < i32(boneCount); b = skeleton->parents[b]) ++depth;
        sphereDepth_ = std::max(sphereDepth_, depth);
    }
    chainReach_.assign(boneCount, 0.0f);
    contact = new RiderContact(shape);
    if (!contact) return;
    const bool ghost = bike && bike->entrant && bike->entrant->kind == kEntrantGhost;
    CollisionWorld::AddBody(contact, false, ghost);
    if (bike) {
        Vec3 rows[4];
        RiderBikeFrame(bike, rows);
        Matrix33 orientation;
        for (int i = 0; i < 3; ++i) orientation.SetRow(i, rows[i]);
        shape->Place(rows[3], orientation);
    }
}

void Rider::Reset() {
    player.Unbind();
    // Every state word back to its start (the rider's random state and its
    // place in the world carry on).
    poseFrame = 0;
    blendMode = 0;
    fallTimer = 0;
    bounceCountdown = collisionLookCountdown = 0;
    collisionLookBike = nullptr;
    lookedAt = nullptr;
    lookSide = lookButton = 0;
    pendingAction = 0;
    pendingDelay = 0;
    finished = 0;
    leanValue = 0;
    leanMirror = 0;
    tiltFrame = 0;
    brakeHeld = 0;
    brakeCount = 0;
    stuntFrame = 0;
    gearTurn = 0;
    gearTurnStep = 0;
    gearArmed = 1;
    steerAnchor = previousSteer = 0;
    steerJumpAge = steerSettledAge = 1000;
    impact = 0;
    impactObject = nullptr;
    chain = 0;
    if (bike) {
        Vec3 rows[4];
        RiderBikeFrame(bike, rows);
        axisY = rows[1];
        axisZ = rows[2];
        Vec3 mount;
        Vec3::ScalarMultiply(mount, mountPoint.x, rows[0]);
        position = rows[3] + mount + rows[1] * mountPoint.y + rows[2] * mountPoint.z;
        lastPosition = position;
        RiderInputs::FromBike(bike, &in);
    }
    ChoosePoseBones();
    PlayPoseAnim(RiderAnims::kStartingPose, 0, 1);
    rowJustChanged = 0;
    blendIn = 0;
    firstStep = 1;
    lookTimer = -1;
    lookInterval = 600;
    nearestListIndex = -1;
    nearestDistance = 0;
    snapPose = 1;
}

void Rider::ChoosePoseBones() {
    if (Riders::drawn || raceBones.empty())
        KeepOnly(nullptr, 0);
    else
        KeepOnly(raceBones.data(), u32(raceBones.size()));
}

void Rider::RunState(u8 checks, u8 evaluate) {
    if (!row) {
        DefaultState(this, checks, evaluate);
        return;
    }
    // Rows whose clips are missing finish at once; a chain of them must
    // still end within the step.
    if (chain >= kMaxChain) return;
    ++chain;
    RiderAnims::StateOf (*row)(this, checks, evaluate);
}

void Rider::Update() {
    if (!bike || bike->inactive) return;
    RiderInputs::FromBike(bike, &in);
    chain = 0;
    impact = 0;
    impactObject = nullptr;
    if ((!row || row->crashClass != 0) && fallTimer > 0) --fallTimer;
    if (bounceCountdown > 0) --bounceCountdown;
    if (collisionLookCountdown > 0) --collisionLookCountdown;

    if (!in.lookHeld)
        lookButton = 0;
    else if (in.lookPressed)
        lookButton = 1;

    if (RaceClock::phase == 5 &&
        !(row && (row->Category() == RiderAnims::kStarting || row->Category() == RiderAnims::kThrottleHold))) {
        if (!row)
            PlayPoseAnim(RiderAnims::kStarting, 0, 0);
        else
            PlayPoseAnim(RiderAnims::kStarting | row->Modifiers(), 1, 1);
    }
    FinishCheck();
    chain = 0;
    ChoosePoseBones();
    RunState(1, 1);

    // The bones' world matrices (or, while nothing reads them before the
    // next update, the root's alone) and the root's skinning matrix are what
    // the step reads; the drawing builds the rest once a frame when it draws.
    FinishPose();
    skinFresh = 0;
    if (boneCount > 0 && skin) {
        const f32* s = Skin(0);
        const Vec3 t(s[9], s[10], s[11]);
        rootWorld = position + AxisX() * t.x + axisY * t.y + axisZ * t.z;
    } else {
        rootWorld = position;
    }
    const Vec3 d = rootWorld - rootSmoothed;
    if (Vec3::Dot(d, d) >= 50.0f)
        rootSmoothed = rootWorld;
    else
        rootSmoothed = rootSmoothed * 0.8f + rootWorld * 0.2f;

    if (shape && in.fallen) KeepAboveGround();
    snapPose = 0;
}

Matrix44 Rider::WorldMatrix() const {
    Matrix33 rows;
    rows.SetRow(0, AxisX());
    rows.SetRow(1, axisY);
    rows.SetRow(2, axisZ);
    Matrix44 m;
    return Matrix44::FromMatrix3x4(m, rows, position);
}

void Rider::MountPosition(Vec3* out) const {
    if (!bike) {
        *out = position;
        return;
    }
    Vec3 rows[4];
    RiderBikeFrame(bike, rows);
    *out = rows[3] + rows[0] * mountPoint.x + rows[1] * mountPoint.y + rows[2] * mountPoint.z;
}

namespace Riders {

Rider* table[kMax] = {};
i32 count = 0;
Skeleton* skeleton = nullptr;
bool drawn = true;

void Load(bool keepAssets) {
    if (!keepAssets) {
        DestroyAll();
        skeleton = Skeleton::Load("(noassert)|riders/mesh/rider.skeleton");
        if (FileCache::AddRef(kCollisionPath) != 0)
            Log::Printf("Riders: %s is missing; riders have no collision spheres\n", kCollisionPath);
        RiderAnims::Forget();
        RiderAnims::Load(skeleton, "(noassert)|");
        RiderChoice::lastAction = nullptr;
        for (i32 i = 0; i < Bikes::count && count < kMax; ++i) {
            Bike* bike = Bikes::table[i];
            if (!bike) continue;
            Rider* rider = new Rider(count, bike);
            if (rider) table[count++] = rider;
        }
        FileCache::FlushAll();
    }
    for (i32 i = 0; i < count; ++i) table[i]->Reset();
}

void UpdateAll() {
    for (i32 i = 0; i < count; ++i) table[i]->Update();
}

void DestroyAll() {
    for (i32 i = 0; i < count; ++i) {
        delete table[i];
        table[i] = nullptr;
    }
    count = 0;
    // The skeleton and clips went with the memory level that loaded them.
    RiderAnims::Forget();
    RiderChoice::lastAction = nullptr;
    skeleton = nullptr;
}

void ForgetBike(const Bike* bike) {
    if (!bike) return;
    for (i32 i = 0; i < count; ++i) {
        Rider* r = table[i];
        if (r->bike == bike) r->bike = nullptr;
        if (r->lookedAt == bike) r->lookedAt = nullptr;
        if (r->collisionLookBike == bike) r->collisionLookBike = nullptr;
    }
}

Rider* Of(const Bike* bike) { return bike ? bike->rider : nullptr; }

}  // namespace Riders
