// The game-wide saved settings record: the rules of the six kinds of play,
// eight named rules presets, a few display and sound choices, the
// scoreboards (a score table and a time table of 20 entries per circuit)
// and the 24 most recent player names. It is built at game initialisation,
// loaded from "save/settings" (written afresh when missing), and saved
// whenever it differs from the copy last loaded or saved; never at exit.
// The byte layout is in career/record_layout.h.
//
// The sound code reads the volumes on every gain it works out, through
// SavedSettings::sound.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "career/mode_settings.h"
#include "career/record_layout.h"
#include "core/text/text.h"
#include "core/types.h"

namespace SavedSettings {

// The volumes of the sound options menu, 0..10, and the soundtrack folder.
struct SoundOptions {
    i32 musicVolume = 6;
    i32 effectsVolume = 10;
    // The soundtrack folder chosen for stream kind 3 (a folder name under
    // "soundtracks|"; empty: none).
    char soundtrack[SettingsLayout::kSoundtrackSize] = {};

    friend bool operator==(const SoundOptions&, const SoundOptions&) = default;
};

// One line of a scoreboard: a player's name and a score or a time in 1/60 s
// (-1: none).
struct TableEntry {
    char name[SettingsLayout::kEntryNameSize] = {};
    i32 value = -1;

    friend bool operator==(const TableEntry&, const TableEntry&) = default;
};

using Table = std::array<TableEntry, SettingsLayout::kTableEntries>;

struct Record {
    ModeSettings modes[SettingsLayout::kBlockCount];
    i32 splitOrientation = 0;  // two players: 0 stacked, otherwise side by side
    SoundOptions sound;
    i32 musicSource = 0;       // the beast-fish visualiser's music: 0..2
    i32 word3656 = 0;
    Table scores[SettingsLayout::kCircuitCount];
    Table times[SettingsLayout::kCircuitCount];
    char recentNames[SettingsLayout::kRecentNameCount][SettingsLayout::kRecentNameSize] = {};

    friend bool operator==(const Record&, const Record&) = default;
};

using Bytes = std::array<u8, SettingsLayout::kSize>;

// The record's bytes as saved, and back. Decode takes the bytes as they
// are; Sanitize then makes them safe to use (below).
void Encode(const Record& record, u8* out);
void Decode(const u8* in, Record* record);
// Ends every name and brings every value that indexes something into its
// range, so a hand-edited file with a good checksum cannot lead a reader
// astray; each change is described in notes when notes is not null.
void Sanitize(Record* record, std::vector<std::string>* notes);

// --- the record's parts ------------------------------------------------------

// The text identifiers of the six kinds of play's names.
extern const TextId kModeNames[SettingsLayout::kModeCount];
// The six mode blocks' defaults, each named with its localised name; then
// block 0 becomes the current race options.
void ResetModes(Record* record);
// Every table entry empty with the value -1, then the default best times.
void DefaultScoreboards(Record* record);
// All defaults: modes, choices, volumes, scoreboards, no recent names.
void SetDefaults(Record* record);

// Posting a player's value to a circuit's table: the entry already holding
// the name takes the value, better or not; otherwise the last entry is
// overwritten; then all 34 tables are sorted. Nothing for an empty name or a
// circuit outside 0..16.
void PostScore(Record* record, const char* name, i32 circuit, i32 score);
void PostTime(Record* record, const char* name, i32 circuit, i32 time);
// Score tables highest first; time tables smallest first, a time below 1
// counting as 151200 (42 minutes) so empty entries come last.
void SortTables(Record* record);
// Puts the name first in the recent names; it leaves its old place, or the
// last name falls off the end.
void PushRecentName(Record* record, const char* name);
// Sign-on list order: the name met first among the recent names sorts
// first; otherwise plain byte order.
int CompareProfileNames(const Record& record, const char* a, const char* b);

// The named rules presets as a chooser lists them: one slot per block in
// order until the first block without a name, with extra one more slot for a
// new preset (a localised text, no name); then the end slot.
struct NameSlot {
    TextId text = Text::kNoText;
    const char* name = nullptr;
    u8 enabled = 0;
};
constexpr u32 kMaxNameSlots = 16;
extern NameSlot nameSlots[kMaxNameSlots];
extern i32 nameSlotSelected;
// Returns the number of slots before the end slot.
i32 ResetNameSlots(const Record& record, bool extra);

// --- the game's record -------------------------------------------------------

struct State {
    Record record;
    u8 loaded = 0;
    u8 doNotSave = 0;
    Bytes shadow{};  // the bytes last loaded or saved
};
extern State game;
// The sound options inside the game's record.
extern SoundOptions& sound;
// The current race options: block 0 after the modes are reset; the race
// set-up and the rules editor work on it.
extern ModeSettings currentRules;

// "settings(noassert)|settings".
extern const char* const kFileName;

// The constructor: defaults, not loaded, may save, the shadow taken.
void Create();
// Starts the load; when it completes (at once, or after the player's answer
// to a damaged file) the record is marked loaded, a failed load stops every
// save of this run, the modes get their defaults, the tables are sorted and
// the shadow is taken; then done(context) runs when given. Asked again
// while a load waits, it only takes the new completion.
void Load(void (*done)(void* context), void* context);
// Writes the record unless saving was stopped; the shadow takes it only
// when the write succeeded, so a failed save is tried again by the next
// SaveIfChanged. True when written (or saving is switched off). A failed
// write leaves the file system's error in *error when given.
bool Save(u32* error = nullptr);
// Saves when the record is loaded and differs from the shadow: false when
// nothing was written; *error (when given) is FileError::OK unless a write
// failed.
bool SaveIfChanged(u32* error = nullptr);
// True when the record's bytes differ from the shadow.
bool Changed();

}  // namespace SavedSettings
