/*
 * Builds the rider's 24-bone skeleton and the library of key poses that refer to it. A pose is
 * written as a chain of calls on a small builder, which records a root offset and turn, aims for
 * single bones and reaches for hands and feet, and then turns into a plain KeyPose; no bone is
 * moved here. Both tables are made on first use and kept for the rest of the run. Building the
 * poses reads the skeleton for mirror partners and the foot's length, so building the skeleton
 * must never ask for a pose.
 */
#include "tools/riders/rider_rig.h"

#include "tools/bikes/seat_points.h"

namespace RiderRig {

using Rig::Aim;
using Rig::KeyPose;
using Rig::V3;

namespace {

// Reflects across the rider's middle plane, x = 0. This is right for points and directions only: a
// mirrored turn keeps its x angle and flips y and z instead, so never pass a twist through it.
V3 Mirror(V3 v) { return {-v.x, v.y, v.z}; }

// A bone's index is its place in the order of the add calls, and parents, partners and poses all
// use the Bone enum as that index, so the calls must follow the enum exactly: spine 0 to 5, left
// arm 6 to 9, right arm 10 to 13, hips 14 and 15, left leg 16 to 19, right leg 20 to 23. Each
// parent is added before its children. The lint checks the count of 24 and that partners' joints
// are mirrored.
Rig::Skeleton Build() {
    Rig::Skeleton s;
    auto add = [&](const char* name, i32 parent, i32 partner, V3 joint, V3 tip, f32 radius, u32 material) {
        s.bones.push_back({name, parent, partner, joint, tip, radius, material});
        // Leathers over muscle: the limbs narrow to the wrist and the knee,
        // the boots to the ankle; the helmet and the gloved fists are round.
        Rig::Bone& b = s.bones.back();
        // The material alone decides the shape, so giving a bone another texture strip also
        // changes its outline. The reference b is good only until the next push_back, which may
        // move the bones.
        b.round = material == kHelmet || material == kGloves;
        b.taper = material == kArms ? 0.82f : material == kLegs ? 0.78f : material == kBoots ? 0.88f : 1.0f;
    };
    // The spine leans forward into the tuck from the seat to the helmet.
    add("pelvis", -1, kPelvis, {0, 0.02f, -0.12f}, {0, 0.14f, -0.10f}, 0.14f, kTorso);
    // Up the spine each joint repeats the tip of the bone below: the abdomen starts at (0, 0.14,
    // -0.10), where the pelvis ends. Move such a point in both places, or a gap opens between the
    // two bones. Centre bones name themselves as partner.
    add("abdomen", kPelvis, kAbdomen, {0, 0.14f, -0.10f}, {0, 0.28f, -0.04f}, 0.13f, kTorso);
    add("spine", kAbdomen, kSpine, {0, 0.28f, -0.04f}, {0, 0.42f, 0.06f}, 0.14f, kHump);
    add("chest", kSpine, kChest, {0, 0.42f, 0.06f}, {0, 0.53f, 0.16f}, 0.15f, kTorso);
    add("neck", kChest, kNeck, {0, 0.53f, 0.16f}, {0, 0.58f, 0.21f}, 0.06f, kTorso);
    add("head", kNeck, kHead, {0, 0.58f, 0.21f}, {0, 0.74f, 0.31f}, 0.135f, kHelmet);
    // Arms reach forward and down to the bars; legs fold onto the pegs.
    const V3 clav{-0.04f, 0.49f, 0.12f}, shoulder{-0.19f, 0.48f, 0.12f}, elbow{-0.26f, 0.30f, 0.36f},
        wrist{-0.27f, 0.22f, 0.61f}, fingers{-0.27f, 0.20f, 0.71f};
    const V3 hip{-0.03f, 0.0f, -0.12f}, thigh{-0.13f, 0.0f, -0.08f}, knee{-0.22f, 0.06f, 0.34f},
        ankle{-0.17f, -0.32f, 0.06f}, toe{-0.17f, -0.36f, 0.18f}, toeTip{-0.17f, -0.37f, 0.27f};
    for (int side = 0; side < 2; ++side) {
        // The points are written for the left side, with negative x, and mirrored on the second
        // pass, so both sides stay exact reflections.
        auto m = [&](V3 v) { return side ? Mirror(v) : v; };
        // The same bone of the other arm lies four indices away. o shifts the parent to the side
        // being built, po shifts the partner to the opposite one. For the right forearm o is 4 and
        // po is 0: the parent is 7 + 4 = 11, the right upper arm, and the partner is 8 + 0 = 8,
        // the left forearm.
        const i32 o = side ? 4 : 0, po = side ? 0 : 4;
        add(side ? "right clavicle" : "left clavicle", kChest, kLClavicle + po, m(clav), m(shoulder), 0.055f, kTorso);
        add(side ? "right upper arm" : "left upper arm", kLClavicle + o, kLUpperArm + po, m(shoulder), m(elbow), 0.065f,
            kArms);
        add(side ? "right forearm" : "left forearm", kLUpperArm + o, kLForearm + po, m(elbow), m(wrist), 0.055f, kArms);
        add(side ? "right hand" : "left hand", kLForearm + o, kLHand + po, m(wrist), m(fingers), 0.048f, kGloves);
    }
    // The two hips are neighbours in the enum, 14 and 15, not four apart, so they are added by
    // hand before the leg loop. Adding each inside the loop would shift the leg bones away from
    // their enum places.
    add("left hip", kPelvis, kRHip, hip, thigh, 0.07f, kLegs);
    add("right hip", kPelvis, kLHip, Mirror(hip), Mirror(thigh), 0.07f, kLegs);
    for (int side = 0; side < 2; ++side) {
        auto m = [&](V3 v) { return side ? Mirror(v) : v; };
        const i32 o = side ? 4 : 0, po = side ? 0 : 4;
        // The parent is picked by side because the offset of four does not hold for the hips: 14 +
        // 4 would be 18, the left foot.
        add(side ? "right thigh" : "left thigh", side ? kRHip : kLHip, kLThigh + po, m(thigh), m(knee), 0.085f, kLegs);
        add(side ? "right shin" : "left shin", kLThigh + o, kLShin + po, m(knee), m(ankle), 0.065f, kBoots);
        add(side ? "right foot" : "left foot", kLShin + o, kLFoot + po, m(ankle), m(toe), 0.055f, kBoots);
        add(side ? "right toe" : "left toe", kLFoot + o, kLToe + po, m(toe), m(toeTip), 0.045f, kBoots);
    }
    return s;
}

// How far the palm's middle lies along the hand.
constexpr f32 kHandReach = 0.05f;

// Pose-building helpers: aims for one bone, for both sides (the left
// side's direction given, the right side's mirrored), twists.
struct P {
    // Aims and reaches are only ever appended, in call order; a second entry for a bone does not
    // remove the first.
    KeyPose k;
    explicit P(const char* name) { k.name = name; }
    // Unlike the aims, a second call replaces the first. Turns are in degrees: positive x pitches
    // forward, positive y turns to the right, and negative z leans to the right, as the right-hand
    // lean of hang_off shows.
    P& Root(V3 offset, V3 turn = {}) {
        k.rootOffset = offset;
        k.rootTurn = turn;
        return *this;
    }
    // The direction need not have unit length; only the ratio of its parts is chosen, as in {0, 1,
    // 0.5f}. The true marks the direction as one to use.
    P& A(u32 bone, V3 dir, V3 twist = {}) {
        k.aims.push_back({bone, dir, true, twist});
        return *this;
    }
    // The false says that the empty direction is no aim, so the entry carries a twist alone. Poses
    // add it to a bone that a group has already aimed, such as the chest after Upright.
    P& T(u32 bone, V3 twist) {
        k.aims.push_back({bone, {}, false, twist});
        return *this;
    }
    // Pass the left bone and the left side's direction, where negative x points outwards. For
    // kLThigh, 16, the skeleton gives partner 20, the right thigh. A centre bone is its own
    // partner and would be entered twice.
    P& Both(u32 left, V3 dir) {
        const u32 right = Skeleton().bones[left].partner;
        A(left, dir);
        return A(right, Mirror(dir));
    }
    // Groups of aims that many poses share.
    P& Upright(f32 lean = 0.3f) {
        // The lean grows up the back, so the spine curves instead of tilting as one piece: with
        // 0.7 the abdomen gets 0.21, the spine 0.42, and the chest and neck the full 0.7, about 35
        // degrees. The head keeps its own fixed lean. A negative value bends the back rearwards.
        A(kAbdomen, {0, 1, lean * 0.3f});
        A(kSpine, {0, 1, lean * 0.6f});
        A(kChest, {0, 1, lean});
        A(kNeck, {0, 1, lean});
        return A(kHead, {0, 1, 0.35f});
    }
    P& Tall() {
        // Aims the pelvis as well, which Upright and Tucked leave out, so the whole trunk is
        // straight from the root up.
        A(kPelvis, {0, 1, 0.1f});
        A(kAbdomen, {0, 1, 0.05f});
        A(kSpine, {0, 1, 0});
        A(kChest, {0, 1, 0.05f});
        A(kNeck, {0, 1, 0.1f});
        return A(kHead, {0, 1, 0.3f});
    }
    P& StraightLegs(f32 spread = 0.12f) {
        // The spread is the sideways part for each unit down, so 0.12 opens each thigh by about 7
        // degrees and the shin by half as much. This is the one leg group that also aims the toes.
        Both(kLThigh, {-spread, -1, 0.02f});
        Both(kLShin, {-spread * 0.5f, -1, -0.02f});
        Both(kLFoot, {0, -0.25f, 1});
        return Both(kLToe, {0, -0.1f, 1});
    }
    P& ArmsDown(f32 spread = 0.15f) {
        Both(kLUpperArm, {-spread, -1, 0.05f});
        Both(kLForearm, {-spread * 0.5f, -1, 0.2f});
        return Both(kLHand, {0, -1, 0.1f});
    }
    P& ArmsSpread(f32 up = 0.2f) {
        // up is the rise for each unit outwards, and a negative value lowers the arms. For a lying
        // rider it runs along the body towards the head, not away from the ground.
        Both(kLUpperArm, {-1, up, 0.1f});
        Both(kLForearm, {-1, up + 0.1f, 0.2f});
        return Both(kLHand, {-1, up, 0.1f});
    }
    P& FeetDown(bool left, bool right) {
        if (left) {
            // A leg that is not asked for gets no entry, so the caller can put that foot on its
            // peg with Peg, as foot_down_left does with the right one.
            A(kLThigh, {-0.25f, -0.55f, 0.8f});
            A(kLShin, {-0.12f, -1, -0.02f});
            A(kLFoot, {0, -0.3f, 1});
        }
        if (right) {
            A(kRThigh, {0.25f, -0.55f, 0.8f});
            A(kRShin, {0.12f, -1, -0.02f});
            A(kRFoot, {0, -0.3f, 1});
        }
        return *this;
    }
    // Hands on the grips and feet on the pegs, wherever the body goes: the
    // grip between the faired and the naked bikes' ones, the palm's middle
    // on it; the ball of the foot on the peg.
    static V3 At(SeatPoints::Point p) {
        const SeatPoints::Point m = SeatPoints::FromMount(p);
        return {-m.x, m.y, m.z};  // the left one
    }
    P& Grip(bool left, bool right, V3 leftPole = {-1.0f, -0.6f, 0.0f}) {
        // The target is halfway between the two bikes' grips, so the hand misses each by the same
        // amount.
        const V3 grip = Lerp(At(SeatPoints::kGrip), At(SeatPoints::kNakedGrip), 0.5f);
        const V3 hand{};  // along the forearm
        if (left) k.reaches.push_back({kLUpperArm, grip, leftPole, hand, kHandReach});
        // The right pole is always the mirror of the left one, so the elbows can't be steered
        // separately here; Peg takes a pole for each knee.
        if (right) k.reaches.push_back({kRUpperArm, Mirror(grip), Mirror(leftPole), hand, kHandReach});
        return *this;
    }
    P& Grips() { return Grip(true, true); }
    P& Peg(bool left, bool right, V3 leftPole = {-0.35f, 0.4f, 1.0f}, V3 rightPole = {0.35f, 0.4f, 1.0f}) {
        const V3 peg = At(SeatPoints::kPeg), foot{0, -0.3f, 1};
        const Rig::Bone& b = Skeleton().bones[kLFoot];
        // The reach length is the foot bone from ankle to ball, about 0.126 from the offset (0,
        // -0.04, 0.12). The right foot shares it, being the mirror image.
        const f32 length = Rig::Length(Rig::Sub(b.tip, b.joint));
        if (left) k.reaches.push_back({kLThigh, peg, leftPole, foot, length});
        if (right) k.reaches.push_back({kRThigh, Mirror(peg), rightPole, foot, length});
        return *this;
    }
    P& Pegs() { return Peg(true, true); }
    // The racing crouch: the back low over the tank, the head up to see.
    P& Tucked() {
        // The spine and chest fold past 45 degrees, to about 55 and 66 from upright, while the
        // head stays at about 39.
        A(kAbdomen, {0, 1, 0.5f});
        A(kSpine, {0, 0.7f, 1});
        A(kChest, {0, 0.45f, 1});
        A(kNeck, {0, 0.6f, 1});
        return A(kHead, {0, 1, 0.8f});
    }
    P& BentLegs(f32 knee = 0.7f) {
        // The knee keeps close to a right angle for any value: down and forward the thigh runs
        // (-knee, 1) and the shin (-1, -knee), whose products cancel. A larger value tilts the
        // whole leg, steepening the thigh and sweeping the shin back.
        Both(kLThigh, {-0.15f, -knee, 1});
        Both(kLShin, {-0.05f, -1, -knee});
        return Both(kLFoot, {0, -0.3f, 1});
    }
    // Lets push_back take a finished chain directly. It returns a copy, since the builder is a
    // temporary that ends with the statement.
    operator KeyPose() const { return k; }
};

// Poses are found by name, so their order here is free, but names must be unique: Find stops at
// the first match.
std::vector<KeyPose> BuildPoses() {
    std::vector<KeyPose> v;
    // On the bike: the origin is the seat; hands and feet stay on the
    // grips and pegs unless the pose takes them off.
    v.push_back(P("tuck").Tucked().Grips().Pegs());
    // Tucked has already entered the chest, neck and head, and the calls after it add second
    // entries for them. Keep the group first and the special aims after it, so that the special
    // ones come last in the list.
    v.push_back(P("tuck_low")
                    .Root({0, -0.04f, -0.02f})
                    .Tucked()
                    .A(kChest, {0, 0.3f, 1})
                    .A(kNeck, {0, 0.45f, 1})
                    .A(kHead, {0, 0.9f, 0.8f})
                    .Grips()
                    .Pegs());
    v.push_back(P("sit_high").Upright(0.7f).Grips().Pegs());
    v.push_back(P("lean_gentle").Root({0.05f, 0, 0}, {0, 0, -10}).Tucked().A(kHead, {-0.1f, 1, 0.7f}).Grips().Pegs());
    // Only the body shifts and rolls to the right; the grip and peg targets are fixed points and
    // stay put. The separate right pole swings the inside knee out to the side.
    v.push_back(P("hang_off")
                    .Root({0.18f, -0.05f, 0}, {0, 8, -20})
                    .Tucked()
                    .A(kHead, {-0.35f, 1, 0.7f})
                    .Grips()
                    .Peg(true, true, {-0.35f, 0.4f, 1.0f}, {1.0f, 0.1f, 0.5f}));
    v.push_back(P("brake").Upright(0.65f).Grips().Pegs());
    v.push_back(P("brake_lean")
                    .Root({0.10f, -0.03f, 0}, {0, 5, -14})
                    .Upright(0.9f)
                    .Grips()
                    .Peg(true, true, {-0.35f, 0.4f, 1.0f}, {1.0f, 0.1f, 0.5f}));
    v.push_back(P("wheelie_balance").Root({0, 0.03f, 0.08f}).A(kChest, {0, 0.45f, 1}).A(kHead, {0, 0.8f, 1}).Grips().Pegs());
    v.push_back(P("endo_balance").Root({0, 0.04f, 0}).Upright(0.9f).Grips().Pegs());
    v.push_back(P("feet_down").Upright(0.7f).FeetDown(true, true).Grips());
    v.push_back(P("foot_down_left").Upright(0.7f).FeetDown(true, false).Grips().Peg(false, true));
    v.push_back(P("throttle_feet_down").Upright(0.75f).FeetDown(true, true).Grips());
    v.push_back(P("throttle_foot_down").Upright(0.75f).FeetDown(true, false).Grips().Peg(false, true));
    v.push_back(P("feet_down_relaxed").Upright(0.6f).FeetDown(true, true).Grips());
    v.push_back(P("look_right").Upright(0.7f).FeetDown(true, true).A(kHead, {0.75f, 0.6f, 0.4f}).T(kChest, {0, 10, 0}).Grips());
    // The right hand alone gets a reach. Asking for the left as well would set a grip target
    // against the aim that lowers that arm.
    v.push_back(P("look_back_high")
                    .Upright(0.8f)
                    .T(kChest, {0, 25, 0})
                    .T(kHead, {0, 80, 0})
                    .A(kLUpperArm, {-0.3f, -0.7f, 0.7f})
                    .Grip(false, true)
                    .Pegs());
    v.push_back(P("look_back_low")
                    .Root({0, -0.03f, 0})
                    .Tucked()
                    .A(kChest, {0, 0.35f, 1})
                    .A(kNeck, {0.2f, 0.3f, 1})
                    .A(kHead, {0.5f, 0.2f, 0.6f}, {0, 0, 40})
                    .Grips()
                    .Pegs());
    v.push_back(P("arms_up").Upright(0.1f).Both(kLUpperArm, {-0.35f, 1, 0.1f}).Both(kLForearm, {-0.1f, 1, 0}).Both(kLHand, {0, 1, 0}).Pegs());
    v.push_back(P("one_arm_up").Upright(0.6f).A(kRUpperArm, {0.3f, 1, 0.15f}).A(kRForearm, {0.05f, 1, 0}).A(kRHand, {0, 1, 0}).Grip(true, false).Pegs());
    v.push_back(P("stand_pegs").Root({0, 0.20f, 0.02f}).Tucked().Grips().Pegs());
    v.push_back(P("bow")
                    .Root({0, 0.30f, -0.05f})
                    .A(kSpine, {0, 0.4f, 1})
                    .A(kChest, {0, 0.2f, 1})
                    .A(kHead, {0, -0.4f, 1})
                    .ArmsSpread(-0.3f)
                    .Pegs());
    v.push_back(P("ape").Upright(0.5f).Both(kLUpperArm, {-0.25f, -1, 0.1f}).Both(kLForearm, {-0.1f, -1, 0.35f}).A(kHead, {0, 0.6f, 1}).Pegs());
    v.push_back(P("leg_out").Upright(0.7f).A(kRThigh, {0.55f, -0.15f, -0.8f}).A(kRShin, {0.5f, -0.25f, -0.8f}).A(kRFoot, {0.3f, -0.6f, -0.7f}).Grips().Peg(true, false));
    v.push_back(P("punch_up")
                    .Root({0, 0.16f, 0.04f})
                    .Tucked()
                    .A(kRUpperArm, {0.25f, 1, 0.2f})
                    .A(kRForearm, {0, 1, 0.1f})
                    .Grip(true, false)
                    .Pegs());
    v.push_back(P("head_down").A(kChest, {0, 0.7f, 0.8f}).A(kNeck, {0, 0.1f, 1}).A(kHead, {0, -0.4f, 1}).Grips().Pegs());
    v.push_back(P("punch_tank").Upright(0.8f).A(kRUpperArm, {0.15f, -0.4f, 0.8f}).A(kRForearm, {0.0f, -1, 0.15f}).A(kHead, {0, 0.3f, 1}).Grip(true, false).Pegs());
    v.push_back(P("fist_side").Upright(0.7f).A(kRUpperArm, {1, 0.35f, 0.1f}).A(kRForearm, {0.3f, 1, 0}).A(kHead, {0.6f, 0.7f, 0.5f}).Grip(true, false).Pegs());
    v.push_back(P("fist_behind")
                    .Upright(0.7f)
                    .T(kChest, {0, 30, 0})
                    .A(kRUpperArm, {0.5f, 0.45f, -0.8f})
                    .A(kRForearm, {0.2f, 1, -0.3f})
                    .T(kHead, {0, 100, 0})
                    .Grip(true, false)
                    .Pegs());
    v.push_back(P("fist_front").Upright(0.7f).A(kRUpperArm, {0.3f, 0.6f, 0.8f}).A(kRForearm, {0, 1, 0.3f}).Grip(true, false).Pegs());
    v.push_back(P("wobble_stiff").Tucked().A(kHead, {0, 1, 0.4f}).Grip(true, true, {-1.0f, 0.2f, 0.0f}).Pegs());
    v.push_back(P("jerk_soft").Root({-0.06f, 0.04f, 0}, {0, -10, 12}).Tucked().A(kLUpperArm, {-1, 0.2f, 0.3f}).A(kLForearm, {-1, 0.4f, 0.2f}).A(kHead, {-0.4f, 1, 0.3f}).Grip(false, true).Pegs());
    // No grips and no pegs: all four limbs are aimed freely, because the jerk lifts the rider off
    // the bike.
    v.push_back(P("jerk_hard")
                    .Root({0, 0.25f, -0.06f}, {-10, 0, 8})
                    .Upright(-0.1f)
                    .Both(kLUpperArm, {-0.8f, 0.6f, 0.2f})
                    .Both(kLForearm, {-0.5f, 1, 0.1f})
                    .Both(kLThigh, {-0.55f, -0.4f, 0.6f})
                    .Both(kLShin, {-0.2f, -1, 0.1f}));
    v.push_back(P("paddle").Upright(0.7f).Both(kLThigh, {-0.2f, -0.3f, 1}).Both(kLShin, {-0.1f, -1, 0.35f}).Both(kLFoot, {0, 0, 1}).Grips());
    v.push_back(P("donut_lean").Root({-0.06f, -0.02f, 0}, {0, -8, 10}).Upright(0.8f).A(kLThigh, {-0.55f, -0.3f, 0.8f}).A(kLShin, {-0.3f, -1, 0.3f}).Grips().Peg(false, true));

    // Falling and fallen: the origin is the ground below the rider, except
    // for the ends of the beginnings that still ride with the bike (the
    // lowside's, the failed endo's and wheelie's; the highside throws the
    // rider off at once).
    // The ends of the two sideways beginnings share their limbs and differ
    // only at the root: once a beginning ends, the fall goes on from either
    // pose (lying low or thrown high, by the root's height over the ground),
    // and the game re-bases the root at every new row.
    auto thrownOff = [](P p) {
        // The left forearm is aimed again after ArmsSpread, so the arms are not symmetric. Change
        // limbs here, for both poses at once: the lint allows a bone other than the root to turn
        // at most 10 degrees where falls join. The builder comes in and goes out by value, so
        // nothing refers to a dead temporary.
        return p.ArmsSpread(0.4f)
            .A(kLForearm, {-0.6f, 0.5f, 0.8f})
            .Both(kLThigh, {-0.45f, -0.8f, 0.35f})
            .Both(kLShin, {-0.25f, -1, -0.3f})
            .A(kHead, {0, 1, 0.6f});
    };
    // The two root heights have different origins: -0.45 here is below the seat, while 0.95 in the
    // next pose is above the ground.
    v.push_back(thrownOff(P("lowside_slide").Root({-0.35f, -0.45f, 0.05f}, {0, 0, 65})));
    v.push_back(thrownOff(P("highside_thrown").Root({0.25f, 0.95f, 0.2f}, {25, 0, -40})));
    // Thrown over the bars by a failed endo: pitched forward, the arms
    // reaching out ahead to break the fall, the legs trailing up behind;
    // thrown off the back by a failed wheelie: tipped backwards, the arms
    // grabbing forward, the legs swung up ahead.
    v.push_back(P("thrown_forward")
                    .Root({0, 0.35f, 0.25f}, {35, 0, 0})
                    .Tucked()
                    .A(kHead, {0, 0.6f, 1})
                    .Both(kLUpperArm, {-0.35f, -0.6f, 1})
                    .Both(kLForearm, {-0.2f, -0.7f, 1})
                    .Both(kLHand, {0, -0.6f, 1})
                    .Both(kLThigh, {-0.2f, -0.5f, -0.6f})
                    .Both(kLShin, {-0.1f, -0.3f, -1}));
    v.push_back(P("thrown_back")
                    .Root({0, 0.3f, -0.15f}, {-30, 0, 0})
                    .Upright(-0.2f)
                    .A(kHead, {0, 1, 0.6f})
                    .Both(kLUpperArm, {-0.4f, 0.5f, 1})
                    .Both(kLForearm, {-0.3f, 0.7f, 0.8f})
                    .Both(kLThigh, {-0.25f, -0.2f, 1})
                    .Both(kLShin, {-0.15f, -0.8f, 0.6f}));
    v.push_back(P("sprawl").Root({0, -0.6f, 0.9f}, {-60, 0, 0}).Upright(0.6f).ArmsSpread(-0.5f).Both(kLThigh, {-0.3f, -0.2f, 1}).Both(kLShin, {-0.35f, -0.3f, 1}));
    // The six ground poses: on the back or face down, head or feet first
    // along the slide, across it, and curled on the side.
    const f32 lying = 0.13f;
    // Limb directions are written as for an upright rider, and the root turn lays him down: x of
    // -90 puts him on his back, 90 on his face. A y turn of 180 swaps the end that leads, and 90
    // lays him across the slide.
    v.push_back(P("ground_back_feet_first").Root({0, lying, 0.12f}, {-90, 0, 0}).Tall().StraightLegs(0.2f).ArmsSpread(-0.6f));
    v.push_back(P("ground_front_head_first").Root({0, lying, -0.12f}, {90, 0, 0}).Tall().StraightLegs(0.15f).Both(kLUpperArm, {-0.8f, 0.8f, 0.2f}).Both(kLForearm, {-0.3f, 1, 0.3f}));
    v.push_back(P("ground_back_across").Root({0.12f, lying, 0}, {-90, 90, 0}).Tall().StraightLegs(0.25f).ArmsSpread(0.3f));
    v.push_back(P("ground_back_head_first").Root({0, lying, 0.12f}, {-90, 180, 0}).Tall().StraightLegs(0.1f).ArmsDown(0.5f));
    v.push_back(P("ground_front_feet_first").Root({0, lying, -0.12f}, {90, 180, 0}).Tall().StraightLegs(0.2f).ArmsSpread(0.1f));
    // Rolled onto the left side by the z turn of 90. The root is higher than in the flat poses
    // because the shoulder joint lies 0.19 out from the middle.
    v.push_back(P("ground_curled").Root({0, 0.2f, 0}, {0, 0, 90}).Upright(0.9f).BentLegs(1.2f).Both(kLUpperArm, {-0.1f, -0.4f, 1}).Both(kLForearm, {0, 0.6f, 0.6f}));
    // Six flying poses.
    v.push_back(P("fly_spread_face_down").Root({0, 1.3f, 0}, {70, 0, 0}).Tall().ArmsSpread(0.4f).StraightLegs(0.4f));
    v.push_back(P("fly_on_back").Root({0, 1.4f, 0}, {-60, 180, 0}).Tall().Both(kLUpperArm, {-0.4f, 1, 0.2f}).BentLegs(0.4f));
    v.push_back(P("fly_tumble_tucked").Root({0, 1.2f, 0}, {160, 0, 20}).Upright(0.9f).BentLegs(1.4f).Both(kLUpperArm, {-0.3f, -0.2f, 1}));
    v.push_back(P("fly_sideways").Root({0, 1.3f, 0}, {0, 0, -80}).Tall().ArmsSpread(0.8f).Both(kLThigh, {-0.3f, -1, 0.3f}));
    v.push_back(P("fly_superman").Root({0, 1.1f, 0}, {80, 0, 0}).Tall().Both(kLUpperArm, {-0.2f, 1, 0.3f}).Both(kLForearm, {-0.1f, 1, 0.1f}).StraightLegs(0.05f));
    v.push_back(P("fly_sitting").Root({0, 1.5f, 0}, {-20, 0, 10}).Upright(0.2f).ArmsSpread(0.6f).Both(kLThigh, {-0.2f, -0.1f, 1}).Both(kLShin, {-0.1f, -1, 0.4f}));
    // Getting up and standing.
    v.push_back(P("kneel").Root({0, 0.5f, -0.1f}).Upright(0.4f).A(kLThigh, {-0.1f, -1, 0.1f}).A(kLShin, {-0.05f, 0, -1}).A(kRThigh, {0.15f, -0.1f, 1}).A(kRShin, {0.05f, -1, 0}).ArmsDown(0.3f));
    v.push_back(P("crouch").Root({0, 0.62f, -0.15f}).A(kChest, {0, 0.6f, 1}).A(kHead, {0, 0.6f, 1}).BentLegs(0.9f).Both(kLUpperArm, {-0.3f, -1, 0.4f}));
    // Thigh and shin are about 0.43 and 0.47 long, so a root offset of 0.93 brings the ankles of
    // straight legs down close to the ground. Shorten or lengthen the legs and this offset must
    // follow, here and in the stretches that share it.
    v.push_back(P("standing").Root({0, 0.93f, 0.12f}).Tall().StraightLegs(0.08f).ArmsDown(0.18f));
    // Up again after a fall: at ease, the weight on the right leg, hands on
    // the hips, the head bowed and turned towards where the bike lies.
    v.push_back(P("stood_up")
                    .Root({0.02f, 0.91f, 0.1f}, {0, 15, 4})
                    .A(kAbdomen, {0, 1, 0.06f})
                    .A(kSpine, {0, 1, 0.1f})
                    .A(kChest, {0.05f, 1, 0.14f})
                    .A(kNeck, {0.1f, 1, 0.4f})
                    .A(kHead, {0.35f, 0.45f, 1})
                    .A(kLThigh, {-0.1f, -1, 0.12f})
                    .A(kLShin, {-0.05f, -1, -0.14f})
                    .A(kLFoot, {-0.2f, -0.25f, 1})
                    .A(kRThigh, {0.2f, -1, -0.05f})
                    .A(kRShin, {0.12f, -1, 0.02f})
                    .A(kRFoot, {0.25f, -0.25f, 1})
                    .Both(kLUpperArm, {-0.55f, -1, -0.3f})
                    .Both(kLForearm, {0.8f, -0.35f, 0.45f})
                    .Both(kLHand, {0.8f, -0.6f, 0.2f}));
    v.push_back(P("stretch_up").Root({0, 0.93f, 0.12f}).Tall().StraightLegs(0.1f).Both(kLUpperArm, {-0.2f, 1, 0}).Both(kLForearm, {-0.05f, 1, 0}).Both(kLHand, {0, 1, 0}));
    v.push_back(P("stretch_side").Root({0, 0.93f, 0.12f}).StraightLegs(0.15f).A(kSpine, {0.35f, 1, 0}).A(kChest, {0.6f, 1, 0}).A(kHead, {0.5f, 1, 0.2f}).A(kLUpperArm, {0.3f, 1, 0}).A(kLForearm, {0.6f, 1, 0}).A(kRUpperArm, {0.3f, -1, 0}));
    v.push_back(P("stretch_toes").Root({0, 0.9f, 0.0f}).StraightLegs(0.08f).A(kAbdomen, {0, 0.6f, 1}).A(kSpine, {0, -0.2f, 1}).A(kChest, {0, -0.8f, 1}).A(kHead, {0, -1, 0.4f}).Both(kLUpperArm, {-0.05f, -1, 0.25f}).Both(kLForearm, {0, -1, 0.05f}));
    v.push_back(P("stretch_lunge").Root({0, 0.6f, 0.1f}).Tall().A(kLThigh, {-0.1f, -0.3f, 1}).A(kLShin, {-0.05f, -1, 0}).A(kRThigh, {0.1f, -0.8f, -0.6f}).A(kRShin, {0.05f, -0.3f, -1}).Both(kLUpperArm, {-0.25f, -1, 0.5f}));
    v.push_back(P("stretch_arm_cross").Root({0, 0.93f, 0.12f}).Tall().StraightLegs(0.12f).A(kRUpperArm, {-1, 0, 0.2f}).A(kRForearm, {-1, 0.1f, 0}).A(kLUpperArm, {-0.2f, -0.4f, 1}).A(kLForearm, {0.6f, 0.6f, 0}));
    return v;
}

}  // namespace

// Built on the first call, and initialised only once even with several threads. Bone references
// taken from it stay valid, since the table is const.
const Rig::Skeleton& Skeleton() {
    static const Rig::Skeleton s = Build();
    return s;
}

const std::vector<KeyPose>& KeyPoses() {
    static const std::vector<KeyPose> poses = BuildPoses();
    return poses;
}

// Compares whole names, case included. The pointer leads into the static table, so it stays valid
// for the rest of the run and must not be freed.
const KeyPose* Find(const std::string& name) {
    for (const KeyPose& k : KeyPoses()) {
        if (k.name == name) return &k;
    }
    return nullptr;
}

std::string BodyPoseKey(u32 pose) {
    // The position in this list is the body pose number, so entries can't be moved or dropped. The
    // empty string at 16 holds the gap that keeps stood_up at 17. Each name must match one in
    // BuildPoses letter for letter, or Find gives null for it.
    static const char* const keys[] = {
        "tuck", "lowside_slide", "highside_thrown", "sprawl",
        "ground_back_feet_first", "ground_front_head_first", "ground_back_across", "ground_back_head_first",
        "ground_front_feet_first", "ground_curled",
        "fly_spread_face_down", "fly_on_back", "fly_tumble_tucked", "fly_sideways", "fly_superman", "fly_sitting",
        "", "stood_up",
    };
    // Numbers from 18 up give the same empty name as 16. No key pose has an empty name, so passing
    // the result to Find gives null in both cases.
    return pose < sizeof keys / sizeof keys[0] ? keys[pose] : "";
}

}  // namespace RiderRig
