/*
 * Fills one static table of rewards with their conditions, and hands out the ones a profile has
 * earned. BuildTable has to run first: the listing, describing and granting functions walk the
 * table up to its count, so before that they find nothing. Apply walks the active profiles, grants
 * what is newly met in table order, and stops at the first reward that puts up a screen. The
 * frontend's callbacks, the alert text and the video ids are kept in globals, because the screens
 * use them after Apply has returned.
 */
#include "career/unlockables.h"

#include <cstdio>

#include "career/player_profile.h"
#include "career/player_profiles.h"
#include "core/shell/log.h"
#include "graphics/device_vars.h"
#include "ui/alert_screen.h"

namespace unlockables {

using RK = RewardKind;
using CK = ConditionKind;

// Only the first count slots are in use; the rest hold default items, so readers go by count and
// not by kSlots.
struct Table {
    UnlockableItem slots[Unlockables::kSlots];
    i32 count = 0;
};

// The table is built on the first call, so it is ready whichever code asks for it first.
Table& TheTable() {
    static Table table;
    return table;
}

// Best-lap targets (1/60 s) of the three circuit levels, by circuit.
constexpr i32 kTimeTargets[17][3] = {
    {7500, 6900, 6573}, {5640, 5160, 4917}, {6120, 5580, 5355}, {5640, 5160, 4947}, {6360, 5820, 5553},
    {6300, 5760, 5514}, {7920, 7200, 6892}, {5520, 5040, 4815}, {4620, 4200, 4044}, {7080, 6480, 6201},
    {5340, 4860, 4657}, {6720, 6120, 5850}, {7080, 6480, 6204}, {7800, 7140, 6834}, {5520, 5040, 4848},
    {5820, 5340, 5101}, {5460, 4980, 4771},
};

// BuildTable turns a row into one kCheat item: {3, 100, 1} gives cheat 3 for the condition
// parameter 100 at difficulty 1.
struct CheatReward {
    i32 cheat, points, difficulty;
};
constexpr CheatReward kCheatRewards[] = {
    {3, 100, 1},  {4, 200, 1},  {5, 300, 1},  {6, 150, 2},  {7, 250, 2},  {8, 350, 2},
    {9, 175, 3},  {10, 275, 3}, {11, 375, 3}, {12, 225, 4}, {13, 325, 4}, {14, 400, 4},
};

// The row's position is the reward's parameter, so reordering the rows changes which extra belongs
// to which target.
struct ExtraReward {
    i32 points, difficulty;
};
constexpr ExtraReward kExtraRewards[] = {{50, 0}, {100, 0}, {300, 0}, {400, 1}, {400, 2}, {400, 3}};

// Paired with riders counted downwards: 100000 goes with rider 4 and 1000000 with rider 0.
constexpr i32 kScoreTargets[] = {100000, 250000, 500000, 750000, 1000000};

// Appends one item. Call order is table order, which decides what Apply announces first. The
// defaults suit conditions that name no circuit, difficulty, mode or season.
void Add(RK reward, i32 rewardParam, CK condition, i32 conditionParam, i32 track = -1, i32 difficulty = 0,
         i32 mode = 0, u8 championship = 0) {
    Table& t = TheTable();
    // A full table drops the item without a word.
    if (t.count >= Unlockables::kSlots) return;
    UnlockableItem& item = t.slots[t.count++];
    item.rewardKind = reward;
    item.rewardParam = rewardParam;
    item.conditionKind = condition;
    item.conditionParam = conditionParam;
    item.track = track;
    item.difficulty = difficulty;
    item.mode = mode;
    item.championship = championship;
}

// The alert's message: it outlives the alert.
char g_message[512];
// Copied by Apply, as the completion functions below have a fixed signature with no room for the
// frontend's functions.
Unlockables::FrontendCalls g_calls;

// Completion of an alert. Both arguments are ignored, and a callback left null makes it do
// nothing.
void ToTopMenu(ScreenParams*, i32) {
    if (g_calls.showTopMenu) g_calls.showTopMenu();
}

void ToVideos(ScreenParams*, i32) {
    if (g_calls.playVideos) g_calls.playVideos();
}

void Announce(const UnlockableItem& item, const std::string& text, ScreenCallback completion) {
    Log::Printf("Unlockables: announced %s\n", item.RewardName().c_str());
    // The alert gets a pointer, and the caller's string is gone once Apply returns, so the text is
    // copied. Beyond 511 bytes it is cut.
    std::snprintf(g_message, sizeof g_message, "%s", text.c_str());
    ScreenStack::AlertText message;
    message.format = "%s";  // a text from the message files is never a format
    message.args[0] = g_message;
    ScreenStack::ShowAlert(message, ScreenStack::AlertMenu(), completion, 3, -1, 0, 0);
}

}  // namespace unlockables

