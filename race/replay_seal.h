// The seal a saved replay or ghost carries behind its header block: the
// fingerprint of the keyframe layout and simulation it was recorded with,
// and the length and hash of its recording's bytes. A recording of another
// layout is refused rather than played as a different race, and damage to
// the data file (which the save service does not checksum) shows.
//
// On disk, 16 bytes, little-endian: u32 fingerprint, u32 data length (the
// recording's data end), u64 FNV-1a hash of those bytes.
#pragma once

#include <string>

#include "core/types.h"

struct ByteBuffer;

namespace ReplaySeal {

constexpr u32 kSize = 16;
// The save files' version with the seal (1: the files before it).
constexpr u16 kFileVersion = 2;

struct Seal {
    u32 fingerprint = 0;
    u32 dataLength = 0;
    u64 dataHash = 0;
};

// What is wrong with a recording the player asked for.
enum class Problem : i32 {
    kNone = 0,
    kMissing,       // no such file
    kOtherVersion,  // recorded by another version of the game
    kDamaged,       // proven damaged: the header's checksum fails, its data
                    // file is not its own, or the data is not the seal's
    kUnreadable,    // there, but it could not be opened, read or set up now
                    // (no permission, a read error, its circuit's files):
                    // nothing shows it damaged, so it is kept
    kUnplayable,    // whole and sealed, but holding what the game does not
                    // take (a bike record, a setting, the recording's links
                    // or its valid byte): nothing shows it damaged, so it
                    // is kept
};

// The seal of a recording of dataEnd bytes in memory, with this game's
// fingerprint.
Seal Of(const u8* data, u32 dataEnd);
void Encode(const Seal& seal, u8* out);
Seal Decode(const u8* in);
// A loaded recording against its seal: the fingerprint first, then the data
// end the header names (dataEnd, at most size bytes) against the seal's
// length and the bytes against its hash. why: the reason, for the log.
Problem Check(const Seal& seal, const u8* data, u32 size, u32 dataEnd, const char** why);
// After a load that failed: what the header file at path (as the save
// service names it, "replay(noassert)|Replay NAME/buffer") and its data file
// say of themselves: missing (no header file), of another version (its
// version or size are not this game's, headerSize being the block and
// seal), damaged (the header's checksum fails, or its data file is missing
// or not one the header can take) or unreadable (a file that is there
// could not be opened: no permission, a read error).
Problem Probe(const std::string& path, u32 headerSize);
const char* Name(Problem problem);

}  // namespace ReplaySeal
