// The four local players' profiles, the list of the players signed on, and
// the saved profiles found in the save folder.
#pragma once

#include "career/player_profile.h"
#include "core/types.h"

namespace PlayerProfiles {

constexpr i32 kCount = 4;

// The profile of local player 0..3 (player 0's for any other index).
PlayerProfile& Get(i32 index);

// The players signed on: their count and their profile indexes in order.
extern i32 activeCount;
extern i32 active[kCount];

enum class SignOnResult {
    kSignedOn,       // go on
    kNoSaveWarning,  // signed on, but nobody has a name: warn that nothing is saved
    kNeedOnePlayer,  // the mode needs exactly one player; nobody signed on
    kNeedTwoPlayers, // the mode needs at least two players; nobody signed on
};
constexpr i32 kSignOnOnePlayer = 2;
constexpr i32 kSignOnTwoPlayers = 3;

// Resets the four profiles and signs on, in order, every player with a name
// pointer: a name makes a profile with the folder "save(noassert)|Player
// NAME"; an empty name a guest, named with the localised player text and its
// number among the guests (none when it is the only one), never saved.
SignOnResult SignOn(const char* const names[kCount], i32 mode);

// Loads the profiles of players 0..3 one after the other; one whose load
// fails loses its folder (it will not be saved). Then done(context).
void LoadAll(void (*done)(void* context), void* context);

// Whether any signed-on local player has unlocked item n: the cheat
// numbers 0..14 are items (progress bit 90 + n).
bool AnyLocalPlayerHasItem(i32 n);

// Whether circuit's unlock kind is open (0 the circuit, 1 and 2 its two
// variants, 3 both together): always with "game/unlock_tracks" on; with
// "game/debug_unlock_tracks" on, exactly the first circuit's kinds 0 to 2;
// otherwise when any signed-on local player has it open.
bool IsUnlocked(i32 circuit, i32 kind);
// The circuit a set-up opens on: the stored slot, or, when it is -1, the
// first circuit open to the signed-on players (IsUnlocked(circuit, 0));
// -1 when none is. A slot outside the circuits counts as -1.
i32 FirstUsableSlot(i32 slot);

// Saves the settings record if it changed, then each active player's
// profile if it changed. A write that fails is logged with its cause and
// play goes on without it; the player is told (the notice names the cause)
// the first time, and again only after a save has worked in between.
// Returns the first failure's file system error, FileError::OK when none.
u32 SaveAll();
// The same, as the mode switch calls it between two game modes.
void ForEachLocal();

// Resets the four profiles and empties the active list; then done(context).
void SignOffAll(void (*done)(void* context), void* context);

// A saved profile found in the save folder.
struct ListEntry {
    char name[120] = {};
    u8 present = 0;
    u8 second = 0;
};
constexpr i32 kListSize = 24;

// Fills out (kListSize entries, cleared first) with the folders
// "save|Player NAME" in listing order. A folder whose name or path would not
// fit its field is left out. True when more folders were found than fit.
bool Enumerate(ListEntry out[kListSize]);

}  // namespace PlayerProfiles
