// The rules of one kind of play (or of a named preset): a 260-byte block of
// the saved settings record. Its first bytes describe the races of an event:
//   byte 0   circuit choice: 0 one circuit (the packed byte at 4), 1 every
//            unlocked circuit in order, 2 every unlocked circuit shuffled
//   byte 1   weather: 0 sunny, 1 cloudy, 2 rainy, 3 the circuit's own, 4 random
//   byte 2,3 the two circuit variants: 0 off, 1 on, 2 both, 3 random
//   bytes 4..71  the event's races as packed option bytes (ModeSettingsByte)
//   byte 72  the number of races, byte 73 the index of the current race
//   byte 74  derived by the rules editor; 75..77 three percentages; 78 a
//            count; 80..85 the rules editor's choices (85: the kind-1 choice,
//            84 the kind of scoring 0..3)
// then the cheats word, eleven score weights, a name and its named word.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

struct ModeSettings {
    static constexpr u32 kEventByteCount = 88;
    static constexpr u32 kWeightCount = 11;
    static constexpr u32 kNameSize = 120;
    static constexpr u32 kFirstRace = 4;
    static constexpr u32 kMaxRaces = 68;  // bytes 4..71
    static constexpr u32 kRaceCount = 72;
    static constexpr u32 kCurrentRace = 73;

    u8 bytes[kEventByteCount] = {};
    u32 cheats = 0;  // the cheats word (its low 16 bits are used)
    i32 weights[kWeightCount] = {};
    char name[kNameSize] = {};
    u32 named = 0;

    // The defaults of every block, and the name: null gives an empty name
    // and named 0, any other text is copied (cut to fit) with named 1.
    static ModeSettings FromName(const char* text);

    // The bytes of the block at its place in a record, and back.
    void Encode(u8* out) const;
    void Decode(const u8* in);
    // Brings every choice that indexes a table into its range and ends the
    // name; each change is described in notes when notes is not null.
    void Sanitize(const char* where, std::vector<std::string>* notes);

    // What building an event's races reads: the signed-on players' unlocks
    // (circuit, kind 0 the circuit, 1 and 2 a variant, 3 both), the
    // weather a setting gives on a circuit (0..2), and random numbers.
    struct RaceDraws {
        bool (*unlocked)(i32 circuit, i32 kind);
        i32 (*weather)(i32 setting, i32 circuit);
        u32 (*random)();
    };
    // The game's: the players' profiles, the circuit table, the shared
    // random numbers.
    static const RaceDraws kGameDraws;

    // Builds the event's race list again from its choices (count 0 and the
    // current race 0 first): the one circuit of byte 4, or every unlocked
    // circuit in order or shuffled, each once more with a variant on when
    // its setting is "both". The event bytes of a block (the first
    // kEventByteCount) are all it reads and writes.
    static void Apply(u8* eventBytes, const RaceDraws& draws = kGameDraws);
    void Apply(const RaceDraws& draws = kGameDraws) { Apply(bytes, draws); }
    // Appends one race: its weather and variants drawn from their settings
    // (1 on, 3 on at random when unlocked, else off); a race whose variants
    // the players have not unlocked is dropped (or drawn again while a
    // setting is random).
    static void AddRace(u8* eventBytes, i32 circuit, i32 weather, i32 c, i32 d, const RaceDraws& draws);
    // Whether a variant of setting comes out on: 1 on; 3 on with chance
    // 96/256 when unlocked; anything else off.
    static bool VariantChoice(i32 setting, bool unlocked, const RaceDraws& draws);

    friend bool operator==(const ModeSettings&, const ModeSettings&) = default;
};

// The score weights a block starts with (words 92..132).
extern const i32 kDefaultScoreWeights[ModeSettings::kWeightCount];

// A packed option byte: four choices a (0..), b (0..2), c and d (0..1) as
// ((a*3 + b)*2 + c)*2 + d. For a race of the event's list a is the circuit,
// b the weather, c and d the two variants.
namespace ModeSettingsByte {
constexpr u8 Pack(u32 a, u32 b, u32 c, u32 d) { return u8(((a * 3 + b) * 2 + c) * 2 + d); }
constexpr u32 GetModeIndex(u8 byte) { return byte / 12u; }
constexpr u32 GetChoice(u8 byte) { return (byte >> 2) % 3u; }
constexpr u32 GetFlagB(u8 byte) { return (byte >> 1) & 1u; }
constexpr u32 GetFlagA(u8 byte) { return byte & 1u; }
}  // namespace ModeSettingsByte
