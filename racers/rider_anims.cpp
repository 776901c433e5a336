/*
 * Holds both animation tables as static arrays and fills in the two fields of a row that are known
 * only at run time, its clip and its successor. The small constexpr builders above the tables fix
 * the fields that a kind of row has in common, so a table line gives just what differs. Load reads
 * a clip for each row and then has ResolveNext turn successor names into pointers; Forget undoes
 * both. Riders, the choosers and the next fields hold pointers straight into these arrays, so all
 * riders share one set of rows.
 */
#include "racers/rider_anims.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/text/utf8.h"
#include "racers/animation/anim_clip.h"

namespace {

// Categories and modifier bits of the rows.
constexpr u32 kBoth = 0x100000, kOne = 0x80000, kVariant = 0x200000;
// kLowLook is kLow and kNormal together (0x1000 | 0x800). As Matches needs just one shared bit, a
// row carrying it answers a request for either height.
constexpr u32 kHigh = 0x400, kNormal = 0x800, kLow = 0x1000, kLowLook = 0x1800;
constexpr u32 kSlow = 0x100, kFast = 0x200;

// A row of a table with no body poses: name, flags, successor.
constexpr RiderAnim Row(const char* name, u32 flags, u8 compressed, const char* next = nullptr) {
    // The values are positional and follow the field order of RiderAnim, so a field moved or added
    // there must be carried into each builder that spells out the list. The zero fallGroup makes
    // Rider::ResolveContacts return early while such a row plays.
    return {name, 0, 0, flags, 0, 0, compressed, 0, next, nullptr, nullptr};
}
// Leaves compressed at 0, which selects both the animclip extension in ClipPath and the plain
// reader in Load; Action sets it to 1 for the packed pair.
constexpr RiderAnim Pose(const char* name, u32 flags, const char* next = nullptr) { return Row(name, flags, 0, next); }
constexpr RiderAnim Action(const char* name, u32 flags, const char* next = nullptr) {
    return Row(name, flags, 1, next);
}
// A fake crash: the severity it ends in as its to-pose.
constexpr RiderAnim Fake(const char* name, u32 category, u32 toPose) {
    // The to-pose lets a request pick the severity: category 0x0A with to-pose 19 leaves the four
    // gentle collide rows to draw from.
    return {name, 0, 0, category, 0, toPose, 1, 0, nullptr, nullptr, nullptr};
}
// A fall row: class, group, flags, poses, successor, no-repeat.
constexpr RiderAnim Fall(const char* name, u32 crashClass, u32 group, u32 flags, u32 from, u32 to,
                         const char* next = nullptr, u8 noRepeat = 0) {
    // Sets compressed to 1, so rows built with this or with the helpers that call it belong in the
    // action table.
    return {name, crashClass, group, flags, from, to, 1, noRepeat, next, nullptr, nullptr};
}
// The speed set becomes a modifier, so kSlow gives flags 0x106 and the row is found only by a
// request that carries the 0x100 bit. Fall group 2 lets a touched solid start a bounce in
// ResolveContacts.
constexpr RiderAnim Trans(const char* name, u32 speedSet, u32 from, u32 to, u8 noRepeat = 0) {
    return Fall(name, 1, 2, speedSet | 0x06, from, to, nullptr, noRepeat);
}
// These rows end in pose 17 and have no modifiers, so category and from-pose alone select them.
// Fall group 1 means that touching a solid material is not enough to start a bounce out of a
// recovery.
constexpr RiderAnim Recover(const char* name, u32 from) { return Fall(name, 2, 1, 0x07, from, 17); }
// ResolveContacts asks for this category when the last step was at least slowReboundVel long, and
// for SlowBound's 0x09 when it was shorter. It passes the body's pose as from and accepts any
// to-pose.
constexpr RiderAnim Rebound(const char* name, u32 from, u32 to) { return Fall(name, 1, 1, 0x08, from, to); }
constexpr RiderAnim SlowBound(const char* name, u32 from, u32 to) { return Fall(name, 1, 1, 0x09, from, to); }

// The starting and stopping rows name each other as successors, so starting_1 leads to stopboth
// and back again, and starting_2 does the same with stopone. The array length comes from
// kPoseRows: that constant must grow with the list, since a row left without an initializer would
// have a null name, which the strcmp searches cannot take.
RiderAnim g_pose[RiderAnims::kPoseRows] = {
    Pose("Brake", 0x01),
    Pose("extreme", 0x01),
    Pose("gentle_lean", 0x01),
    Pose("high_low", 0x01),
    Pose("endo1", 0x01),
    Pose("wheelie1", 0x01),
    Pose("starting_1", kBoth | 0x02, "stopboth"),
    Pose("starting_2", kOne | 0x02, "stopone"),
    Pose("stopboth", kBoth | 0x03, "starting_1"),
    Pose("stopone", kOne | 0x03, "starting_2"),
    Pose("donut", 0x01),
    Pose("donut_alternative", 0x01),
    Pose("starting_4throttle", kOne | 0x24),
    Pose("starting_3throttle", kBoth | 0x24),
};

// Fall rows form a graph over body poses. One path is highside_beg (0 to 2), highside_fly4 (2 to
// 13), fly4intopos_2 (13 to 5) and recover2 (5 to 17). A pose that rows lead into needs a row
// leading out under the category and speed asked for, or PlayActionAnim finds no match and clears
// the rider's row. The fall beginnings carry several modifier bits: 0x4005 fits both failwheelie
// rows, while 0x40005 fits failwheelie_1 and failendo_1. The noRepeat argument on tumble1 and
// extend1_1 stops a draw from choosing either straight after itself.
RiderAnim g_action[RiderAnims::kActionRows] = {
    Action("starting_1throttle", kBoth | 0x04),
    Action("starting_2throttle", kOne | 0x04),
    Action("starting_look_r", kBoth | 0x25, "starting_1"),
    Action("starting_look_r2", kOne | 0x25, "starting_2"),
    Action("reversing", 0x26),
    Action("lose_bang", 0x01),
    Action("lose_stop", 0x01),
    Action("lose_shake", 0x01),
    Action("neutral_starting1", kBoth | 0x21),
    Action("neutral_starting2", kOne | 0x21),
    Action("stopone_neutral", kOne | 0x22),
    Action("stopboth_neutral", kBoth | 0x22),
    Action("start_grid_a", 0x23),
    Action("start_grid_b", 0x23),
    Action("start_grid_c", 0x23),
    Action("neutral1", 0x20),
    Action("neutral2", 0x20),
    Action("neutral3", 0x20),
    Action("neutral4", 0x20),
    Action("high_neutral", kHigh | 0x16),
    Action("low_neutral", kLow | 0x16),
    Action("neutral_high", kHigh | 0x17, "down_1"),
    Action("neutral_low", kLow | 0x17, "down_1"),
    Action("neutral_celebrate", 0x18),
    Action("neutral_cele4", 0x18),
    Action("neutral_cele3", 0x18),
    Action("neutral_cele2", 0x18),
    Action("neutral_bow", 0x18),
    Action("neutral_ape", 0x18),
    Action("neutral_1legwheelie", 0x18),
    Action("neutral_wiggle", 0x18),
    Action("neutral_wheelie", 0x18),
    Action("neutral_punchstand", 0x18),
    Action("neutral_losehead", 0x19),
    Action("neutral_losebang", 0x19),
    Action("neutral_loseshake", 0x19),
    Action("neutral_losepunchsit", 0x19),
    Action("fistshake", 0x15),
    Action("fistshake_behind", kVariant | 0x15),
    Action("fistshakeshort", 0x15),
    Action("fistshakeshort_behind", kVariant | 0x15),
    Action("fistshakeshort_side", kVariant | 0x15),
    Action("fistshake_side", 0x15),
    Fake("fakecrash_endo_hard", 0x0E, 21),
    Fake("fakecrash_endo_gentle", 0x0E, 21),
    Fake("fakecrash_collide_soft", 0x0A, 18),
    Fake("fakecrash_collide_softB", 0x0A, 18),
    Fake("fakecrash_collide_softC", 0x0A, 18),
    Fake("fakecrash_collide_softD", 0x0A, 18),
    Fake("fakecrash_collide_gentle", 0x0A, 19),
    Fake("fakecrash_collide_gentleB", 0x0A, 19),
    Fake("fakecrash_collide_gentleC", 0x0A, 19),
    Fake("fakecrash_collide_gentleD", 0x0A, 19),
    Fake("fakecrash_collide_medium", 0x0A, 20),
    Fake("fakecrash_collide_mediumB", 0x0A, 20),
    Fake("fakecrash_collide_mediumC", 0x0A, 20),
    Fake("fakecrash_collide_mediumD", 0x0A, 20),
    Fake("fakecrash_collide_hard", 0x0A, 21),
    Fake("fakecrash_collide_hardB", 0x0A, 21),
    Fake("fakecrash_collide_hardC", 0x0A, 21),
    Fake("fakecrash_collide_hardD", 0x0A, 21),
    Fake("fakecrash_steer_gentle", 0x0C, 19),
    Fake("fakecrash_steer_hard", 0x0C, 21),
    Fake("fakecrash_slide_hard", 0x0B, 21),
    Fake("fakecrash_slide_gentle", 0x0B, 19),
    Fake("fakecrash_lean_hard", 0x0D, 21),
    Fake("fakecrash_lean_gentle", 0x0D, 19),
    Fake("fakecrash_wheelie", 0x0F, 0),
    Action("lowlook_start", kLowLook | 0x11),
    Action("lowlook_look", kLowLook | 0x12),
    Action("lowlook_finish", kLowLook | 0x13),
    Action("highlook_start", kHigh | 0x11),
    Action("highlook_look", kHigh | 0x12),
    Action("highlook_finish", kHigh | 0x13),
    Action("lowlookextra_1", kLow | 0x14),
    Action("lowlookextra_2", kLow | 0x14),
    Action("lowlookextra_3", kLow | 0x14),
    Action("lowlookextra_4", kLow | 0x14),
    Action("highlookextra_4", kHigh | 0x14),
    Action("highlookextra_3", kHigh | 0x14),
    Action("highlookextra_2", kHigh | 0x14),
    Action("highlookextra_1", kHigh | 0x14),
    Action("wobble_low", kLow | 0x10),
    Action("wobble_high", kHigh | 0x10),
    Action("wobble_normal", kNormal | 0x10),
    Fall("failwheelie_1", 0, 2, 0x44005, 0, 3, "fwfinish_1"),
    Trans("fwfinish_1", kSlow, 3, 5),
    Fall("failwheelie_2", 0, 2, 0x24005, 0, 3, "fwfinish_2"),
    Trans("fwfinish_2", kSlow, 3, 4),
    Fall("failendo_1", 0, 2, 0x42005, 0, 3, "fefinish_1"),
    Trans("fefinish_1", kSlow, 3, 4),
    Fall("failendo_2", 0, 2, 0x22005, 0, 3, "fefinish_2"),
    Trans("fefinish_2", kSlow, 3, 5),
    Fall("lowside_beg", 0, 2, 0x10005, 0, 1),
    Trans("beg_pos1", kSlow, 1, 4),
    Trans("beg_pos2", kSlow, 1, 5),
    Trans("beg_pos3", kSlow, 1, 6),
    Trans("beg_pos4", kSlow, 1, 7),
    Trans("beg_pos5", kSlow, 1, 8),
    Trans("beg_pos6", kSlow, 1, 9),
    Trans("six_three", kSlow, 9, 6),
    Trans("four_three", kSlow, 7, 6),
    Trans("tumble1", kFast, 4, 4, 1),
    Trans("one_two_tr", kFast, 4, 5),
    Trans("five_three_tr", kFast, 8, 6),
    Trans("six_four_tr", kFast, 9, 7),
    Trans("three_four_tr", kFast, 6, 7),
    Trans("extend1_1", kSlow, 4, 4, 1),
    Trans("extend2_4", kSlow, 5, 7),
    Trans("extend2_6", kFast, 5, 9),
    Trans("extend3_1", kSlow, 6, 4),
    Trans("extend3_4", kSlow, 6, 7),
    Trans("extend5_1", kFast, 8, 4),
    Trans("extend5_6", kSlow, 8, 9),
    Trans("extend6_5", kSlow, 9, 8),
    Trans("extend4_5", kSlow, 7, 8),
    Trans("extend3_6", kSlow, 6, 9),
    Trans("B_extend1_6", kSlow, 4, 9),
    Trans("B_extend1_3", kSlow, 4, 6),
    Recover("recover1d", 4),
    Recover("recover1c", 4),
    Recover("recover1b", 4),
    Recover("recover1", 4),
    Recover("recover2", 5),
    Recover("recover3", 6),
    Recover("recover3b", 6),
    Recover("recover3c", 6),
    Recover("recover3d", 6),
    Recover("recover4", 7),
    Recover("recover4b", 7),
    Recover("recover5", 8),
    Recover("recover6", 9),
    Rebound("rebound_1_2", 4, 5),
    Rebound("rebound_2_1", 5, 4),
    Rebound("rebound_3_5", 6, 8),
    Rebound("rebound_4_1", 7, 4),
    Rebound("rebound_5_5", 8, 8),
    Rebound("rebound_6_2", 9, 5),
    SlowBound("slowbound1_1", 4, 4),
    SlowBound("slowbound2_4", 5, 7),
    SlowBound("slowbound3_2", 6, 5),
    SlowBound("slowbound4_4", 7, 7),
    SlowBound("slowbound5_5", 8, 8),
    SlowBound("slowbound6_5", 9, 8),
    Trans("s_tumble_26", kFast, 5, 9),
    Trans("s_tumble_33", kFast, 6, 6),
    Trans("s_tumble_44", kFast, 7, 7),
    Trans("s_tumble_55", kFast, 8, 8),
    Trans("s_tumble_66", kFast, 9, 9),
    Trans("longtumble_1_2", kFast, 4, 5),
    Trans("longtumble_2_1", kFast, 5, 4),
    Trans("longtumble_3_5", kFast, 6, 8),
    Trans("longtumble_4_4", kFast, 7, 7),
    Trans("longtumble_5_6", kFast, 8, 9),
    Trans("longtumble_5_4", kFast, 8, 7),
    Trans("longtumble_6_5", kFast, 9, 8),
    Fall("highside_beg", 1, 2, 0x8005, 0, 2),
    Trans("highside_fly1", kSlow, 2, 10),
    Trans("highside_fly2", kSlow, 2, 11),
    Trans("highsidefly_3", kSlow, 2, 12),
    Trans("highside_fly4", kSlow, 2, 13),
    Trans("highside_fly5", kSlow, 2, 14),
    Trans("highside_fly6", kSlow, 2, 15),
    Trans("fly6intopos_1", kSlow, 15, 4),
    Trans("fly6intopos_2", kSlow, 15, 5),
    Trans("fly5intopos_6", kSlow, 14, 9),
    Trans("fly5intopos_3", kSlow, 14, 6),
    Trans("fly4intopos_2", kSlow, 13, 5),
    Trans("fly4intopos_1", kSlow, 13, 4),
    Trans("fly3intopos_4", kSlow, 12, 7),
    Trans("hilandtopos_4then5", kFast, 12, 8),
    Trans("hilandtopos_2", kSlow, 11, 5),
    Trans("hilandtopos_2then1", kFast, 11, 4),
    Trans("hilandtopos_1", kSlow, 10, 4),
    Trans("hilandtopos_1then2", kFast, 10, 5),
    Trans("hilandtopos_1then2b", kFast, 10, 5),
};

// These names stand outside both tables, so Load does not read their clips and Find does not know
// them.
const char* const kFrontend[RiderAnims::kFrontendClips] = {
    "stretch1", "stretch2", "stretch3", "stretch4", "stretch5", "stretch6", "stretch7",
    "stretch_neutral", "stretch_neutralb", "stretch_neutralc", "stretch_neutrald",
};

}  // namespace

