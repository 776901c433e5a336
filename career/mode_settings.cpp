#include "career/mode_settings.h"

#include <algorithm>
#include <cstdio>

#include "career/record_bytes.h"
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

void ModeNote(std::vector<std::string>* notes, const char* where, const char* what, u32 index, u32 from, u32 to) {
    if (!notes) return;
    char line[160];
    std::snprintf(line, sizeof line, "%s: %s %u was %u, now %u", where, what, index, from, to);
    notes->push_back(line);
}

}  // namespace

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
        u8& b = bytes[range.byte];
        if (b < range.count) continue;
        ModeNote(notes, where, "byte", range.byte, b, range.count - 1u);
        b = u8(range.count - 1);
    }
    // Every packed race names a circuit that exists.
    for (u32 i = kFirstRace; i < kFirstRace + kMaxRaces; ++i) {
        const u8 b = bytes[i];
        const u32 circuit = ModeSettingsByte::GetModeIndex(b);
        if (circuit < kModeCircuitCount) continue;
        const u8 fixed = ModeSettingsByte::Pack(kModeCircuitCount - 1, ModeSettingsByte::GetChoice(b),
                                                ModeSettingsByte::GetFlagB(b), ModeSettingsByte::GetFlagA(b));
        ModeNote(notes, where, "race byte", i, b, fixed);
        bytes[i] = fixed;
    }
    if (bytes[kRaceCount] > kMaxRaces) {
        ModeNote(notes, where, "byte", kRaceCount, bytes[kRaceCount], kMaxRaces);
        bytes[kRaceCount] = u8(kMaxRaces);
    }
    const u32 lastRace = bytes[kRaceCount] ? bytes[kRaceCount] - 1u : 0u;
    if (bytes[kCurrentRace] > lastRace) {
        ModeNote(notes, where, "byte", kCurrentRace, bytes[kCurrentRace], lastRace);
        bytes[kCurrentRace] = u8(lastRace);
    }
    if (RecordBytes::Terminate(name) && notes) notes->push_back(std::string(where) + ": name was not terminated");
}
