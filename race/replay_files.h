// Replay and ghost files in the save area. A replay is saved by name into a
// folder of its own, "replay(noassert)|Replay NAME", as the checksummed
// header "buffer" (the recording's descriptor, the race's riders and
// settings) and its data file "buffer_" (the recording); it can be listed,
// tested, loaded (which sets the recorded race up again) and deleted. A
// ghost is the best lap of a circuit, "%s/ghost%d" in the player's profile
// folder, loaded at the start of a ghost race and saved after a better lap.
#pragma once

#include "core/types.h"
#include "race/replay_seal.h"

struct Entrant;
struct BufferDescriptor;
namespace SaveFile {
struct Record;
}

// The part of an entrant a recording needs (468 bytes on disk).
struct ReplayBikeRecord {
    static constexpr u32 kSize = 468;
    static constexpr u32 kTextSize = 40;
    // The further values held in the second text's place (see
    // replay_files.cpp); the bytes after them are unused.
    static constexpr u32 kFurtherValuesSize = 30;
    u32 kind = 0;
    u8 playerFlag = 0;
    char riderName[kTextSize] = {};
    u8 riderByte = 0;
    u32 riderWord = 2;
    i32 playerIndex = -1;
    // The bike's model, the entrant's second text and its display name.
    char model[kTextSize] = {};
    char secondName[kTextSize] = {};
    char displayName[kTextSize] = {};
    // Ratings (4), grid slot, order, the three session words.
    u32 words[9] = {};
    u8 rainy = 0;
    u32 setup[5] = {};
    u8 livery[2][20] = {};
    u8 liveryTexts[8][24] = {};

    static void Fill(const Entrant& entrant, ReplayBikeRecord* record);
    // The entrant from the record; its texts point into the record, which
    // must outlive it.
    static void Restore(Entrant* entrant, const ReplayBikeRecord& record);
    static void Encode(const ReplayBikeRecord& record, u8* out);
    // The record as the game takes it: a slot without a bike (kind 0) is
    // the empty record, and bytes nothing reads (the further values'
    // unused ones) are zeros. False when a field the game reads is out of
    // its range: the kind, the texts, the model name's length (the
    // entrant's field), the roster rider, a logo element's kind.
    static bool Decode(const u8* in, ReplayBikeRecord* record);
};

namespace ReplayFiles {

constexpr u32 kHeaderSize = 9520;
constexpr u32 kGhostHeaderSize = 500;
constexpr i32 kMaxSlots = 16;
constexpr u32 kSlotNameSize = 64;
// The files' header: the block above, then the recording's seal
// (race/replay_seal.h), in the save files' version 2.
constexpr u32 kHeaderFileSize = kHeaderSize + ReplaySeal::kSize;
constexpr u32 kGhostHeaderFileSize = kGhostHeaderSize + ReplaySeal::kSize;
constexpr u16 kVersion = ReplaySeal::kFileVersion;

// The replay header block (see replay_files.cpp for its layout).
struct Header {
    u8 valid = 0;
    u32 descriptor[7] = {};
    ReplayBikeRecord bikes[20];
    u64 aiSeed = 0;
    u32 cheatMask = 0;
    u32 weather = 0, track = 0, mode = 0, aiDifficulty = 0, numLaps = 3;
    u8 switches[5] = {};  // no collisions, pit-lane start, catch-up, ghost bike, store replay
    u32 scoringMode = 0, tagMode = 0, raceEnd = 0;
    u8 phases[4] = {};
    u32 messages[6] = {};
    i32 stunts[11] = {};
    i32 timeLimit = 0;
};

void EncodeHeader(const Header& header, u8* out);
// False with the reason when a field is not one the game can take.
bool DecodeHeader(const u8* in, Header* header, const char** why);
// The ghost header: valid byte, descriptor words, bike record (the empty
// record for a file of no lap, valid 0, whose record nothing reads). False
// (nothing written) when the valid byte is neither 0 nor 1 or a lap's
// record is not one the game can take.
bool DecodeGhostHeader(const u8* in, u8* valid, u32 (&descriptor)[7], ReplayBikeRecord* record);
void EncodeGhostHeader(u8 valid, const u32 (&descriptor)[7], const ReplayBikeRecord& record, u8* out);
// The header of the race as it stands.
void HeaderOfRace(Header* header);
// Sets the recorded race up: settings and entrants. False (nothing
// changed) when a value is outside its variable's allowed values.
bool ApplyHeader(const Header& header, const char** why);

// A slot name made safe as a folder name: separators, ".." and control
// characters replaced, cut at a character boundary to fit.
void SafeName(const char* name, char (&out)[kSlotNameSize]);

}  // namespace ReplayFiles