namespace RiderAnims {

// The pointer is to the live rows, not a copy, so a write through it is seen by every rider.
RiderAnim* PoseTable() { return g_pose; }
RiderAnim* ActionTable() { return g_action; }

const char* FrontendClipName(u32 index) { return index < kFrontendClips ? kFrontend[index] : nullptr; }

// A null prefix counts as empty. The row Brake with no prefix gives
// riders/animations/Brake.animclip, and reversing gives riders/animations/reversing.animclipz.
// snprintf cuts a path that does not fit and still ends it with a null, as long as outSize is not
// 0.
void ClipPath(const RiderAnim& row, const char* mountPrefix, char* out, u32 outSize) {
    std::snprintf(out, outSize, "%s%s%s.%s", mountPrefix ? mountPrefix : "", kClipFolder, row.name,
                  row.compressed ? "animclipz" : "animclip");
}

void Load(const Skeleton* skeleton, const char* mountPrefix) {
    std::vector<RiderAnim*> rows;
    // Pointers are gathered so that the sort changes only the order of reading. Sorting the rows
    // themselves would change their indices and break pointers already held to them.
    for (RiderAnim& r : g_pose) rows.push_back(&r);
    for (RiderAnim& r : g_action) rows.push_back(&r);
    // Being stable, the sort leaves names that differ only in case in table order, pose rows
    // first, so the reading order is fully determined.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const RiderAnim* a, const RiderAnim* b) { return Utf8::CompareNoCase(a->name, b->name) < 0; });
    char path[256];
    for (RiderAnim* r : rows) {
        ClipPath(*r, mountPrefix, path, sizeof path);
        // The reader must agree with the extension that ClipPath chose from the same compressed
        // field.
        r->clip = r->compressed ? AnimClip::LoadPacked(path, skeleton) : AnimClip::Load(path, skeleton);
    }
    // Both calls search by name alone, so a successor is linked even when a clip came back null.
    ResolveNext(g_pose, kPoseRows);
    ResolveNext(g_action, kActionRows);
}

// A successor may lie in the other table whichever table is passed: the action row starting_look_r
// names starting_1, which is row 6 of g_pose. A name found in neither table, such as down_1, keeps
// next null after a Forget or on the first load.
void ResolveNext(RiderAnim* table, u32 count) {
    for (u32 i = 0; i < count; ++i) {
        RiderAnim& row = table[i];
        if (!row.nextName) continue;
        const RiderAnim* found = nullptr;
        // Neither search stops at a hit, so the last match wins, and the second loop overrides the
        // first. Find works the other way round and returns the first match, pose table first.
        for (const RiderAnim& p : g_pose) {
            if (std::strcmp(p.name, row.nextName) == 0) found = &p;
        }
        for (const RiderAnim& a : g_action) {
            if (std::strcmp(a.name, row.nextName) == 0) found = &a;
        }
        if (found) row.next = found;
    }
}

// Only the pointers are dropped and nothing is freed. Names, flags and poses stay, so Load can
// fill the same rows again. Clearing next matters because ResolveNext leaves an old link in place
// when it finds no match.
void Forget() {
    for (RiderAnim& r : g_pose) r.clip = nullptr, r.next = nullptr;
    for (RiderAnim& r : g_action) r.clip = nullptr, r.next = nullptr;
}

}  // namespace RiderAnims
