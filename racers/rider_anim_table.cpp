#include "racers/rider_anim_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "core/text/utf8.h"
#include "racers/animation/anim_clip.h"
#include "racers/rider.h"

namespace RiderAnims {

// Columns: name, crash class, fall group, flags, from pose, to pose, next
// (resolved after loading), state, packed clip, no repeat, successor name,
// clip (loaded).
RiderAnim pose[kPoseCount] = {
    {"Brake", 0, 0, 0x1, 0, 0, nullptr, &Rider::RideState, 0, 0, nullptr, nullptr},
    {"extreme", 0, 0, 0x1, 0, 0, nullptr, &Rider::RideState, 0, 0, nullptr, nullptr},
    {"gentle_lean", 0, 0, 0x1, 0, 0, nullptr, &Rider::RideState, 0, 0, nullptr, nullptr},
    {"high_low", 0, 0, 0x1, 0, 0, nullptr, &Rider::RideState, 0, 0, nullptr, nullptr},
    {"endo1", 0, 0, 0x1, 0, 0, nullptr, &Rider::RideState, 0, 0, nullptr, nullptr},
    {"wheelie1", 0, 0, 0x1, 0, 0, nullptr, &Rider::RideState, 0, 0, nullptr, nullptr},
    {"starting_1", 0, 0, 0x100002, 0, 0, nullptr, &Rider::StartingState, 0, 0, "stopboth", nullptr},
    {"starting_2", 0, 0, 0x80002, 0, 0, nullptr, &Rider::StartingState, 0, 0, "stopone", nullptr},
    {"stopboth", 0, 0, 0x100003, 0, 0, nullptr, &Rider::StopState, 0, 0, "starting_1", nullptr},
    {"stopone", 0, 0, 0x80003, 0, 0, nullptr, &Rider::StopState, 0, 0, "starting_2", nullptr},
    {"donut", 0, 0, 0x1, 0, 0, nullptr, &Rider::DonutState, 0, 0, nullptr, nullptr},
    {"donut_alternative", 0, 0, 0x1, 0, 0, nullptr, &Rider::DonutAltState, 0, 0, nullptr, nullptr},
    {"starting_4throttle", 0, 0, 0x80024, 0, 0, nullptr, &Rider::ThrottleHoldState, 0, 0, nullptr, nullptr},
    {"starting_3throttle", 0, 0, 0x100024, 0, 0, nullptr, &Rider::ThrottleHoldState, 0, 0, nullptr, nullptr},
};

RiderAnim action[kActionCount] = {
    {"starting_1throttle", 0, 0, 0x100004, 0, 0, nullptr, &Rider::ThrottleStartState, 1, 0, nullptr, nullptr},
    {"starting_2throttle", 0, 0, 0x80004, 0, 0, nullptr, &Rider::ThrottleStartState, 1, 0, nullptr, nullptr},
    {"starting_look_r", 0, 0, 0x100025, 0, 0, nullptr, &Rider::ActionState, 1, 0, "starting_1", nullptr},
    {"starting_look_r2", 0, 0, 0x80025, 0, 0, nullptr, &Rider::ActionState, 1, 0, "starting_2", nullptr},
    {"reversing", 0, 0, 0x26, 0, 0, nullptr, &Rider::ReverseState, 1, 0, nullptr, nullptr},
    {"lose_bang", 0, 0, 0x1, 0, 0, nullptr, &Rider::RideState, 1, 0, nullptr, nullptr},
    {"lose_stop", 0, 0, 0x1, 0, 0, nullptr, &Rider::RideState, 1, 0, nullptr, nullptr},
    {"lose_shake", 0, 0, 0x1, 0, 0, nullptr, &Rider::RideState, 1, 0, nullptr, nullptr},
    {"neutral_starting1", 0, 0, 0x100021, 0, 0, nullptr, &Rider::NeutralStartState, 1, 0, nullptr, nullptr},
    {"neutral_starting2", 0, 0, 0x80021, 0, 0, nullptr, &Rider::NeutralStartState, 1, 0, nullptr, nullptr},
    {"stopone_neutral", 0, 0, 0x80022, 0, 0, nullptr, &Rider::NeutralStartState, 1, 0, nullptr, nullptr},
    {"stopboth_neutral", 0, 0, 0x100022, 0, 0, nullptr, &Rider::NeutralStartState, 1, 0, nullptr, nullptr},
    {"start_grid_a", 0, 0, 0x23, 0, 0, nullptr, &Rider::NeutralStartState, 1, 0, nullptr, nullptr},
    {"start_grid_b", 0, 0, 0x23, 0, 0, nullptr, &Rider::NeutralStartState, 1, 0, nullptr, nullptr},
    {"start_grid_c", 0, 0, 0x23, 0, 0, nullptr, &Rider::NeutralStartState, 1, 0, nullptr, nullptr},
    {"neutral1", 0, 0, 0x20, 0, 0, nullptr, &Rider::NeutralState, 1, 0, nullptr, nullptr},
    {"neutral2", 0, 0, 0x20, 0, 0, nullptr, &Rider::NeutralState, 1, 0, nullptr, nullptr},
    {"neutral3", 0, 0, 0x20, 0, 0, nullptr, &Rider::NeutralState, 1, 0, nullptr, nullptr},
    {"neutral4", 0, 0, 0x20, 0, 0, nullptr, &Rider::NeutralState, 1, 0, nullptr, nullptr},
    {"high_neutral", 0, 0, 0x416, 0, 0, nullptr, &Rider::NeutralLookState, 1, 0, nullptr, nullptr},
    {"low_neutral", 0, 0, 0x1016, 0, 0, nullptr, &Rider::NeutralLookState, 1, 0, nullptr, nullptr},
    {"neutral_high", 0, 0, 0x417, 0, 0, nullptr, &Rider::ActionState, 1, 0, "down_1", nullptr},
    {"neutral_low", 0, 0, 0x1017, 0, 0, nullptr, &Rider::ActionState, 1, 0, "down_1", nullptr},
    {"neutral_celebrate", 0, 0, 0x18, 0, 0, nullptr, &Rider::NeutralState, 1, 0, nullptr, nullptr},
    {"neutral_cele4", 0, 0, 0x18, 0, 0, nullptr, &Rider::NeutralState, 1, 0, nullptr, nullptr},
    {"neutral_cele3", 0, 0, 0x18, 0, 0, nullptr, &Rider::NeutralState, 1, 0, nullptr, nullptr},
    {"neutral_cele2", 0, 0, 0x18, 0, 0, nullptr, &Rider::NeutralState, 1, 0, nullptr, nullptr},
    {"neutral_bow", 0, 0, 0x18, 0, 0, nullptr, &Rider::NeutralState, 1, 0, nullptr, nullptr},
    {"neutral_ape", 0, 0, 0x18, 0, 0, nullptr, &Rider::NeutralState, 1, 0, nullptr, nullptr},
    {"neutral_1legwheelie", 0, 0, 0x18, 0, 0, nullptr, &Rider::NeutralState, 1, 0, nullptr, nullptr},
    {"neutral_wiggle", 0, 0, 0x18, 0, 0, nullptr, &Rider::NeutralState, 1, 0, nullptr, nullptr},
    {"neutral_wheelie", 0, 0, 0x18, 0, 0, nullptr, &Rider::NeutralState, 1, 0, nullptr, nullptr},
    {"neutral_punchstand", 0, 0, 0x18, 0, 0, nullptr, &Rider::NeutralState, 1, 0, nullptr, nullptr},
    {"neutral_losehead", 0, 0, 0x19, 0, 0, nullptr, &Rider::NeutralState, 1, 0, nullptr, nullptr},
    {"neutral_losebang", 0, 0, 0x19, 0, 0, nullptr, &Rider::NeutralState, 1, 0, nullptr, nullptr},
    {"neutral_loseshake", 0, 0, 0x19, 0, 0, nullptr, &Rider::NeutralState, 1, 0, nullptr, nullptr},
    {"neutral_losepunchsit", 0, 0, 0x19, 0, 0, nullptr, &Rider::NeutralState, 1, 0, nullptr, nullptr},
    {"fistshake", 0, 0, 0x15, 0, 0, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fistshake_behind", 0, 0, 0x200015, 0, 0, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fistshakeshort", 0, 0, 0x15, 0, 0, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fistshakeshort_behind", 0, 0, 0x200015, 0, 0, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fistshakeshort_side", 0, 0, 0x200015, 0, 0, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fistshake_side", 0, 0, 0x15, 0, 0, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_endo_hard", 0, 0, 0xE, 0, 21, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_endo_gentle", 0, 0, 0xE, 0, 21, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_collide_soft", 0, 0, 0xA, 0, 18, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_collide_softB", 0, 0, 0xA, 0, 18, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_collide_softC", 0, 0, 0xA, 0, 18, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_collide_softD", 0, 0, 0xA, 0, 18, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_collide_gentle", 0, 0, 0xA, 0, 19, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_collide_gentleB", 0, 0, 0xA, 0, 19, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_collide_gentleC", 0, 0, 0xA, 0, 19, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_collide_gentleD", 0, 0, 0xA, 0, 19, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_collide_medium", 0, 0, 0xA, 0, 20, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_collide_mediumB", 0, 0, 0xA, 0, 20, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_collide_mediumC", 0, 0, 0xA, 0, 20, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_collide_mediumD", 0, 0, 0xA, 0, 20, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_collide_hard", 0, 0, 0xA, 0, 21, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_collide_hardB", 0, 0, 0xA, 0, 21, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_collide_hardC", 0, 0, 0xA, 0, 21, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_collide_hardD", 0, 0, 0xA, 0, 21, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_steer_gentle", 0, 0, 0xC, 0, 19, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_steer_hard", 0, 0, 0xC, 0, 21, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_slide_hard", 0, 0, 0xB, 0, 21, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_slide_gentle", 0, 0, 0xB, 0, 19, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_lean_hard", 0, 0, 0xD, 0, 21, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_lean_gentle", 0, 0, 0xD, 0, 19, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"fakecrash_wheelie", 0, 0, 0xF, 0, 0, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"lowlook_start", 0, 0, 0x1811, 0, 0, nullptr, &Rider::LookState, 1, 0, nullptr, nullptr},
    {"lowlook_look", 0, 0, 0x1812, 0, 0, nullptr, &Rider::LookState, 1, 0, nullptr, nullptr},
    {"lowlook_finish", 0, 0, 0x1813, 0, 0, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"highlook_start", 0, 0, 0x411, 0, 0, nullptr, &Rider::LookState, 1, 0, nullptr, nullptr},
    {"highlook_look", 0, 0, 0x412, 0, 0, nullptr, &Rider::LookState, 1, 0, nullptr, nullptr},
    {"highlook_finish", 0, 0, 0x413, 0, 0, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"lowlookextra_1", 0, 0, 0x1014, 0, 0, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"lowlookextra_2", 0, 0, 0x1014, 0, 0, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"lowlookextra_3", 0, 0, 0x1014, 0, 0, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"lowlookextra_4", 0, 0, 0x1014, 0, 0, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"highlookextra_4", 0, 0, 0x414, 0, 0, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"highlookextra_3", 0, 0, 0x414, 0, 0, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"highlookextra_2", 0, 0, 0x414, 0, 0, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"highlookextra_1", 0, 0, 0x414, 0, 0, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"wobble_low", 0, 0, 0x1010, 0, 0, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"wobble_high", 0, 0, 0x410, 0, 0, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"wobble_normal", 0, 0, 0x810, 0, 0, nullptr, &Rider::ActionState, 1, 0, nullptr, nullptr},
    {"failwheelie_1", 0, 2, 0x44005, 0, 3, nullptr, &Rider::FallState, 1, 0, "fwfinish_1", nullptr},
    {"fwfinish_1", 1, 2, 0x106, 3, 5, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"failwheelie_2", 0, 2, 0x24005, 0, 3, nullptr, &Rider::FallState, 1, 0, "fwfinish_2", nullptr},
    {"fwfinish_2", 1, 2, 0x106, 3, 4, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"failendo_1", 0, 2, 0x42005, 0, 3, nullptr, &Rider::FallState, 1, 0, "fefinish_1", nullptr},
    {"fefinish_1", 1, 2, 0x106, 3, 4, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"failendo_2", 0, 2, 0x22005, 0, 3, nullptr, &Rider::FallState, 1, 0, "fefinish_2", nullptr},
    {"fefinish_2", 1, 2, 0x106, 3, 5, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"lowside_beg", 0, 2, 0x10005, 0, 1, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"beg_pos1", 1, 2, 0x106, 1, 4, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"beg_pos2", 1, 2, 0x106, 1, 5, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"beg_pos3", 1, 2, 0x106, 1, 6, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"beg_pos4", 1, 2, 0x106, 1, 7, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"beg_pos5", 1, 2, 0x106, 1, 8, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"beg_pos6", 1, 2, 0x106, 1, 9, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"six_three", 1, 2, 0x106, 9, 6, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"four_three", 1, 2, 0x106, 7, 6, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"tumble1", 1, 2, 0x206, 4, 4, nullptr, &Rider::FallState, 1, 1, nullptr, nullptr},
    {"one_two_tr", 1, 2, 0x206, 4, 5, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"five_three_tr", 1, 2, 0x206, 8, 6, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"six_four_tr", 1, 2, 0x206, 9, 7, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"three_four_tr", 1, 2, 0x206, 6, 7, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"extend1_1", 1, 2, 0x106, 4, 4, nullptr, &Rider::FallState, 1, 1, nullptr, nullptr},
    {"extend2_4", 1, 2, 0x106, 5, 7, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"extend2_6", 1, 2, 0x206, 5, 9, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"extend3_1", 1, 2, 0x106, 6, 4, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"extend3_4", 1, 2, 0x106, 6, 7, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"extend5_1", 1, 2, 0x206, 8, 4, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"extend5_6", 1, 2, 0x106, 8, 9, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"extend6_5", 1, 2, 0x106, 9, 8, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"extend4_5", 1, 2, 0x106, 7, 8, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"extend3_6", 1, 2, 0x106, 6, 9, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"B_extend1_6", 1, 2, 0x106, 4, 9, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"B_extend1_3", 1, 2, 0x106, 4, 6, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"recover1d", 2, 1, 0x7, 4, 17, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"recover1c", 2, 1, 0x7, 4, 17, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"recover1b", 2, 1, 0x7, 4, 17, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"recover1", 2, 1, 0x7, 4, 17, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"recover2", 2, 1, 0x7, 5, 17, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"recover3", 2, 1, 0x7, 6, 17, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"recover3b", 2, 1, 0x7, 6, 17, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"recover3c", 2, 1, 0x7, 6, 17, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"recover3d", 2, 1, 0x7, 6, 17, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"recover4", 2, 1, 0x7, 7, 17, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"recover4b", 2, 1, 0x7, 7, 17, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"recover5", 2, 1, 0x7, 8, 17, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"recover6", 2, 1, 0x7, 9, 17, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"rebound_1_2", 1, 1, 0x8, 4, 5, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"rebound_2_1", 1, 1, 0x8, 5, 4, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"rebound_3_5", 1, 1, 0x8, 6, 8, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"rebound_4_1", 1, 1, 0x8, 7, 4, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"rebound_5_5", 1, 1, 0x8, 8, 8, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"rebound_6_2", 1, 1, 0x8, 9, 5, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"slowbound1_1", 1, 1, 0x9, 4, 4, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"slowbound2_4", 1, 1, 0x9, 5, 7, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"slowbound3_2", 1, 1, 0x9, 6, 5, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"slowbound4_4", 1, 1, 0x9, 7, 7, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"slowbound5_5", 1, 1, 0x9, 8, 8, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"slowbound6_5", 1, 1, 0x9, 9, 8, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"s_tumble_26", 1, 2, 0x206, 5, 9, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"s_tumble_33", 1, 2, 0x206, 6, 6, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"s_tumble_44", 1, 2, 0x206, 7, 7, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"s_tumble_55", 1, 2, 0x206, 8, 8, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"s_tumble_66", 1, 2, 0x206, 9, 9, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"longtumble_1_2", 1, 2, 0x206, 4, 5, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"longtumble_2_1", 1, 2, 0x206, 5, 4, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"longtumble_3_5", 1, 2, 0x206, 6, 8, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"longtumble_4_4", 1, 2, 0x206, 7, 7, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"longtumble_5_6", 1, 2, 0x206, 8, 9, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"longtumble_5_4", 1, 2, 0x206, 8, 7, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"longtumble_6_5", 1, 2, 0x206, 9, 8, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"highside_beg", 1, 2, 0x8005, 0, 2, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"highside_fly1", 1, 2, 0x106, 2, 10, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"highside_fly2", 1, 2, 0x106, 2, 11, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"highsidefly_3", 1, 2, 0x106, 2, 12, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"highside_fly4", 1, 2, 0x106, 2, 13, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"highside_fly5", 1, 2, 0x106, 2, 14, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"highside_fly6", 1, 2, 0x106, 2, 15, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"fly6intopos_1", 1, 2, 0x106, 15, 4, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"fly6intopos_2", 1, 2, 0x106, 15, 5, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"fly5intopos_6", 1, 2, 0x106, 14, 9, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"fly5intopos_3", 1, 2, 0x106, 14, 6, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"fly4intopos_2", 1, 2, 0x106, 13, 5, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"fly4intopos_1", 1, 2, 0x106, 13, 4, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"fly3intopos_4", 1, 2, 0x106, 12, 7, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"hilandtopos_4then5", 1, 2, 0x206, 12, 8, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"hilandtopos_2", 1, 2, 0x106, 11, 5, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"hilandtopos_2then1", 1, 2, 0x206, 11, 4, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"hilandtopos_1", 1, 2, 0x106, 10, 4, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"hilandtopos_1then2", 1, 2, 0x206, 10, 5, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
    {"hilandtopos_1then2b", 1, 2, 0x206, 10, 5, nullptr, &Rider::FallState, 1, 0, nullptr, nullptr},
};

bool Matches(const RiderAnim& row, const RiderAnim* current, u32 flags, i32 from, i32 to) {
    if (row.Category() != (flags & 0xFF)) return false;
    if (row.Modifiers() != 0 && (row.Modifiers() & flags & ~0xFFu) == 0) return false;
    if (from != -1 && u32(from) != row.fromPose) return false;
    if (to != -1 && u32(to) != row.toPose) return false;
    if (current && current->noRepeat && current == &row) return false;
    return true;
}

namespace {

const RiderAnim* RiderAnimFindIn(const RiderAnim* table, i32 count, const char* name) {
    for (i32 i = 0; i < count; ++i) {
        if (std::strcmp(table[i].name, name) == 0) return &table[i];
    }
    return nullptr;
}

}  // namespace

void ResolveNext(RiderAnim* table, i32 count) {
    for (i32 i = 0; i < count; ++i) {
        RiderAnim& row = table[i];
        if (!row.nextName || !row.nextName[0]) continue;
        const RiderAnim* found = RiderAnimFindIn(action, kActionCount, row.nextName);
        if (!found) found = RiderAnimFindIn(pose, kPoseCount, row.nextName);
        if (found) row.next = found;
    }
}

void LoadClips(const Skeleton* skeleton) {
    RiderAnim* rows[kRowCount];
    for (i32 i = 0; i < kPoseCount; ++i) rows[i] = &pose[i];
    for (i32 i = 0; i < kActionCount; ++i) rows[kPoseCount + i] = &action[i];
    std::stable_sort(rows, rows + kRowCount,
                     [](const RiderAnim* a, const RiderAnim* b) { return Utf8::CompareNoCase(a->name, b->name) < 0; });
    char path[128];
    for (RiderAnim* row : rows) {
        std::snprintf(
            path, sizeof path,
            row->compressed ? "(noassert)|riders/animations/%s.animclipz" : "(noassert)|riders/animations/%s.animclip",
            row->name);
        row->clip = row->compressed ? AnimClip::LoadPacked(path, skeleton) : AnimClip::Load(path, skeleton);
    }
}

void ClearClips() {
    for (RiderAnim& row : pose) row.clip = nullptr;
    for (RiderAnim& row : action) row.clip = nullptr;
}

const RiderAnim* RowAt(i32 table, i32 index) {
    if (table == 1 && index >= 0 && index < kPoseCount) return &pose[index];
    if (table == 2 && index >= 0 && index < kActionCount) return &action[index];
    return nullptr;
}

i32 TableOf(const RiderAnim* row) {
    const std::less<const RiderAnim*> before;
    if (!row) return 0;
    if (!before(row, pose) && before(row, pose + kPoseCount)) return 1;
    if (!before(row, action) && before(row, action + kActionCount)) return 2;
    return 0;
}

i32 IndexOf(const RiderAnim* row) {
    switch (TableOf(row)) {
        case 1:
            return i32(row - pose);
        case 2:
            return i32(row - action);
        default:
            return 0;
    }
}

const RiderAnim* Find(const char* name) {
    const RiderAnim* found = RiderAnimFindIn(pose, kPoseCount, name);
    return found ? found : RiderAnimFindIn(action, kActionCount, name);
}

}  // namespace RiderAnims
