// The video gallery (extras, while "dx/videos" is on): the rewards that
// carry a video, then the sixteen circuit videos, each greyed until a
// signed-on player has it. Confirming an unlocked one plays it full screen
// after the race transition and comes back here, on the same line; a locked
// one tells how it is won. A panel beside the list describes the line
// chosen.
#pragma once

#include <string>

#include "career/unlockables.h"
#include "core/types.h"
#include "ui/menu_screen.h"

class VideoGalleryScreen : public MenuScreen {
public:
    static constexpr i32 kCircuitVideos = 16;
    static constexpr i32 kMostItems = Unlockables::kSlots * 2 + kCircuitVideos + 2;
    static constexpr u32 kNameSize = 80;
    // Item flags: the reward's index (0xFF for a circuit video) and the
    // circuit video's number.
    static constexpr u32 kIndexShift = 16, kNumberShift = 24;

    VideoGalleryScreen();
    // The gallery's parameters with a line chosen (the one a video was
    // started from, when coming back from it).
    static ScreenParams Params(i32 selection = 0);

    void Enter(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    // The menu, and the description panel of the line chosen.
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // The items for the signed-on players' progress (built at Enter).
    void Build();
    // The video an item plays; -1 for a header.
    i32 VideoOf(i32 item) const;
    // The text the description panel shows for an item ("" for a header):
    // a reward's condition and reward; a circuit video's circuit, and how
    // it is won while locked.
    std::string DescriptionOf(i32 item) const;
    // Whether a signed-on player has the video.
    static bool Unlocked(i32 video);
    // A name copied into its buffer, cut at a character boundary.
    static void CopyName(char (&out)[kNameSize], const char* name);

    UiMenuItem items[kMostItems + 1] = {};
    char names[kMostItems][kNameSize] = {};
    i32 count = 0;
};
