// The byte layouts of the two saved career records, the game-wide settings
// record (save kind 14, "save/settings") and a player's profile (save kind
// 21, "save/Player NAME/profile"), and of the blocks inside them. Every
// offset of the files is here; the encoders, the decoders and the save tool
// take them from this one place. All values are little-endian; gaps and
// regions without a field are written as zeros.
//
// Places given inside the records to values other parts of the game keep
// there (each takes room that was free, so the records keep their sizes):
//   settings 3644  i32  music volume 0..10 (default 6), the sound options menu
//   settings 3648  i32  effects volume 0..10 (default 10), every sound gain
//   settings 3652  i32  music source of the beast-fish visualiser 0..2
//   settings 3656  i32  free (default 0)
//   settings 3660  char[252]  the soundtrack folder name (ended; empty: none)
//   profile  712   i32  pad rumble strength 0..10 (default 2); the rumble is
//                  the profile's, never the settings record's
//   profile  796   i32  the season list's identity counter (default -1):
//                  the identity the next season begun takes (-1 down to
//                  -100000, then -1 again)
//   profile  120..147, 692..795 (the words without a use below), 800..811,
//            144580..144587: option words whose use is not given yet; a
//            speed-in-km/h flag and other per-player options go there, each
//            written down here when it comes.
#pragma once

#include "core/types.h"

// A ModeSettings block: the rules of one kind of play or of a named preset.
namespace ModeLayout {
constexpr u32 kSize = 260;
constexpr u32 kEventBytes = 0;      // bytes 0..87, one choice each (see mode_settings.h)
constexpr u32 kEventByteCount = 88;
constexpr u32 kCheats = 88;         // u32
constexpr u32 kWeights = 92;        // 11 i32 score weights
constexpr u32 kWeightCount = 11;
constexpr u32 kName = 136;          // char[120]
constexpr u32 kNameSize = 120;
constexpr u32 kNamed = 256;         // u32, 1 when the block was given a name
}  // namespace ModeLayout

namespace SettingsLayout {
constexpr u32 kSize = 91112;
constexpr u16 kSaveKind = 14;
constexpr u32 kModeCount = 6;        // one block per kind of play
constexpr u32 kPresetCount = 8;      // named rules presets, blocks 6..13
constexpr u32 kBlockCount = kModeCount + kPresetCount;
constexpr u32 kModes = 0;            // 14 blocks of ModeLayout::kSize
constexpr u32 kSplitOrientation = 3640;
constexpr u32 kMusicVolume = 3644;
constexpr u32 kEffectsVolume = 3648;
constexpr u32 kMusicSource = 3652;
constexpr u32 kWord3656 = 3656;
constexpr u32 kSoundtrack = 3660;
constexpr u32 kSoundtrackSize = 252;
constexpr u32 kCircuitCount = 17;
constexpr u32 kTableEntries = 20;
constexpr u32 kEntrySize = 124;      // char name[120], i32 value
constexpr u32 kEntryNameSize = 120;
constexpr u32 kScoreTables = 3912;   // 17 tables of 20 entries
constexpr u32 kTimeTables = 46072;   // 17 tables of 20 entries
constexpr u32 kRecentNames = 88232;  // 24 names of 120 bytes
constexpr u32 kRecentNameCount = 24;
constexpr u32 kRecentNameSize = 120;
}  // namespace SettingsLayout

// One season of a player's championship career, inside the profile.
namespace SeasonLayout {
constexpr u32 kSize = 14368;
constexpr u32 kFree = 0;             // u32, 1 = slot free
constexpr u32 kHeader = 4;           // 6 i32
constexpr u32 kStats = 28;           // RiderStats: 11 i32
constexpr u32 kRider = 72;           // the player rider record, 476 bytes
constexpr u32 kRiderName = 0;        // offsets inside the rider record
constexpr u32 kRiderNickname = 120;
constexpr u32 kRiderInitials = 240;  // key: u32 style, 3 u32 colours, char code[4]
constexpr u32 kRiderNumber = 260;
constexpr u32 kKeySize = 20;
constexpr u32 kRiderLivery = 280;    // 8 slots of 24 bytes
constexpr u32 kLiverySlotSize = 24;
constexpr u32 kLiverySlots = 8;
// The rider record's last word is the season's identity, so it lies at
// 72 + 472 = 544 both as the rider's identity and as the season's.
constexpr u32 kIdentity = 544;
constexpr u32 kRoundState = 548;
constexpr u32 kRoundIndex = 552;
constexpr u32 kNextState = 556;
constexpr u32 kRoundCounter = 560;
constexpr u32 kFinished = 564;
constexpr u32 kNumber = 568;
constexpr u32 kWeather = 572;        // 17 circuits x 3 sessions, i32
constexpr u32 kChallenges = 776;     // 17 rows of 16 bytes
constexpr u32 kRoundResults = 1048;  // 16 rounds x 23 entries of 12 bytes
constexpr u32 kStandings = 5464;
constexpr u32 kPointsWon = 9880;
constexpr u32 kTableSize = 4416;
constexpr u32 kCareerPoints = 14296;  // 16 i32
constexpr u32 kLatestGain = 14360;
constexpr u32 kSmallestDifficulty = 14364;
constexpr u32 kRounds = 16;
constexpr u32 kGrid = 23;
constexpr u32 kEntrySize = 12;
}  // namespace SeasonLayout

