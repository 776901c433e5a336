// The frontend's screen objects: one of each kind, created by the mode's
// init from its memory level (they go with it) in a fixed order, each kept
// in its slot. Screens whose own code is still to come are stand-ins: a
// page with the screen's title whose confirm answers 0 and back -2.
#pragma once

#include <cstddef>

#include "core/types.h"
#include "ui/screen.h"

namespace FrontendScreens {

// The stack layers the flows open their screens on: pages at the bottom,
// the questions and notices above them.
constexpr i32 kPageLayer = 1;
constexpr i32 kAlertLayer = 3;

enum Slot : i32 {
    kBackground = 0,
    kMenu,
    kSignOn,
    kAlert,
    kTrackSelection,
    kMainMenu,
    kRiderSelection,
    kOptions,
    kIntegerPopup,
    kEnumPopup,
    kCheats,
    kRulesEditor,
    kTextEntry,
    kRaceTransition,
    kCredits,
    kYesNo,
    kSingleRaceSetup,
    kArcadeSetup,
    kTimeTrialSetup,
    kCreateRider,
    kChampionshipMap,
    kExtrasMenu,
    kGameModeMenu,
    kNetworkMenu,
    kChampionshipMenu,
    kDistributeCredits,
    kChampionshipResults,
    kReplayList,
    kChallengeList,
    kChallengeDescription,
    kLogo,
    kMessage,
    kPlayerList,
    kSession,
    kLobby,
    kNetworkBusy,
    kFullScreenVideo,
    kSetupOptions,
    kVideoGallery,
    kMiniGamesMenu,
    kLockedRewards,
    kChampionshipCompleted,
    kSaveWarning,
    kNetworkPopup1,
    kNetworkPopup2,
    kAddressEntry,
    kControlStyle,
    kChatEntry,
    kSlotCount
};

// The block every screen object comes from: the current memory level, or
// a test's stand-in (returning null makes creation fail).
using AllocFn = void* (*)(size_t bytes);
extern AllocFn alloc;

// Creates every screen in slot order. A screen that cannot be made ends
// the game through the fatal-error path: no screen slot is ever left empty.
// The screens are destroyed when the current memory level is released.
void CreateAll();
// In a race: creates only the frontend screens the race's pop-ups show
// (the credits roll and the control-style page) into their empty slots,
// from the race's memory level, and goes with it.
void CreateForRace();
// Destroys the screens made here and empties every slot (the mode's memory
// is going; tests).
void ForgetAll();

// The screen of a slot; null before CreateAll or outside the table.
Screen* Get(i32 slot);
// The slot's name (its title on a stand-in).
const char* Name(i32 slot);

}  // namespace FrontendScreens

// A screen still to be built: its page shows its name; confirm answers 0,
// back -2.
class StandInScreen : public FadingScreen {
public:
    StandInScreen(const char* name, const char* title, i32 layer);
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    const char* title;
};