namespace Replay {

struct Slot {
    char name[ReplayFiles::kSlotNameSize] = {};
    u64 stamp = 0;
};
struct SlotList {
    Slot slots[ReplayFiles::kMaxSlots];
    i32 count = 0;
    bool moreBefore = false;
    bool moreAfter = false;
};

// The replay folders: "Replay NAME" with a name the game saves under
// (SafeName leaves it as it stands); folders made otherwise are passed
// over, since their names would load or delete another folder or none.
i32 CountSlots();
// At most 16 folders in (time stamp, name) order after the anchor (or,
// backwards, before it, nearest first); a null anchor with backwards starts
// from the newest end.
i32 ListSlots(const Slot* anchor, bool backwards, SlotList* out);
bool Exists(const char* name);
bool Delete(const char* name);
// Saves the replay buffer under name; false while "load/do_load" is off
// or when a file could not be written: the failure is logged with its
// cause, and *error (when given) is the file system's error (FileError::OK
// when nothing was tried).
bool Save(const char* name, u32* error = nullptr);
// Loads the replay name into the replay buffer and sets its race up;
// callback(arg, 0) on success, 1 on failure (LastProblem says why).
void Load(const char* name, void (*callback)(void* arg, i32 result), void* arg);
// The load's completion: a load that succeeded with a whole, sealed
// recording sets the replay buffer and the recorded race up; anything else
// changes nothing but the buffer (emptied). Then the load's callback.
void ApplyLoaded(SaveFile::Record* record, i32 result);
// Why the last replay load failed (kNone after a success).
ReplaySeal::Problem LastProblem();

}  // namespace Replay

namespace Ghost {
// The file of a ghost: "%s/ghost%d" in the folder.
void FileName(const char* folder, i32 track, char* out, u32 size);
// Saves the ghost player's lap (the first bike's rider) as folder's ghost
// of the circuit. False when there is none, or when it could not be
// written: the failure is logged with its cause, *error (when given) is
// the file system's error, and the lap is kept to be written again.
bool SaveTo(const char* folder, i32 track, u32* error = nullptr);
// Writes the laps kept because they could not be written: at each change
// of game mode, beside the players' profiles. A lap that still cannot be
// written stays kept; the player hears of it once (the save-failure notice
// with its cause). True when none is left kept.
bool SaveKept();
// How many laps are kept.
i32 KeptCount();
// Saves a ghost file of the circuit that holds no lap (it reads back as no
// ghost): the player's ghost slot of the circuit is made. False (logged
// with its cause, *error the file system's error) when it was not written.
bool SaveNone(const char* folder, i32 track, u32* error = nullptr);
// Loads folder's ghost of the circuit into buffer A; callback(arg, result)
// with the save service's completion (-1 refused at once, 0 loaded, 1 given
// up, 2 declined).
void LoadFrom(const char* folder, i32 track, void (*callback)(void* arg, i32 result), void* arg);
// Copies the ghost and its data from one folder to another: data first,
// header last; false (and no half copy left) when either copy fails.
bool CopyBetweenFolders(const char* from, const char* to, i32 track);
// The same between two players' profile folders; false when either
// profile is not in use (or has no folder, as a guest).
bool CopyBetweenPlayers(i32 from, i32 to, i32 track);

// A ghost load's answer beside the save service's: the player has no ghost
// of the circuit yet (the lap ridden is then saved as the first).
constexpr i32 kNoGhost = 3;
// Loads the current local player's ghost of "game/track" into buffer A.
// When the file is there the player is asked first: yes loads, no answers
// 1. callback(arg, result): -1 refused (no profile, loading or saving off,
// a cheat that spoils laps on), 0 loaded, 1 given up or declined, 2
// declined overwriting, kNoGhost none yet.
void Load(void (*callback)(void* arg, i32 result), void* arg);
// The rider and bike of the ghost loaded last; null when none was.
const ReplayBikeRecord* LoadedRecord();
// Why the last ghost load found no ghost it could ride (kNone when it
// loaded one or there was none). A ghost of another version or a damaged
// one counts as none: the player is told, and the load answers kNoGhost
// once the message is taken, so that the next lap may be saved over it;
// one that could not be read, or is whole but holds what the game does not
// take, is told of and answers 1: no lap is saved over it.
ReplaySeal::Problem LastProblem();
}  // namespace Ghost
