// The animated rider of one race bike: its pose (built on the rider
// skeleton), the clip player of its action rows, its collision spheres, the
// state words of the animation state machine (rider_states.cpp, falls in
// rider_falls.cpp) and its replay record (rider_replay.cpp). The riders are
// created with the bikes at the race reset, stepped once per game step
// after the bikes, and linked both ways with their bikes.
#pragma once

#include <vector>

#include "core/maths/bbox.h"
#include "core/maths/random.h"
#include "core/maths/vec3.h"
#include "core/memory/record_heap.h"
#include "core/types.h"
#include "physics/collision_object.h"
#include "physics/rider_shape.h"
#include "racers/animation/anim_channels.h"
#include "racers/animation/anim_player.h"
#include "racers/rider_anim_table.h"
#include "racers/rider_choice.h"

struct Bike;
struct ByteBuffer;
struct LodCamera;
struct LodEntry;
struct Skeleton;
class Texture;

// What the rider reads of its bike each step, gathered in one place
// (rider_inputs.cpp) so that the states read names rather than bike and
// body internals.
struct RiderInputs {
    i32 steer = 0;     // the steering input, -128..127
    u8 brake = 0;      // the brake byte
    u8 throttle = 0;   // the throttle byte
    u8 extra[2] = {};  // the two further control bytes (front and back brake)
    f32 speed = 0;     // the bike's speed
    f32 lean = 0;      // the body's lean, degrees
    f32 tilt = 0;      // the rider's weight shift, -1 back .. 1 forward
    f32 yaw = 0;       // the body's turn rate
    f32 wobble = 0;
    f32 collision = 0;  // collision strength this step
    f32 steerShock = 0, slide = 0, leanShock = 0;
    f32 donut[2] = {};  // the two donut control values
    i32 altDonut = 0;   // the alternative donut word (its sign the side)
    u8 wheelie = 0, endo = 0;
    u8 go = 0;      // the start has been given
    u8 fallen = 0;  // the body is in its fallen state
    i32 fallKind = 0;
    u8 reverse = 0;   // the body rides backwards
    u8 shifting = 0;  // a gear change is under way
    i32 gear = 0, targetGear = 0;
    u8 lookHeld = 0, lookPressed = 0;
    Vec3 velocity;  // distance per step
    Vec3 angular;   // the body's angular velocity in its own frame

    static void FromBike(const Bike* bike, RiderInputs* out);
    // The bike's body is in its fallen state.
    static bool Fallen(const Bike* bike);
};

// The rider's collision object: its sphere shape, no body. The world fills
// the shape's contact records in each collision pass, after emptying them.
class RiderContact : public CollisionObject, public RecordHeap::Allocated {
public:
    explicit RiderContact(RiderShape* riderShape) : CollisionObject(riderShape, nullptr), riderShape_(riderShape) {}
    void ClearContacts() {
        if (riderShape_) riderShape_->ClearContacts();
    }
    void ClearContactSummary() override { ClearContacts(); }

private:
    RiderShape* riderShape_;
};

class Rider : public AnimChannels, public RiderPose, public RecordHeap::Allocated {
public:
    Rider(i32 index, Bike* bike);
    ~Rider() override;

    // RiderPose: the spheres follow the bones' world matrices.
    i32 BoneCount() const override { return i32(boneCount); }
    const Matrix43& Bone(i32 index) const override;
    // The spheres of the pose the last update left are made (rider_on_demand.cpp).
    bool SpheresMade() const override { return sphereStep == poseStep; }
    void MakeSpheres() const override;

    // The collision spheres from "riders/mesh/NAME.animcoll" in the file
    // cache (none when it is not there), added to the collision world.
    void CreateCollision(const char* name);
    // Back to a starting pose with every state word cleared.
    void Reset();
    // The whole pose while Riders::drawn, else only raceBones.
    void ChoosePoseBones();
    // Runs the current row's state (the default state with no row). Within
    // one step at most kMaxChain rows run, so that rows whose clips are
    // missing (finished at once) cannot hand over to each other for ever.
    void RunState(u8 checks, u8 evaluate);
    static constexpr i32 kMaxChain = 12;
    // The bike's rider mount point in the world.
    void MountPosition(Vec3* out) const;
    // One game step.
    void Update();

