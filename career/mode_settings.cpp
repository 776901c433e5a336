/*
 * Gives a block of play rules its defaults, copies it to and from its record bytes, and repairs
 * it. Encode and Decode walk the same ModeLayout offsets, so a change to one needs the same change
 * in the other. Decode takes values as they come; Sanitize then brings the indexes into range, and
 * its steps are ordered because the current race is bounded by the race count.
 */
#include "career/mode_settings.h"

#include <algorithm>

#include "career/record_bytes.h"
#include "career/record_checks.h"
#include "career/record_layout.h"

const i32 kDefaultScoreWeights[ModeSettings::kWeightCount] = {20, 35, 15, 40, 15, 500, 500, 150, 150, 80, 100};

namespace {

// The choices of a block that index a table of the rules editor, with the
// number of entries of that table.
struct ModeChoiceRange {
    u32 byte;
    u8 count;
};
constexpr ModeChoiceRange kModeChoiceRanges[] = {
    {0, 3}, {1, 5}, {2, 4}, {3, 4}, {80, 3}, {81, 9}, {82, 6}, {83, 5}, {84, 4}, {85, 3},
};
constexpr u32 kModeCircuitCount = 17;

std::string ModeByteName(u32 index) { return "byte " + std::to_string(index); }

}  // namespace

// The race count stays 0 here: the list is empty until Apply builds it from these choices. An
// empty but non-null text still sets named to 1.
ModeSettings ModeSettings::FromName(const char* text) {
    ModeSettings m;
    m.bytes[0] = 1;
    m.bytes[1] = 4;
    m.bytes[78] = 10;
    m.bytes[81] = 2;
    m.bytes[83] = 1;
    std::copy(std::begin(kDefaultScoreWeights), std::end(kDefaultScoreWeights), m.weights);
    RecordBytes::SetText(m.name, text);
    m.named = text ? 1 : 0;
    return m;
}

void ModeSettings::Encode(u8* out) const {
    using namespace RecordBytes;
    for (u32 i = 0; i < kEventByteCount; ++i) PutU8(out, ModeLayout::kEventBytes + i, bytes[i]);
    PutU32(out, ModeLayout::kCheats, cheats);
    for (u32 i = 0; i < kWeightCount; ++i) PutI32(out, ModeLayout::kWeights + 4 * i, weights[i]);
    PutChars(out, ModeLayout::kName, name, kNameSize);
    PutU32(out, ModeLayout::kNamed, named);
}

void ModeSettings::Decode(const u8* in) {
    using namespace RecordBytes;
    for (u32 i = 0; i < kEventByteCount; ++i) bytes[i] = GetU8(in, ModeLayout::kEventBytes + i);
    cheats = GetU32(in, ModeLayout::kCheats);
    for (u32 i = 0; i < kWeightCount; ++i) weights[i] = GetI32(in, ModeLayout::kWeights + 4 * i);
    GetChars(in, ModeLayout::kName, name, kNameSize);
    named = GetU32(in, ModeLayout::kNamed);
}

void ModeSettings::Sanitize(const char* where, std::vector<std::string>* notes) {
    for (const ModeChoiceRange& range : kModeChoiceRanges) {
        RecordChecks::Clamp(&bytes[range.byte], u8(0), u8(range.count - 1), where, ModeByteName(range.byte).c_str(),
                            notes);
    }
    // Every packed race names a circuit that exists.
    for (u32 i = kFirstRace; i < kFirstRace + kMaxRaces; ++i) {
        const u8 b = bytes[i];
        const u32 circuit = ModeSettingsByte::GetModeIndex(b);
        if (circuit < kModeCircuitCount) continue;
        // The circuit is byte / 12, so 203 is the highest valid byte (16 * 12 + 11). Byte 210
        // means circuit 17, weather 1, c 1, d 0; only the circuit changes, giving 16 * 12 + 6 =
        // 198. Flag B goes in before flag A because Pack takes c before d.
        const u8 fixed = ModeSettingsByte::Pack(kModeCircuitCount - 1, ModeSettingsByte::GetChoice(b),
                                                ModeSettingsByte::GetFlagB(b), ModeSettingsByte::GetFlagA(b));
        RecordChecks::Note(notes, where,
                           "race " + ModeByteName(i) + " was " + std::to_string(b) + ", now " + std::to_string(fixed));
        bytes[i] = fixed;
    }
    RecordChecks::Clamp(&bytes[kRaceCount], u8(0), u8(kMaxRaces), where, ModeByteName(kRaceCount).c_str(), notes);
    // Uses the count just clamped. A count of 5 allows indexes 0..4; a count of 0 is handled apart
    // because 0 - 1 would wrap to 255 and let every index through.
    const u8 lastRace = bytes[kRaceCount] ? u8(bytes[kRaceCount] - 1) : u8(0);
    RecordChecks::Clamp(&bytes[kCurrentRace], u8(0), lastRace, where, ModeByteName(kCurrentRace).c_str(), notes);
    RecordChecks::Terminate(name, sizeof name, where, "name", notes);
}
