// The game's rewards: a fixed table of 91 items (career/unlockable_item.h),
// built once at start-up, tested against each active local player's
// profile when the frontend resumes after a race. A newly met item is
// granted by its progress bit; the first one granted is announced in an
// alert, followed by its video where it has one. Extras are granted
// without a word.
//
// Reward videos: 16..32 the circuits' videos (circuit id - 16), 33 the
// developers' video, 34 the end video, which 33 follows.
#pragma once

#include <string>

#include "career/unlockable_item.h"
#include "core/types.h"

class PlayerProfile;

namespace Unlockables {

constexpr i32 kSlots = 200;
constexpr i32 kItems = 91;
constexpr i32 kFirstCircuitVideo = 16;
constexpr i32 kLastCircuitVideo = 32;
constexpr i32 kTrainingVideo = 32;
constexpr i32 kDevelopersVideo = 33;
constexpr i32 kEndVideo = 34;

// Fills the table (kItems items; the other slots empty).
void BuildTable();
i32 Count();
// Item i of the table; null outside 0..Count()-1.
const UnlockableItem* Item(i32 i);

struct List {
    const UnlockableItem* items[kSlots] = {};
    i32 count = 0;
};
// Every item but the extras, in table order.
void ResetList(List* list);
// Every item but the extras that Matches the asked circuit, mode,
// difficulty and season flag.
void FillMatching(List* list, const PlayerProfile& profile, i32 track, i32 mode, i32 difficulty, bool championship);
// The full description of the first item with the reward; "" when none.
std::string DescribeItem(RewardKind kind, i32 param);

// What the frontend hands over for the screens that follow a reward: its
// top menu, and its video sequence (the intro screen, then the video
// screen with videoToPlay, then with nextVideo when it is not -1, then the
// top menu).
struct FrontendCalls {
    void (*showTopMenu)() = nullptr;
    void (*playVideos)() = nullptr;
};
// The video sequence's two videos; -1 none.
extern i32 videoToPlay;
extern i32 nextVideo;

// Grants every pending reward of every active local player, in table
// order; with announce, stops at the first reward that shows something
// (its announcement with the top menu as its completion, or its video
// sequence) and returns true: that screen leads on by itself. False when
// nothing was shown; the caller goes on with its own flow. With "dx/videos"
// off a video reward shows its announcement alone and the video is skipped
// (the developers' video is skipped without a word).
bool Apply(bool announce, const FrontendCalls& calls);
// Whether some active local player has a pending video reward.
bool AnyVideoPending();

// Names of the reward videos: the title shown ("Unknown Video?" for an id
// without one), the file ("video|colors_KEY.vid", "video|end.vid", else
// "video|pellar.vid"), the colour set's name ("colors_KEY_LANGUAGE"; "" for
// other ids), and the colour video's name with its kind (4 a circuit's, 1
// the credits; other ids: "" and the kind left alone).
std::string VideoName(i32 id);
std::string VideoFile(i32 id);
std::string ColourName(i32 id);
std::string ColourVideoName(i32 id, i32* kind);

}  // namespace Unlockables