    // The world matrices and spheres of an update's pose (rider_on_demand.cpp).
    // A rider whose bones nothing reads until its next update (not drawn,
    // not falling: whose contact records are not read) keeps its pose and
    // place and builds only the root's matrices; the rest are made from the
    // kept pose when something reads them, the same bit for bit. The
    // collision pass then sees a box that holds the spheres (StandIn).
    void FinishPose();
    // The live bones' world matrices of the pose the last update left.
    void MakeWorld() const;
    // The replay record: 23 or 24 bytes upright (the buffer's alignment),
    // more while the body is fallen. Loading a damaged record stops at the
    // first field that is missing or out of range.
    void SaveState(ByteBuffer* buffer) const;
    bool LoadState(ByteBuffer* buffer);
    // The pose of the bones the race reads (raceBones), which the next
    // update blends from: a u16 count, then per bone its position and its
    // rotation (x, y, z, w), all f32. Read after the rider's place and axes,
    // it also stands as the pose of the last update (kept[]). A count that
    // is not this rider's, or a value that is not a finite number, refuses
    // the record.
    void SaveRaceBones(ByteBuffer* buffer) const;
    bool LoadRaceBones(ByteBuffer* buffer);
    u32 RaceBonesSize() const { return 4 + u32(raceBones.size()) * 28; }

    // The row choice (rider_choice.cpp). Both leave row none when nothing
    // matches and return whether a row was chosen.
    bool PlayPoseAnim(u32 flags, u8 checks, u8 evaluate);
    bool PlayActionAnim(u32 flags, i32 from, i32 to, u8 checks, u8 evaluate, bool runNow);
    u32 NextRandom();
    // Makes row current (the player bound for an action row) with frame 0.
    void SetRow(const RiderAnim* newRow);

    // State functions (rider_states.cpp, rider_falls.cpp).
    static void RideState(Rider* r, u8 checks, u8 evaluate);
    static void StartingState(Rider* r, u8 checks, u8 evaluate);
    static void StopState(Rider* r, u8 checks, u8 evaluate);
    static void ThrottleStartState(Rider* r, u8 checks, u8 evaluate);
    static void ThrottleHoldState(Rider* r, u8 checks, u8 evaluate);
    static void NeutralStartState(Rider* r, u8 checks, u8 evaluate);
    static void ReverseState(Rider* r, u8 checks, u8 evaluate);
    static void ActionState(Rider* r, u8 checks, u8 evaluate);
    static void LookState(Rider* r, u8 checks, u8 evaluate);
    static void NeutralLookState(Rider* r, u8 checks, u8 evaluate);
    static void NeutralState(Rider* r, u8 checks, u8 evaluate);
    static void DonutState(Rider* r, u8 checks, u8 evaluate);
    static void DonutAltState(Rider* r, u8 checks, u8 evaluate);
    static void FallState(Rider* r, u8 checks, u8 evaluate);
    static void DefaultState(Rider* r, u8 checks, u8 evaluate);

