// The sound options menu: the music and effects volumes (each opening the
// value pop-up, which sets the volume as it moves), the soundtrack
// line (opening the list of the player's soundtrack folders), and an item
// that stops the soundtrack. It reads and writes the saved settings record.
// The frontend's third button (pad bit 0x400) on it opens the music
// visualiser, the beast-fish mini-game.
#pragma once

#include "core/types.h"
#include "ui/menu_screen.h"

class OptionsMenu : public MenuScreen {
public:
    // Soundtrack folders listed at most.
    static constexpr u32 kMaxSoundtracks = 103;
    // A folder name as listed: at most 255 bytes, cut between characters.
    static constexpr u32 kNameSize = 256;
    enum Item : i32 { kMusicVolume = 0, kEffectsVolume = 1, kSoundtrackLine = 2, kStopSoundtrack = 3 };

    OptionsMenu();
    static OptionsMenu& Get();

    void Enter(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;

    // The parameter words of the menu: its title and items, the subtitle in
    // the frontend while no network session is current.
    static ScreenParams Params(u32 flags);
};

namespace SoundOptionsMenu {

// The fades of the menu and its soundtrack list from the transition speed
// (at the start of a game mode).
void InitScreens();
// Shows the menu on layer 1 for the stack's current player.
void Show(bool pushHistory);

// A folder name as the list keeps it (kNameSize bytes): cut to 255 bytes
// between two characters.
void KeepFolderName(char* out, const char* name);

// The folders the list shows after the menu's Enter (tests).
u32 SoundtrackCount();
const char* SoundtrackName(u32 index);
// The soundtrack line as the menu shows it.
const char* SoundtrackLine();

}  // namespace SoundOptionsMenu
