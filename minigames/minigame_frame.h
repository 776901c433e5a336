// What every mini-game does the same way: the start of its update (the
// network pump, the freeze behind an alert on the top layer, the screens,
// the controller check), the best score into the first player's profile,
// the tail of its frame (the screens over the game) and the way back to the
// frontend.
#pragma once

#include "core/types.h"

struct Pad;
struct BestScore;

namespace MiniGame {

// The best-score records of the profile.
enum Record : i32 { kSpeed = 0, kPinball = 1, kFish = 2, kCupid = 3 };

constexpr i32 kAlertLayer = 7;

// The screen stack of the mode (one page of history). Each game calls it
// from its init, after its wave bank.
void InitScreens();
// The music stream of kind 1 and the effects fade at full.
void StartMusic(const char* stream);
// A cue played once in the middle of both channels, with the mix record
// of a centred sound (a voice that never had one would keep the weights it
// was made with), and let go to play out.
void Cue(u32 sample, f32 pitch, f32 gain);

// Steps 1 to 4 of an update; false while the game is frozen (an alert on
// the top layer, or one just shown for a pad that is not connected).
bool BeginUpdate();
// The first local player's pad (pad 0 when nobody is signed on).
Pad* FirstPad();
// The pad of the first local player that is not connected; -1 when all are.
i32 DisconnectedPad();

// The record of the first local player's profile; null without profiles.
BestScore* BestRecord(i32 record);
// The stored best of the record (0 when none is stored).
i32 StoredBest(i32 record);
// Records score when it beats the stored best (set and new flags 1); true
// when recorded. Anything else leaves the record as it is.
bool RecordIfBest(i32 record, i32 score);

// The screens over the game, in the screen units of the menus.
void RenderTail();
// Back to the frontend mode.
void ReturnToFrontend();

}  // namespace MiniGame
