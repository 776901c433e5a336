// The player chooser: finds the player a pop-up is for, or asks.
#include "core/input/pads.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "ui/alert_screen.h"
#include "ui/popups.h"
#include "ui/screen_stack.h"
#include "ui/ui_services.h"

namespace Popup {

namespace {

// Either bit is enough, since PlayerWith tests for any overlap: a pad holding only 0x100 matches.
constexpr u32 kConfirmOrStart = 0x1100;
constexpr u32 kConfirm = 0x100;
// The alert's words that carry the caller's user word and function.
constexpr u32 kUserWord = 4, kFunctionWord = 5;
constexpr i32 kAlertLayer = 3;

// Without the localPlayers hook the list is empty, so PlayerWith returns -1.
i32 LocalPlayerList(i32* out) { return UiServices::localPlayers ? UiServices::localPlayers(out) : 0; }

// The first active local player whose pad has any of the bits, or -1.
i32 PlayerWith(u32 bits, bool pressed) {
    i32 players[Pads::kMaxPads] = {};
    const i32 count = LocalPlayerList(players);
    // The count is also held to kMaxPads, the size of the array, so a larger count cannot read
    // past its end.
    for (i32 i = 0; i < count && i < Pads::kMaxPads; ++i) {
        // A player number outside the pads' range is skipped, and the search goes on with the next
        // player.
        const Pad* pad = players[i] >= 0 && players[i] < Pads::Count() ? Pads::Get(players[i]) : nullptr;
        if (pad && ((pressed ? pad->pressed : pad->state.buttons) & bits)) return players[i];
    }
    return -1;
}

void Answered(ScreenParams* params, i32 result) {
    // Backing out (-2) and no answer yet (-1) end here, so the function runs only for a choice
    // made.
    if (result != 0) return;
    const auto function = reinterpret_cast<PlayerFn>(params->words[kFunctionWord]);
    // Looks for the confirm pressed, not held, so a player who merely keeps the button down is not
    // taken for the one who answered.
    const i32 player = PlayerWith(kConfirm, true);
    if (function) function(params, player >= 0 ? player : ScreenStack::CurrentPlayer());
}

}  // namespace

void InitScreens() {
    IntPopup::Get().InitFading();
    EnumPopup::Get().InitFading();
    TextEntryPopup::Get().InitFading();
    SaveWarning::Get().InitFading();
}

void ShowWithCallback(PlayerFn function, std::uintptr_t user, u32 flags) {
    // These words live only for this call: a function called directly below must not keep the
    // pointer to them.
    ScreenParams params;
    params.words[kUserWord] = user;
    params.words[kFunctionWord] = reinterpret_cast<std::uintptr_t>(function);
    i32 player = ScreenStack::CurrentPlayer();
    // Held buttons count here, unlike in Answered, because the press that led to the pop-up may be
    // over by now.
    if (player < 0) player = PlayerWith(kConfirmOrStart, false);
    if (player >= 0) {
        if (function) function(&params, player);
        return;
    }
    AskPlayer(function, user, flags);
}

void AskPlayer(PlayerFn function, std::uintptr_t user, u32 flags) {
    // kAskOptions wins when both flags are set: flags of 48 (16 + 32) give kChoosePlayer.
    const TextId title = (flags & kAskOptions) ? TextIds::kChoosePlayer
                                               : ((flags & kAskSetup) ? TextIds::kChoosePlayerSetup : Text::kNoText);
    if (title == Text::kNoText) {
        UiCue::Play(UiCue::kRefused);
        return;
    }
    ScreenStack::AlertText text;
    text.format = Text::Lookup(title);
    ScreenStack::AlertMenu menu;
    menu.flags = ScreenStack::kAlertOneButton | ScreenStack::kAlertBackAllowed;
    ScreenStack::ShowAlert(text, menu, Answered, kAlertLayer, -1, user,
                           reinterpret_cast<std::uintptr_t>(function));
}

}  // namespace Popup