namespace ProfileLayout {
constexpr u32 kSize = 148568;
constexpr u16 kSaveKind = 21;
constexpr u32 kCircuitCount = 17;
constexpr u32 kName = 0;             // char[120]
constexpr u32 kNameSize = 120;
constexpr u32 kByte120 = 120;
constexpr u32 kWord124 = 124;
constexpr u32 kWords128 = 128;       // 5 i32
constexpr u32 kBestTimes = 148;      // 17 x 12: u8 set, u8 new, pad 2, i32 time, u32 rider
constexpr u32 kOwnBestTimes = 352;   // 17 x 12, kept in the profile only
constexpr u32 kBestTimeSize = 12;
constexpr u32 kBestScores = 556;     // 17 x 8: u8 set, u8 new, pad 2, i32 score
constexpr u32 kBestScoreSize = 8;
constexpr u32 kOption692 = 692;
constexpr u32 kOption696 = 696;
constexpr u32 kNameDisplay = 700;
constexpr u32 kPlayerAssist = 704;
constexpr u32 kOption708 = 708;
constexpr u32 kRumble = 712;
constexpr u32 kCameraType = 716;
// The single-race set-up: track, weather, difficulty, race length,
// simulation percentage, two words, the variant flags, the cheat word.
constexpr u32 kSingleRace = 720;
constexpr u32 kSingleRaceVariants = 748;
constexpr u32 kSingleRaceCheats = 752;  // u16
// The arcade set-up: track, weather, difficulty, simulation percentage at
// 756, 760, 764, 768, its variant flags at 780, its cheat word at 784.
constexpr u32 kArcade = 756;
constexpr u32 kArcadeVariants = 780;
constexpr u32 kArcadeCheats = 784;      // u16
// The time trial's set-up: track and weather at 788 and 792; the season
// counter holds the word after them, so its ghost rider choice, variant
// flags and cheat word follow at 800, 804 and 808, and its simulation
// percentage takes the cheat word's upper half.
constexpr u32 kTimeTrialTrack = 788;
constexpr u32 kTimeTrialWeather = 792;
constexpr u32 kSeasonCounter = 796;
constexpr u32 kTimeTrialGhostRider = 800;
constexpr u32 kTimeTrialVariants = 804;
constexpr u32 kTimeTrialCheats = 808;     // u16
constexpr u32 kTimeTrialSimulation = 810; // u16
constexpr u32 kSeasons = 812;        // 10 x SeasonLayout::kSize
constexpr u32 kSeasonCount = 10;
constexpr u32 kCurrentSeason = 144492;
constexpr u32 kChosenRider = 144496;
constexpr u32 kControlMode = 144500;
constexpr u32 kControlOption = 144504;
constexpr u32 kBindings = 144508;    // 18 i32
constexpr u32 kBindingCount = 18;
constexpr u32 kOption144580 = 144580;
constexpr u32 kOption144584 = 144584;
constexpr u32 kBikeSetups = 144588;  // 32 x 122: char name[120], u16 word
constexpr u32 kBikeSetupCount = 32;
constexpr u32 kBikeSetupSize = 122;
constexpr u32 kMiniGameScores = 148492;  // 6 x 8, as the best scores
constexpr u32 kMiniGameCount = 6;
constexpr u32 kProgressBits = 148540;    // 6 u32, then 4 zero bytes
constexpr u32 kProgressWords = 6;
}  // namespace ProfileLayout