    // Falls (rider_falls.cpp).
    // Whether the rider is in a fall: it plays one of the fall rows, from
    // its beginning to the end of its recovery (the crash camera follows it
    // until then).
    bool InFall() const;
    bool FallCheck();
    void StartFall();
    void NextFallAnim(u8 checks, u8 evaluate);
    // Merges a frame of a new fall row so that the root keeps its place and
    // turn in the world: the rider's axes and position move under it instead
    // (the step's motion kept), so a clip that starts with the root
    // elsewhere makes no jump.
    void MergeRebased(const ChannelOutput* frame, f32 weight, bool mirror);
    void ReturnToRiding(u8 checks, u8 evaluate);
    void MoveBody();
    f32 GroundBelow(Vec3* normal) const;
    i32 ClassifyGroundPose(u8* mirror) const;
    // The bones whose world places it reads: the root, the head, the left
    // foot and toe, the right foot.
    static constexpr u32 kGroundPoseBones[5] = {0, 5, 18, 19, 22};
    // The contact processing of a fall (rider_contacts.cpp): the shape's
    // records of the last collision pass turned into pushes, the strongest
    // impact and a bounce.
    void ResolveContacts();
    // How far the lowest of the spheres' bottoms lies above the ground under
    // it (negative: sunk into it); 0 without spheres or ground.
    f32 LowestSphereClearance() const;
    // A fallen rider whose lowest sphere has sunk into the ground is lifted
    // out by that much (its step's motion kept), the spheres with it.
    void KeepAboveGround();
    // Walls, barriers and untyped surfaces push the rider out and slow it.
    static bool PushesAsSolid(i32 material);
    // A push combined into a total, component by component: pushes the same
    // way keep the largest, opposite ones add.
    static f32 CombinePush(f32 total, f32 push);
    static Vec3 CombinePush(const Vec3& total, const Vec3& push);

    // Checks of the states (rider_states.cpp); each true when it acted.
    bool FakeCrashCheck();
    bool AltDonutCheck();
    bool DonutCheck();
    bool LookBackUpdate();
    bool FistShakeCheck();
    bool StopCheck();
    bool ReverseTest() const;
    bool ReverseCheck();
    void FinishCheck();
    void PlayFinishKind(u32 kind);
    // Another bike touched this one from direction (the bike's physics calls
    // it for both bikes of a knock).
    void StartCollisionLook(Bike* other, const Vec3& direction);

    // Drawing (rider_draw.cpp, rider_texture.cpp).
    // The suit's key: the roster rider's ("rider07"); "rider01" for a rider
    // without one (a player's own, dressed by the race's liveries).
    const char* TextureKey() const;
    // The suit texture "riders/textures/KEY.tex" below prefix (null when it
    // does not read).
    void LoadTexture(const char* prefix);
    // Draws the rider for one view with its list entry's mesh level.
    void Draw(const LodCamera& view, const LodEntry& entry);
    // Builds the skinning matrices once a frame, for the first draw of the
    // rider or its shadow.
    void EnsureSkin() {
        if (skinFresh) return;
        BuildSkin();
        skinFresh = 1;
    }
    // Keeps the smallest list position and distance over the frame's views.
    void NoteDrawn(i32 listPosition, f32 distance);
    // Forgets what the last frame drew (the frame's start).
    void ClearDrawMarks() {
        nearestListIndex = -1;
        nearestDistance = 0;
    }

    // The world matrix: rows side, up, forward, then the position.
    Matrix44 WorldMatrix() const;
    // The world matrix rows.
    Vec3 AxisX() const {
        Vec3 x;
        Vec3::Cross(x, axisY, axisZ);
        return x;
    }

    i32 index = 0;
    Bike* bike = nullptr;
    Texture* texture = nullptr;
    RiderContact* contact = nullptr;
    RiderShape* shape = nullptr;
    AnimPlayer player;
    Vec3 lastPosition, position, rootWorld, rootSmoothed;
    Vec3 axisY = Vec3(0, 1, 0), axisZ = Vec3(0, 0, 1);
    u8 rowJustChanged = 0, blendIn = 0, firstStep = 0;
    const RiderAnim* row = nullptr;
    RiderInputs in;  // this step's inputs

