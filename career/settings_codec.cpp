// The saved settings record's bytes, field by field, and the checks a
// loaded record passes before the game uses it.
#include <cstdio>
#include <cstring>

#include "career/record_bytes.h"
#include "career/record_checks.h"
#include "career/saved_settings.h"

namespace SavedSettings {

namespace {

// Tables lie one after another by circuit, so entry 0 of circuit 1 directly follows the last entry
// of circuit 0. The score and time tables share this shape and differ only in their start, given
// by tables.
size_t EntryOffset(u32 tables, u32 circuit, u32 entry) {
    return tables + (size_t(circuit) * SettingsLayout::kTableEntries + entry) * SettingsLayout::kEntrySize;
}

void TerminateTable(Table& table, const char* kind, u32 circuit, std::vector<std::string>* notes) {
    for (u32 e = 0; e < SettingsLayout::kTableEntries; ++e) {
        // Names the exact entry in a note, as in "score table 3 entry 0: name". The string is held
        // in a local so that its c_str stays valid through the call.
        const std::string what = std::string(kind) + " table " + std::to_string(circuit) + " entry " +
                                 std::to_string(e) + ": name";
        RecordChecks::Terminate(table[e].name, sizeof table[e].name, "", what.c_str(), notes);
    }
}

}  // namespace

// The caller provides at least kSize bytes at out. Decode reads the same offsets, so a field added
// or moved here has to change there too, or saved records come back shifted.
void Encode(const Record& r, u8* out) {
    using namespace RecordBytes;
    namespace L = SettingsLayout;
    // Clears the whole record first, so bytes that no field covers are written as zero instead of
    // whatever the buffer held.
    std::memset(out, 0, L::kSize);
    for (u32 i = 0; i < L::kBlockCount; ++i) r.modes[i].Encode(out + L::kModes + i * ModeLayout::kSize);
    PutI32(out, L::kSplitOrientation, r.splitOrientation);
    PutI32(out, L::kMusicVolume, r.sound.musicVolume);
    PutI32(out, L::kEffectsVolume, r.sound.effectsVolume);
    PutI32(out, L::kMusicSource, r.musicSource);
    PutI32(out, L::kWord3656, r.word3656);
    // Copies the full fixed width, including what follows the text's end.
    std::memcpy(out + L::kSoundtrack, r.sound.soundtrack, L::kSoundtrackSize);
    for (u32 c = 0; c < L::kCircuitCount; ++c) {
        for (u32 e = 0; e < L::kTableEntries; ++e) {
            PutChars(out, EntryOffset(L::kScoreTables, c, e), r.scores[c][e].name, L::kEntryNameSize);
            // The value sits right behind the fixed-width name, whatever the length of the text in
            // it.
            PutI32(out, EntryOffset(L::kScoreTables, c, e) + L::kEntryNameSize, r.scores[c][e].value);
            PutChars(out, EntryOffset(L::kTimeTables, c, e), r.times[c][e].name, L::kEntryNameSize);
            PutI32(out, EntryOffset(L::kTimeTables, c, e) + L::kEntryNameSize, r.times[c][e].value);
        }
    }
    for (u32 n = 0; n < L::kRecentNameCount; ++n) {
        PutChars(out, L::kRecentNames + n * L::kRecentNameSize, r.recentNames[n], L::kRecentNameSize);
    }
}

// Takes the bytes as they come, with no range checks of its own; Sanitize is the step that follows
// before the numbers and texts are used. The input must hold a whole record.
void Decode(const u8* in, Record* r) {
    using namespace RecordBytes;
    namespace L = SettingsLayout;
    for (u32 i = 0; i < L::kBlockCount; ++i) r->modes[i].Decode(in + L::kModes + i * ModeLayout::kSize);
    r->splitOrientation = GetI32(in, L::kSplitOrientation);
    r->sound.musicVolume = GetI32(in, L::kMusicVolume);
    r->sound.effectsVolume = GetI32(in, L::kEffectsVolume);
    r->musicSource = GetI32(in, L::kMusicSource);
    r->word3656 = GetI32(in, L::kWord3656);
    // Nothing here makes sure the folder name ends within its buffer; the Terminate call in
    // Sanitize does that.
    std::memcpy(r->sound.soundtrack, in + L::kSoundtrack, L::kSoundtrackSize);
    for (u32 c = 0; c < L::kCircuitCount; ++c) {
        for (u32 e = 0; e < L::kTableEntries; ++e) {
            GetChars(in, EntryOffset(L::kScoreTables, c, e), r->scores[c][e].name, L::kEntryNameSize);
            r->scores[c][e].value = GetI32(in, EntryOffset(L::kScoreTables, c, e) + L::kEntryNameSize);
            GetChars(in, EntryOffset(L::kTimeTables, c, e), r->times[c][e].name, L::kEntryNameSize);
            r->times[c][e].value = GetI32(in, EntryOffset(L::kTimeTables, c, e) + L::kEntryNameSize);
        }
    }
    for (u32 n = 0; n < L::kRecentNameCount; ++n) {
        GetChars(in, L::kRecentNames + n * L::kRecentNameSize, r->recentNames[n], L::kRecentNameSize);
    }
}

// Works in place on a decoded record and hands notes on to each check. The mode blocks check
// themselves, told their index only for the wording of the notes.
void Sanitize(Record* r, std::vector<std::string>* notes) {
    using namespace RecordBytes;
    namespace L = SettingsLayout;
    for (u32 i = 0; i < L::kBlockCount; ++i) {
        // The longest label, with a ten-digit index, takes 22 bytes with its terminator, so 32 are
        // enough.
        char where[32];
        std::snprintf(where, sizeof where, "mode block %u", i);
        r->modes[i].Sanitize(where, notes);
    }
    // Volumes run from 0 to 10, the music source from 0 to 2.
    RecordChecks::Clamp(&r->sound.musicVolume, 0, 10, "", "music volume", notes);
    RecordChecks::Clamp(&r->sound.effectsVolume, 0, 10, "", "effects volume", notes);
    RecordChecks::Clamp(&r->musicSource, 0, 2, "", "music source", notes);
    RecordChecks::Terminate(r->sound.soundtrack, sizeof r->sound.soundtrack, "", "soundtrack folder", notes);
    for (u32 c = 0; c < L::kCircuitCount; ++c) {
        TerminateTable(r->scores[c], "score", c, notes);
        TerminateTable(r->times[c], "time", c, notes);
    }
    for (u32 n = 0; n < L::kRecentNameCount; ++n) {
        const std::string what = "recent name " + std::to_string(n);
        // sizeof gives the full width here because each recent name is an array inside the record,
        // not a pointer.
        RecordChecks::Terminate(r->recentNames[n], sizeof r->recentNames[n], "", what.c_str(), notes);
    }
}

}  // namespace SavedSettings
