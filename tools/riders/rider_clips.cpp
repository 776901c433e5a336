/*
 * Maps clip names to recipes: a start pose, a chain of moves to named key poses, and optional
 * shakes, spin, hop and lift. All walks the pose table, the action table and the frontend's names
 * and gives each entry its recipe; Make turns one recipe into a clip through the rider's skeleton
 * and key poses. Action rows are matched by exact name, then by part of the name, and what is left
 * is built by FallRecipe from the row's category and body poses. Key poses are plain strings here,
 * so a misspelt one shows when Make builds the clip and fills missing.
 */
#include "tools/riders/rider_clips.h"

#include <cstring>

#include "racers/rider_anims.h"
#include "tools/bikes/seat_points.h"
#include "tools/riders/rider_rig.h"

namespace RiderClips {

using ClipRecipe::Ease;
using ClipRecipe::Move;
using ClipRecipe::Recipe;
using ClipRecipe::Shake;
using namespace RiderRig;

namespace {

// Recipe builders.
struct R {
    // The recipe under construction. Each builder call changes it and returns the same object, so
    // a chain works on one temporary and its end copies the result out.
    Recipe r;
    explicit R(const char* start) { r.start = start; }
    // Appends one leg, frames long, from the pose before to key. Move keeps the key as a string of
    // its own, which lets callers pass the c_str() of a temporary.
    R& To(const char* key, u32 frames, Ease ease = Ease::kInOut, f32 amount = 1.0f) {
        r.moves.push_back(Move{key, frames, ease, amount});
        return *this;
    }
    // Linear easing spreads the change evenly over the frames, where To eases in and out by
    // default.
    R& Sweep(const char* key, u32 frames) { return To(key, frames, Ease::kLinear); }
    R& Hold(u32 frames) {
        // A hold is a move to the pose already reached, at the same amount, so a jerk at 0.6 stays
        // at 0.6. Before any move it repeats the start pose at full amount, which gives clips made
        // of shakes alone their length.
        const std::string last = r.moves.empty() ? r.start : r.moves.back().key;
        const f32 amount = r.moves.empty() ? 1.0f : r.moves.back().amount;
        r.moves.push_back(Move{last, frames, Ease::kLinear, amount});
        return *this;
    }
    R& Shake(u32 bone, Rig::V3 axis, f32 degrees, f32 cycles, f32 from = 0.0f, f32 to = 1.0f) {
        // The member function hides the type of the same name inside this struct, hence the full
        // ClipRecipe::Shake. Shakes add up, so one clip can carry several on different bones.
        r.shakes.push_back(ClipRecipe::Shake{bone, axis, degrees, cycles, from, to});
        return *this;
    }
    R& Spin(Rig::V3 axis, f32 turns, f32 from = 0.1f, f32 to = 0.9f) {
        // A recipe has one spin, one hop and one lift: a second call replaces the first, unlike
        // moves and shakes, which are appended.
        r.spin = {axis, turns, from, to};
        return *this;
    }
    R& Hop(f32 height, f32 from = 0.0f, f32 to = 1.0f) {
        r.hop = {height, from, to};
        return *this;
    }
    R& Lift(f32 height) {
        r.lift = height;
        return *this;
    }
    operator Recipe() const { return r; }
};

const Rig::V3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

std::string Ground(u32 pose) { return BodyPoseKey(pose); }

// A fall row from its body poses, shaped by its kind.
Recipe FallRecipe(const RiderAnim& row) {
    const std::string from = BodyPoseKey(row.fromPose), to = BodyPoseKey(row.toPose);
    const std::string name = row.name;
    const u32 category = row.Category();
    // A number from the name's length and last letter varies the rows yet stays the same in every
    // run. A four-letter name ending in 'a' gives 4 * 7 + 97 = 125. The name must not be empty,
    // since its last letter is read.
    const u32 seed = u32(name.size() * 7 + u8(name.back()));
    if (category == 0x05) {
        // Beginnings start in tuck and name their end poses outright, whatever fromPose says. The
        // rows that follow start at the key of their own from-pose, so lowside_slide and
        // highside_thrown must stay close to the keys of body poses 1 and 2, or the join jumps.
        if (row.toPose == 1) return R("tuck").To("lean_gentle", 6).To("lowside_slide", 18);
        // The highside throws the rider off at once: the game plays its
        // beginning with the origin on the ground, so the clip starts at the
        // seat's height above it and ends thrown up off the ground.
        if (row.toPose == 2) {
            return R("tuck").To("jerk_hard", 8).To("highside_thrown", 16).Hop(0.3f, 0.3f, 1.0f).Lift(SeatPoints::kMount.y);
        }
        // The other beginnings go over the back or the front by the name, and a final '2' makes
        // the quick version: 8 + 10 + 16 = 34 frames with the higher hop, against 14 + 10 + 22 =
        // 46.
        const bool wheelie = name.find("wheelie") != std::string::npos;
        const bool fast = name.back() == '2';
        return R("tuck")
            .To(wheelie ? "wheelie_balance" : "endo_balance", fast ? 8 : 14)
            .To(wheelie ? "thrown_back" : "thrown_forward", 10)
            .To("sprawl", fast ? 16 : 22)
            .Hop(fast ? 0.5f : 0.3f, 0.3f, 0.9f);
    }
    if (category == 0x07) {
        // Up through a kneel or a crouch, more or less slowly.
        const bool kneel = (seed & 1) != 0;
        const u32 pace = 14 + seed % 10;
        return R(from.c_str())
            .To("ground_curled", pace, Ease::kInOut, 0.5f)
            .To(kneel ? "kneel" : "crouch", pace)
            .Hold(6)
            .To(BodyPoseKey(row.toPose).c_str(), pace + 4);
    }
    if (category == 0x08) return R(from.c_str()).To(to.c_str(), 22).Hop(0.45f).Spin(kZ, 0.0f);
    if (category == 0x09) return R(from.c_str()).To(to.c_str(), 18).Hop(0.15f);
    // Transitions.
    if (row.fromPose >= 10 && row.fromPose <= 15) {
        if (name.find("then") != std::string::npos || name.back() == 'b') {
            // The stop on the way must differ from the end, or the second leg would not move: pose
            // 4 normally, pose 5 when the row already ends in 4.
            const u32 mid = row.toPose == 4 ? 5 : 4;
            return R(from.c_str()).To(Ground(mid).c_str(), 14).To(to.c_str(), 16).Hop(0.3f, 0.4f, 1.0f);
        }
        return R(from.c_str()).To(to.c_str(), 20);
    }
    if (row.fromPose == 2) return R(from.c_str()).To(to.c_str(), 18).Hop(0.4f);
    // The long and short tumbles come before the general test because their names contain "tumble"
    // too and would be caught there with one turn about z. An odd seed turns the long one about z,
    // an even one about x. The turns are whole, so the body arrives as the to-pose has it.
    if (name.rfind("longtumble", 0) == 0) return R(from.c_str()).To(to.c_str(), 40).Spin(seed & 1 ? kZ : kX, 2.0f).Hop(0.6f, 0.1f, 0.9f);
    if (name.rfind("s_tumble", 0) == 0) return R(from.c_str()).To(to.c_str(), 24).Spin(kX, 1.0f).Hop(0.45f, 0.1f, 0.9f);
    if (name.find("tumble") != std::string::npos || name.find("_tr") != std::string::npos) {
        return R(from.c_str()).To(to.c_str(), 28).Spin(kZ, 1.0f).Hop(0.35f, 0.1f, 0.9f);
    }
    // What remains is a plain move of 26 to 33 frames, its length varied by the seed.
    return R(from.c_str()).To(to.c_str(), 26 + seed % 8);
}

// Returns to base, so the clip ends in the pose it began with; 14, 24 and 14 make 52 frames of
// moves. The result is an R rather than a Recipe so that callers can still add shakes.
R OutAndBack(const char* base, const char* key, u32 in, u32 hold, u32 out) {
    return R(base).To(key, in).Hold(hold).To(base, out);
}

// A row that matches no name or family below goes to FallRecipe, so a new action row without a
// line here is built as a fall, from its category and body poses.
Recipe ActionRecipe(const RiderAnim& row) {
    const std::string n = row.name;
    auto is = [&](const char* s) { return n == s; };
    if (is("starting_1throttle")) return R("feet_down").To("throttle_feet_down", 10).Hold(14).To("feet_down", 12).Shake(kRHand, kX, 20, 3, 0.2f, 0.7f);
    if (is("starting_2throttle")) return R("foot_down_left").To("throttle_foot_down", 10).Hold(14).To("foot_down_left", 12).Shake(kRHand, kX, 20, 3, 0.2f, 0.7f);
    if (is("starting_look_r")) return OutAndBack("feet_down", "look_right", 14, 24, 14);
    if (is("starting_look_r2")) return OutAndBack("foot_down_left", "look_right", 14, 24, 14);
    if (is("reversing")) return R("feet_down").To("paddle", 16).To("feet_down", 16);
    if (is("lose_bang")) return R("tuck").To("punch_tank", 10).Hold(4).To("sit_high", 10).To("punch_tank", 8).To("tuck", 14);
    if (is("lose_stop")) return R("tuck").To("sit_high", 12).To("head_down", 16).Hold(20).To("tuck", 16);
    if (is("lose_shake")) return R("tuck").To("sit_high", 12).Hold(30).To("tuck", 12).Shake(kHead, kY, 25, 3, 0.25f, 0.75f);
    if (is("neutral_starting1")) return R("feet_down_relaxed").To("feet_down", 20);
    if (is("neutral_starting2")) return R("feet_down_relaxed").To("foot_down_left", 20);
    if (is("stopone_neutral")) return R("foot_down_left").To("feet_down_relaxed", 20);
    if (is("stopboth_neutral")) return R("feet_down").To("feet_down_relaxed", 20);
    if (is("start_grid_a")) return R("feet_down_relaxed").To("look_right", 16).Hold(20).To("feet_down_relaxed", 16);
    // Clips with a single Hold stay on one key pose and get all their motion from the shakes; the
    // hold just sets the length.
    if (is("start_grid_b")) return R("feet_down_relaxed").Hold(50).Shake(kChest, kX, 4, 2).Shake(kHead, kY, 20, 1);
    if (is("start_grid_c")) return R("feet_down_relaxed").Hold(44).Shake(kLHand, kX, 30, 4, 0.2f, 0.8f).Shake(kRHand, kX, 30, 4, 0.2f, 0.8f);
    if (is("neutral1")) return R("sit_high").Hold(60).Shake(kHead, kY, 35, 1);
    if (is("neutral2")) return OutAndBack("sit_high", "stand_pegs", 16, 24, 16);
    if (is("neutral3")) return R("sit_high").Hold(50).Shake(kLUpperArm, kZ, 25, 3, 0.2f, 0.8f);
    if (is("neutral4")) return R("sit_high").Hold(50).Shake(kChest, kZ, 8, 2).Shake(kHead, kX, 10, 2);
    if (is("high_neutral")) return R("tuck").To("sit_high", 20);
    if (is("low_neutral")) return R("tuck_low").To("sit_high", 24);
    if (is("neutral_high")) return R("sit_high").To("tuck", 20);
    // Dips through tuck_low but ends in tuck, where the fist shakes and looks below start.
    if (is("neutral_low")) return R("sit_high").To("tuck_low", 14).To("tuck", 10);
    if (is("neutral_celebrate")) return OutAndBack("sit_high", "arms_up", 14, 40, 16).Shake(kLUpperArm, kZ, 20, 4, 0.2f, 0.8f).Shake(kRUpperArm, kZ, 20, 4, 0.2f, 0.8f);
    if (is("neutral_cele4")) return OutAndBack("sit_high", "one_arm_up", 12, 40, 14).Shake(kRForearm, kX, 35, 4, 0.2f, 0.8f);
    if (is("neutral_cele3")) return R("sit_high").To("stand_pegs", 14).To("arms_up", 12).Hold(30).To("stand_pegs", 12).To("sit_high", 14);
    if (is("neutral_cele2")) return OutAndBack("sit_high", "fist_front", 10, 36, 12).Shake(kRUpperArm, kX, 25, 4, 0.2f, 0.8f);
    if (is("neutral_bow")) return R("sit_high").To("stand_pegs", 14).To("bow", 16).Hold(20).To("stand_pegs", 14).To("sit_high", 14);
    // Opposite signs swing the arms against each other; with equal signs, as in neutral_celebrate,
    // both turn the same way about the axis.
    if (is("neutral_ape")) return OutAndBack("sit_high", "ape", 14, 40, 14).Shake(kLUpperArm, kX, 25, 3, 0.2f, 0.8f).Shake(kRUpperArm, kX, -25, 3, 0.2f, 0.8f);
    if (is("neutral_1legwheelie")) return OutAndBack("sit_high", "leg_out", 16, 36, 16);
    if (is("neutral_wiggle")) return OutAndBack("sit_high", "stand_pegs", 14, 44, 14).Shake(kPelvis, kZ, 12, 4, 0.2f, 0.8f);
    if (is("neutral_wheelie")) return OutAndBack("sit_high", "endo_balance", 14, 40, 14).Shake(kRUpperArm, kZ, 20, 2, 0.3f, 0.7f);
    if (is("neutral_punchstand")) return R("sit_high").To("stand_pegs", 12).To("punch_up", 10).Hold(30).To("stand_pegs", 10).To("sit_high", 12).Shake(kRForearm, kX, 30, 4, 0.3f, 0.7f);
    if (is("neutral_losehead")) return OutAndBack("sit_high", "head_down", 18, 40, 18);
    if (is("neutral_losebang")) return R("sit_high").To("punch_tank", 10).To("sit_high", 10).To("punch_tank", 10).To("sit_high", 14);
    if (is("neutral_loseshake")) return R("sit_high").Hold(50).Shake(kHead, kY, 28, 3, 0.15f, 0.85f);
    if (is("neutral_losepunchsit")) return OutAndBack("sit_high", "punch_tank", 12, 20, 16).Shake(kRUpperArm, kX, 15, 3, 0.3f, 0.7f);
    // A name without "behind" or "side" shakes the fist in front. The short version drops from 5
    // cycles to 2 along with its hold, since five in the shorter clip would speed the arm up.
    if (n.rfind("fistshake", 0) == 0) {
        const bool shortOne = n.find("short") != std::string::npos;
        const char* key = n.find("behind") != std::string::npos ? "fist_behind" : n.find("side") != std::string::npos ? "fist_side" : "fist_front";
        const u32 hold = shortOne ? 18 : 40;
        return OutAndBack("tuck", key, 10, hold, 12).Shake(kRForearm, kX, 30, shortOne ? 2 : 5, 0.2f, 0.8f);
    }
    if (n.rfind("fakecrash_", 0) == 0) {
        // The last letter picks the variant, B, C and D giving 1, 2 and 3 and anything else 0. The
        // row's to-pose serves as a scale for how hard the jolt is.
        const u32 v = n.back() >= 'B' && n.back() <= 'D' ? u32(n.back() - 'A') : 0;
        const f32 severity = row.toPose == 21 ? 1.0f : row.toPose == 20 ? 0.75f : row.toPose == 19 ? 0.5f : 0.3f;
        const Rig::V3 axis = v % 2 ? kX : kZ;
        // The endo, wheelie, steer, slide and lean rows return with shapes of their own; the
        // variant and the axis matter only for the plain jolt after them.
        if (n.find("endo") != std::string::npos) return R("tuck").To("endo_balance", 8).To("jerk_hard", 8, Ease::kInOut, severity * 0.8f).To("tuck", 18);
        if (n.find("wheelie") != std::string::npos) return R("tuck").To("wheelie_balance", 8).To("jerk_hard", 8, Ease::kInOut, 0.5f).To("tuck", 18);
        if (n.find("steer") != std::string::npos) return R("tuck").To("wobble_stiff", 6).Hold(20).To("tuck", 12).Shake(kPelvis, kZ, 10 * severity + 4, 4, 0.1f, 0.8f);
        if (n.find("slide") != std::string::npos) return R("tuck").To("hang_off", 10, Ease::kInOut, 0.4f + 0.4f * severity).To("jerk_soft", 8).To("tuck", 16);
        if (n.find("lean") != std::string::npos) return R("tuck").To("lean_gentle", 8).To("jerk_soft", 8, Ease::kInOut, severity).To("tuck", 16);
        // To-pose 20 and a final C give severity 0.75 and v = 2: jerk_hard at 0.6 over 8 frames,
        // held for 8, back over 20, the chest shaken by 10.5 degrees about z. Severity 0.5 takes
        // jerk_soft at 0.9 instead, so the amount stays below 1 on both sides of the switch.
        const char* key = severity > 0.6f ? "jerk_hard" : "jerk_soft";
        return R("tuck").To(key, 6 + v, Ease::kInOut, severity > 0.6f ? severity * 0.8f : 0.4f + severity).Hold(4 + 2 * v).To("tuck", 16 + 2 * v).Shake(kChest, axis, 6 + 6 * severity, 2, 0.1f, 0.7f);
    }
    // Each look comes in three clips that meet at one pose: start ends there, look stays there,
    // finish leaves from it. If the key changes in one, the other two must follow.
    if (n == "lowlook_start") return R("tuck").To("look_back_low", 14);
    if (n == "lowlook_look") return R("look_back_low").Hold(30).Shake(kHead, kY, 8, 1);
    if (n == "lowlook_finish") return R("look_back_low").To("tuck", 14);
    if (n == "highlook_start") return R("tuck").To("look_back_high", 16);
    if (n == "highlook_look") return R("look_back_high").Hold(30).Shake(kHead, kY, 8, 1);
    if (n == "highlook_finish") return R("look_back_high").To("tuck", 16);
    if (n.find("lookextra_") != std::string::npos) {
        // The name must end in a digit, which sets both size and length: with k = 2 the rider
        // turns in 14 frames, holds for 22 and is back in 12, the head shaken by 12 degrees.
        const u32 k = u32(n.back() - '0');
        const char* key = n[0] == 'l' ? "look_back_low" : "look_back_high";
        return OutAndBack("tuck", key, 10 + 2 * k, 10 + 6 * k, 12).Shake(kHead, kY, 6.0f * f32(k), 1, 0.3f, 0.7f);
    }
    if (n.rfind("wobble_", 0) == 0) {
        const f32 amount = n == "wobble_high" ? 16.0f : n == "wobble_normal" ? 11.0f : 7.0f;
        // The head gets the same cycles and window with the sign turned and 0.6 of the angle, so
        // it works against the pelvis: 16 degrees there, -9.6 here.
        return R("tuck").To("wobble_stiff", 8).Hold(40).To("tuck", 10).Shake(kPelvis, kZ, amount, 5, 0.1f, 0.9f).Shake(kHead, kZ, -amount * 0.6f, 5, 0.1f, 0.9f);
    }
    return FallRecipe(row);
}

// Sweeps make each frame a fixed share of the way between two poses, while the starts and stops
// ease in and out. A name that is not listed gets the throttle sweep of the last line.
Recipe PoseRecipe(const RiderAnim& row) {
    const std::string n = row.name;
    if (n == "Brake") return R("brake").Sweep("brake_lean", 31);
    if (n == "extreme") return R("tuck").Sweep("hang_off", 31);
    if (n == "gentle_lean") return R("tuck").Sweep("lean_gentle", 31);
    if (n == "high_low") return R("sit_high").Sweep("tuck_low", 31);
    if (n == "endo1") return R("tuck").Sweep("endo_balance", 23);
    if (n == "wheelie1") return R("tuck").Sweep("wheelie_balance", 23);
    if (n == "starting_1") return R("feet_down").To("tuck", 29);
    if (n == "starting_2") return R("foot_down_left").To("tuck", 29);
    if (n == "stopboth") return R("tuck").To("feet_down", 29);
    if (n == "stopone") return R("tuck").To("foot_down_left", 29);
    if (n == "donut") return R("foot_down_left").Sweep("donut_lean", 23);
    if (n == "donut_alternative") return R("donut_lean").Sweep("feet_down", 23).Shake(kPelvis, kZ, 6, 2);
    if (n == "starting_4throttle") return R("foot_down_left").Sweep("throttle_foot_down", 15);
    return R("feet_down").Sweep("throttle_feet_down", 15);
}

// The model viewer's idle clips: the rider sits on the bike, stretches
// and looks about, and comes back to the grips between.
Recipe FrontendRecipe(const std::string& n) {
    // All of these start and end on sit_high, so they can follow one another in any order without
    // a change of key pose at the join. A name not listed gets the last line's head shake.
    if (n == "stretch1") return OutAndBack("sit_high", "arms_up", 20, 30, 20);
    if (n == "stretch2") return OutAndBack("sit_high", "one_arm_up", 20, 24, 20);
    if (n == "stretch3") return OutAndBack("sit_high", "head_down", 24, 24, 24);
    if (n == "stretch4") return OutAndBack("sit_high", "stand_pegs", 22, 30, 22);
    if (n == "stretch5") return OutAndBack("sit_high", "look_back_high", 18, 30, 18);
    if (n == "stretch6") return R("sit_high").Hold(60).Shake(kHead, kZ, 20, 2).Shake(kNeck, kX, 10, 2);
    if (n == "stretch7") return OutAndBack("sit_high", "tuck", 24, 30, 24);
    if (n == "stretch_neutral") return R("sit_high").Hold(80).Shake(kChest, kX, 3, 2);
    if (n == "stretch_neutralb") return R("sit_high").Hold(80).Shake(kHead, kY, 30, 1);
    if (n == "stretch_neutralc") return R("sit_high").Hold(80).Shake(kHead, kZ, 10, 1);
    return R("sit_high").Hold(80).Shake(kHead, kX, 12, 2);
}

}  // namespace

// packed is set by the table a row comes from, while the lint names the file by row.compressed, so
// pose rows must be uncompressed and action rows compressed for the two to agree.
std::vector<Named> All() {
    std::vector<Named> out;
    for (u32 i = 0; i < RiderAnims::kPoseRows; ++i) {
        const RiderAnim& row = RiderAnims::PoseTable()[i];
        out.push_back({row.name, false, PoseRecipe(row)});
    }
    for (u32 i = 0; i < RiderAnims::kActionRows; ++i) {
        const RiderAnim& row = RiderAnims::ActionTable()[i];
        out.push_back({row.name, true, ActionRecipe(row)});
    }
    for (u32 i = 0; i < RiderAnims::kFrontendClips; ++i) {
        const std::string n = RiderAnims::FrontendClipName(i);
        out.push_back({n, true, FrontendRecipe(n)});
    }
    // The recipe functions do not set recipe.name, so it is filled in here for all of them at
    // once.
    for (Named& n : out) n.recipe.name = n.name;
    return out;
}

// missing receives the name of a key pose that was not found; ClipJobs passes a string and
// WriteAll takes a filled one as failure.
ClipEncoder::Clip Make(const Recipe& recipe, std::string* missing) {
    return ClipRecipe::Build(RiderRig::Skeleton(), &RiderRig::Find, recipe, missing);
}

}  // namespace RiderClips
