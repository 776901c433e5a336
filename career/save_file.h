// Checksummed saves: a save is a header file protected by a checksum and an
// optional data file beside it, both written whole or not at all.
//
// Header file "checksum(noassert)|<name>": version (u16), header size (u32),
// the header bytes, and the checksum of those (core/files/checksum_stream.h).
// Data file "<name>_" (no checksum): version (u16), data size (u32), the data,
// and a mark naming the header it belongs to (core/files/save_pair.h).
// The name carries the caller's own mount and "noassert":
// "save(noassert)|Player 1", "replay(noassert)|Replay 3/buffer".
//
// Each file is written under a temporary name beside it, flushed to the disk
// and renamed over the old one only when it was written completely; the old
// data file stays beside the new one until the new header has its name. So a
// failing write, or a crash at any point of one, leaves the previous save or
// the new one, never a header beside another save's data.
//
// A load completes through a callback, so that the caller's flow (often a
// menu screen) goes on when the load, or its recovery with the user's
// answers, is done. Recovery:
//   - a save that does not exist is written from the caller's buffers as
//     they stand (its folder made when missing) and the load succeeds;
//   - a damaged one (wrong checksum, version or size, a bad data file or one
//     of another header, or a file that exists but cannot be read) asks
//     whether to overwrite it;
//   - a save that must exist (replays, ghosts) is given up instead, with a
//     notice unless quiet.
// The caller's buffers receive the save only when all of it was read and
// checked; otherwise they keep what the caller put there.
#pragma once

#include <cstdint>

#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/types.h"

namespace SaveFile {

// The completion record: all zero but for words 4 and 5, the two user words.
struct Record {
    std::uintptr_t words[14];
};

enum Result : i32 {
    kLoaded = 0,    // loaded, or written afresh
    kGivenUp = 1,   // a save that must exist was missing or damaged
    kDeclined = 2,  // the user chose not to overwrite a damaged save
};

using Callback = void (*)(Record* record, i32 result);

// Writes the header file and, when data is not null, the data file. True on
// success, and at once without writing when "load/do_save" is off. A failed
// write leaves the file system's error code in *error when error is not
// null (FileError::OK otherwise).
bool SaveWithChecksum(const char* name, const void* header, u32 headerSize, const void* data, u32 dataSize,
                      u16 version, u32* error = nullptr);

// Loads header (exactly headerSize bytes) and, when data is not null, data
// (exactly dataSize bytes), then calls callback(record, result). text1 and
// text2 fill "%1" and "%2" of the pop-ups (they name the save). mustExist:
// a missing or damaged save is given up rather than written afresh; quiet:
// such a save is given up without a pop-up. icon is kept and not used.
// With "load/do_load" off the callback runs at once with result 0 and the
// buffers untouched. One load runs at a time; a new one replaces a load
// still waiting for an answer, whose callback then never runs.
void LoadWithChecksum(const char* name, void* header, u32 headerSize, void* data, u32 dataSize, u16 version,
                      Callback callback, const char* text1, const char* text2, std::uintptr_t user1,
                      std::uintptr_t user2, u8 mustExist, u8 quiet, const char* icon);

// True while a load waits for the user's answer.
bool LoadPending();

// The notice of a save that could not be written, naming the cause from the
// file system's error (its answer ends the game, with exit status 1:
// nothing sensible can follow); what was saved before stays on disk.
void ShowWriteFailed(u32 error);
// The notice of a save that could not be written while play goes on
// without it, naming the cause; its answer only closes it. first is its
// first line (a replay's or a ghost's notice says what was not saved).
void ShowNotWritten(u32 error, TextId first = TextIds::kSaveNotWritten);
// The text that names why a write failed with the file system's error: no
// permission (or a read-only disk), a full disk, no such folder, other.
TextId CauseText(u32 error);
// The same cause in the log's words.
const char* CauseWords(u32 error);
// "Save: NAME could not be written: CAUSE (ERROR)" in the log.
void LogWriteFailure(const char* name, u32 error);
// True when the save's header file is there with its checksum, version and
// size right (a load would take it without asking).
bool Readable(const char* name, u32 headerSize, u16 version);

// Nothing to copy here: reports success.
bool CopyIcon();
// "load/do_load" and "load/do_save".
bool LoadingOn();
bool SavingOn();
// No limit: the largest value.
u32 FreeSpace();

}  // namespace SaveFile

namespace SaveJob {
void Clear(SaveFile::Record* record);
}  // namespace SaveJob