    // State words, cleared by Reset.
    u32 poseFrame = 0;
    u8 blendMode = 0;
    i32 fallTimer = 0;
    i32 bounceCountdown = 0;
    i32 collisionLookCountdown = 0;
    Bike* collisionLookBike = nullptr;
    i32 lookTimer = -1, lookInterval = 600;
    Bike* lookedAt = nullptr;
    u8 lookSide = 0, lookButton = 0;
    Random random;
    u32 pendingAction = 0;
    i32 pendingDelay = 0;
    u8 finished = 0;
    f32 leanValue = 0;  // the riding lean, -1..1
    u8 leanMirror = 0;
    u32 tiltFrame = 0;
    f32 brakeHeld = 0;
    i32 brakeCount = 0;
    i32 stuntFrame = 0;  // wheelie and endo frame counter
    u8 stuntEndo = 0;    // the counter shows the endo (else the wheelie)
    f32 gearTurn = 0;
    i8 gearTurnStep = 0;  // 0 idle, else the sign of g's motion
    u8 gearArmed = 1;
    i32 steerAnchor = 0;      // steering remembered at the start of a jump
    i32 steerJumpAge = 1000;  // steps since the last steering jump
    i32 steerSettledAge = 1000;
    i32 previousSteer = 0;
    // The strongest impact of the step.
    f32 impact = 0;
    void* impactObject = nullptr;
    Vec3 impactPoint;
    i32 nearestListIndex = -1, nearestDistance = 0;
    u8 snapPose = 1;
    // The skinning matrices have been built since the last step.
    u8 skinFresh = 0;
    i32 chain = 0;  // rows run this step
    // The rider's mount point in the bike's frame (the model's pivot 6).
    Vec3 mountPoint = Vec3(0.0f, 0.8f, -0.1f);
    // The bones the race reads when nothing draws the rider: the root, the
    // collision spheres' bones and their parents, in skeleton order.
    RecordHeap::Vector<u16> raceBones;

    // What FinishPose keeps of the last two updates (by the update count's
    // parity): the pose, the rider's place and turn, and the box that holds
    // its spheres there.
    struct KeptPose {
        RecordHeap::Vector<BonePose> bones;
        Vec3 position;
        Matrix33 orientation = Matrix33::identity;
        BBox reach;
    };
    static constexpr u32 kNoStep = 0xFFFFFFFFu;
    KeptPose kept[2];
    u32 poseStep = 0;    // updates so far
    u32 worldStep = 0;   // the update whose pose the world matrices hold (kNoStep: none)
    u32 sphereStep = 0;  // the update whose pose the spheres hold

private:
    // The world matrices of an update's kept pose (the last two only).
    void WorldOf(u32 step);
    // The box that holds the spheres of the kept pose, now and before, for
    // the collision pass; false (nothing changed) when it is not finite.
    bool StandInBounds();
    bool ReachBox(const KeptPose& k, BBox* out);
    // Per sphere its centre's distance from its bone; the deepest sphere
    // bone's count of ancestors; per bone its chain's offsets summed.
    RecordHeap::Vector<f32> sphereOffsets_;
    i32 sphereDepth_ = 0;
    RecordHeap::Vector<f32> chainReach_;
};

namespace Riders {

constexpr i32 kMax = 20;
extern Rider* table[kMax];
extern i32 count;
// The shared skeleton; null when it could not be loaded.
extern Skeleton* skeleton;
// The riders are drawn (the default): each builds its whole pose every
// step. A race nobody watches clears it, and then each rider builds only
// its raceBones, whose values are the same bit for bit.
extern bool drawn;

constexpr const char* kSkeletonPath = "riders/mesh/rider.skeleton";
constexpr const char* kCollisionPath = "riders/mesh/rider.animcoll";

// The race reset, after the bikes: without keepAssets the shared assets are
// loaded and a rider made for every bike; then every rider's Reset.
void Load(bool keepAssets);
void UpdateAll();
// Deletes every rider and forgets the shared assets (the race's end, or a
// new race's load, which makes new ones). Call it before the memory level
// that loaded them is released.
void DestroyAll();
// Unlinks a bike that is being destroyed from every rider of the table (its
// own rider then steps no more until the riders are made anew).
void ForgetBike(const Bike* bike);
// The rider of a bike, or null.
Rider* Of(const Bike* bike);

}  // namespace Riders
