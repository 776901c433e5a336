// What a player has unlocked, asked and set through one place: the profile's
// 192 progress bits (career/profile_record.h) by meaning. Bit numbers:
//   t + 17 x l   circuit t (0..16) at level l (0..3; level 0 is the circuit)
//   68 + n       roster rider n (0..21) is selectable
//   90 + n       cheat n (0..14)
//   105 + n      extra n of the unlockables menu (0..5)
//   111          the difficulty "legend"
//   112 + n      reward video n (0..79)
// Every test answers true while "debugcheat/kiajkezrdurvt" is on, leaving
// the stored bits as they are.
#pragma once

#include "career/profile_record.h"
#include "core/types.h"

namespace Progress {

constexpr i32 kCircuits = 17;
constexpr i32 kLevels = 4;
constexpr u32 kFirstRiderBit = 68;
constexpr u32 kFirstCheatBit = 90;
constexpr u32 kFirstExtraBit = 105;
constexpr u32 kLegendBit = 111;
constexpr u32 kFirstVideoBit = 112;
constexpr i32 kRiders = 22;
constexpr i32 kCheats = 15;
constexpr i32 kExtras = 6;
constexpr i32 kVideos = 80;

// The stored bit, or true while the debug variable opens everything.
bool Test(const ProgressBits& bits, u32 bit);
// Whether the debug variable is on.
bool EverythingOpen();

bool TestTrackFlag(const ProgressBits& bits, i32 track, i32 level);
// Setting a level above 0 opens the circuit itself first; clearing a level
// leaves the circuit open. Out-of-range circuits or levels change nothing.
void SetTrackFlag(ProgressBits& bits, i32 track, i32 level, bool on);
bool TestRider(const ProgressBits& bits, i32 rider);
void SetRider(ProgressBits& bits, i32 rider, bool on);
bool TestCheat(const ProgressBits& bits, i32 cheat);
void SetCheat(ProgressBits& bits, i32 cheat, bool on);
bool TestExtra(const ProgressBits& bits, i32 extra);
void SetExtra(ProgressBits& bits, i32 extra, bool on);
bool TestLegend(const ProgressBits& bits);
void SetLegend(ProgressBits& bits, bool on);
bool TestVideo(const ProgressBits& bits, i32 video);
void SetVideo(ProgressBits& bits, i32 video, bool on);

}  // namespace Progress
