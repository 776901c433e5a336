// The saved settings record as a new game starts it: the rules of the six
// kinds of play and the default best times of the scoreboards.
#include <cstring>

#include "career/record_bytes.h"
#include "career/saved_settings.h"
#include "core/text/text_ids.h"

namespace SavedSettings {

const TextId kModeNames[SettingsLayout::kModeCount] = {
    TextIds::kModeStandardRace, TextIds::kModeQuickRace, TextIds::kModeEndurance,
    TextIds::kModeTag,          TextIds::kModeStunt,     TextIds::kModeQualifying,
};

ModeSettings currentRules;

namespace {

// Bytes of a mode block that differ from ModeSettings::FromName.
struct ModeByte {
    u8 block;
    u8 byte;
    u8 value;
};
constexpr ModeByte kModeDefaults[] = {
    {0, 0, 0},   {0, 1, 0},   {0, 2, 0},   {0, 3, 0},   {0, 82, 2},  {0, 83, 1},  {0, 84, 0},
    {1, 83, 2},  {1, 84, 0},
    {2, 75, 100}, {2, 76, 100}, {2, 77, 100}, {2, 78, 5}, {2, 81, 4}, {2, 82, 1}, {2, 83, 3}, {2, 84, 0},
    {3, 0, 2},   {3, 2, 3},   {3, 3, 3},   {3, 82, 5},  {3, 83, 2},  {3, 84, 1},
    {4, 0, 2},   {4, 2, 3},   {4, 3, 3},   {4, 81, 0},  {4, 82, 5},  {4, 83, 2},  {4, 84, 2},
    {5, 78, 10}, {5, 84, 3},
};

// The best times a new game's time tables hold: entry 0 of each circuit's
// table, a name and a time in 1/60 s.
struct DefaultTime {
    const char* name;
    i32 time;
};
constexpr DefaultTime kDefaultTimes[SettingsLayout::kCircuitCount] = {
    {"Ada Brennan", 6573},  {"Tomas Vell", 4921},   {"Iris Caldo", 5389},  {"Ruben Ostrow", 6112},
    {"Mika Lund", 5804},    {"Nell Parrish", 7020}, {"Otto Graaf", 5247},  {"Sol Marquez", 6390},
    {"Dana Rooke", 4988},   {"Yuri Petan", 6655},   {"Lena Falk", 5532},   {"Cato Ferris", 7284},
    {"Vera Quill", 5910},   {"Hugo Lamar", 6047},   {"Pia Sandoval", 5175}, {"Emil Dorsey", 6821},
    {"Rosa Tench", 3600},
};

}  // namespace

void ResetModes(Record* record) {
    for (u32 i = 0; i < SettingsLayout::kModeCount; ++i) record->modes[i] = ModeSettings::FromName(Text::Lookup(kModeNames[i]));
    for (const ModeByte& d : kModeDefaults) record->modes[d.block].bytes[d.byte] = d.value;
    currentRules = record->modes[0];
}

void DefaultScoreboards(Record* record) {
    for (u32 c = 0; c < SettingsLayout::kCircuitCount; ++c) {
        record->scores[c].fill(TableEntry{});
        record->times[c].fill(TableEntry{});
        RecordBytes::SetText(record->times[c][0].name, kDefaultTimes[c].name);
        record->times[c][0].value = kDefaultTimes[c].time;
    }
}

void SetDefaults(Record* record) {
    for (ModeSettings& m : record->modes) m = ModeSettings::FromName(nullptr);
    ResetModes(record);
    record->splitOrientation = 0;
    record->sound = SoundOptions();
    record->musicSource = 0;
    record->word3656 = 0;
    std::memset(record->sound.soundtrack, 0, sizeof record->sound.soundtrack);
    DefaultScoreboards(record);
    std::memset(record->recentNames, 0, sizeof record->recentNames);
}

}  // namespace SavedSettings