namespace Unlockables {

// Both ids are written by Apply just before it starts a video sequence; a reward without a video
// leaves them as they were.
i32 videoToPlay = -1;
i32 nextVideo = -1;

void BuildTable() {
    unlockables::Table& t = unlockables::TheTable();
    // Clearing first lets the table be built again without doubling its items.
    for (UnlockableItem& item : t.slots) item = UnlockableItem{};
    t.count = 0;
    unlockables::Add(unlockables::RK::kDifficulty, 4, unlockables::CK::kChampionshipPlace, 0, -1, 3, 0, 1);
    unlockables::Add(unlockables::RK::kVideo, kEndVideo, unlockables::CK::kChampionshipPlace, 19, -1, 0, 0, 1);
    // Circuit n opens circuit n + 1: n = 2 gives circuit 3, and n = 14 gives circuit 15. Circuit
    // 16 comes from the challenges instead.
    for (i32 n = 2; n <= 14; ++n) unlockables::Add(unlockables::RK::kCircuit, n + 1, unlockables::CK::kRacePosition, 2, n);
    unlockables::Add(unlockables::RK::kCircuit, 16, unlockables::CK::kAllChallenges, -1, -1, 0, 6);
    unlockables::Add(unlockables::RK::kVideo, kTrainingVideo, unlockables::CK::kAllChallenges, -1, -1, 0, 6);
    for (i32 level = 0; level < 3; ++level) {
        // Adding level to kLevel1 relies on the three level kinds being consecutive in RewardKind.
        // For n = 0 and level 2 the target is 6573, which is 109.55 seconds.
        for (i32 n = 0; n < 17; ++n) unlockables::Add(unlockables::RK(i32(unlockables::RK::kLevel1) + level), n, unlockables::CK::kBestTime, unlockables::kTimeTargets[n][level], n);
    }
    for (i32 i = 0; i < 5; ++i) unlockables::Add(unlockables::RK::kRider, 4 - i, unlockables::CK::kTotalScore, unlockables::kScoreTargets[i], -1, 0, 2);
    for (const unlockables::CheatReward& c : unlockables::kCheatRewards) {
        unlockables::Add(unlockables::RK::kCheat, c.cheat, unlockables::CK::kChampionshipPoints, c.points, -1, c.difficulty, 0, 1);
    }
    for (i32 i = 0; i < 6; ++i) {
        unlockables::Add(unlockables::RK::kExtra, i, unlockables::CK::kChampionshipPoints, unlockables::kExtraRewards[i].points, -1, unlockables::kExtraRewards[i].difficulty, 0, 1);
    }
}

i32 Count() { return unlockables::TheTable().count; }

// The pointer leads into the static table, so it stays valid, but another BuildTable rewrites the
// item behind it.
const UnlockableItem* Item(i32 i) { return i >= 0 && i < Count() ? &unlockables::TheTable().slots[i] : nullptr; }

// The list has as many slots as the table, so it can't overflow. It holds pointers, not copies.
void ResetList(List* list) {
    list->count = 0;
    for (i32 i = 0; i < Count(); ++i) {
        if (Item(i)->ExtraId() == -1) list->items[list->count++] = Item(i);
    }
}

void FillMatching(List* list, const PlayerProfile& profile, i32 track, i32 mode, i32 difficulty, bool championship) {
    list->count = 0;
    for (i32 i = 0; i < Count(); ++i) {
        const UnlockableItem* item = Item(i);
        if (item->ExtraId() == -1 && item->Matches(profile, track, mode, difficulty, championship)) {
            list->items[list->count++] = item;
        }
    }
}

std::string DescribeItem(RewardKind kind, i32 param) {
    for (i32 i = 0; i < Count(); ++i) {
        // Both fields must agree, since parameters repeat between kinds: 3 is a circuit, a rider
        // and a cheat.
        if (Item(i)->rewardKind == kind && Item(i)->rewardParam == param) return Item(i)->Describe(true);
    }
    return "";
}

// A screen ends the walk at once, so later items and later players wait for the next call. Without
// announce the walk runs to its end and the result is false.
bool Apply(bool announce, const FrontendCalls& calls) {
    unlockables::g_calls = calls;
    for (i32 a = 0; a < PlayerProfiles::activeCount; ++a) {
        PlayerProfile& profile = PlayerProfiles::Get(PlayerProfiles::active[a]);
        const i32 lastTrack = profile.lastCircuit;
        for (i32 i = 0; i < Count(); ++i) {
            const UnlockableItem& item = *Item(i);
            if (item.IsGranted(profile) || !item.IsConditionMet(profile, lastTrack)) continue;
            // Granting comes before the returns below, so the next call goes on to the following
            // reward instead of showing this one again.
            item.Grant(profile);
            const std::string announcement = item.Announcement(profile.record.name, PlayerProfiles::activeCount);
            Log::Printf("Unlockables: granted %s to %s\n", item.RewardName().c_str(), profile.record.name);
            // Extras are already granted and logged here; they only miss the screen.
            if (!announce || item.ExtraId() != -1) continue;
            const i32 video = item.VideoId();
            if (video == -1) {
                unlockables::Announce(item, announcement, unlockables::ToTopMenu);
                return true;
            }
            // Granted, but with no screen of its own: this video is reached through nextVideo,
            // behind the end video.
            if (video == kDevelopersVideo) continue;
            if (!Dx::videos.Get()) {
                // Without videos the reward is still told, and the menu follows.
                unlockables::Announce(item, announcement, unlockables::ToTopMenu);
                return true;
            }
            videoToPlay = video;
            // The end video, 34, queues 33 after it; other videos queue nothing.
            nextVideo = video == kEndVideo ? kDevelopersVideo : -1;
            if (video == kTrainingVideo) {
                // The training video starts without an alert, so the completion is called
                // directly; it reads neither argument.
                unlockables::ToVideos(nullptr, 0);
            } else {
                unlockables::Announce(item, announcement, unlockables::ToVideos);
            }
            return true;
        }
    }
    return false;
}

// Uses Apply's tests but changes nothing. Rewards that Apply has already granted no longer count,
// so the answer depends on which of the two is called first.
bool AnyVideoPending() {
    for (i32 a = 0; a < PlayerProfiles::activeCount; ++a) {
        const PlayerProfile& profile = PlayerProfiles::Get(PlayerProfiles::active[a]);
        for (i32 i = 0; i < Count(); ++i) {
            const UnlockableItem& item = *Item(i);
            if (item.VideoId() != -1 && !item.IsGranted(profile) && item.IsConditionMet(profile, profile.lastCircuit)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace Unlockables
