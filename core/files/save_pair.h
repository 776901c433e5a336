// The files of a checksummed save on disk, and how a header file and its
// data file stay one save through a crash at any point of a write.
//
// Header file "checksum(noassert)|<name>": version (u16), header size (u32),
// the header bytes, and the checksum of those (core/files/checksum_stream.h).
// Data file "<name>_" (no checksum): version (u16), data size (u32), the
// data, then the pair mark: the bytes "PAIR" and the header's tag (u64), so a
// load can tell the data of its own header from another save's. Data files
// of the earlier layout end after the data; they load as before.
//
// Writing a pair: both files go to temporary names ("<name>.tmp",
// "<name>_.tmp"), each flushed to the disk when it takes its name. The data
// file of the current header moves aside to "<name>_.prev"; the new data file
// takes the name "<name>_"; the new header file takes "<name>", the one step
// that switches from the old save to the new; then "<name>_.prev" goes.
// Stopped at any point, the folder holds the old header with its data in
// "<name>_" or "<name>_.prev", or the new header with its data in "<name>_".
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

class Stream;

namespace SavePair {

// The tag a data file's mark carries: FNV-1a (64-bit) of the header file's
// payload, that is version and size (little-endian) and the header bytes.
u64 HeaderTag(u16 version, const void* header, u32 size);

// Writes the header file and, when data is not null, the data file, as
// above. False when any step failed; the save on disk is then the old one,
// and *error (when error is not null) the file system's code of the step
// that failed (FileError::OK after a success).
bool Write(const std::string& name, const void* header, u32 headerSize, const void* data, u32 dataSize, u16 version,
           u32* error = nullptr);

// Reads "version, size, bytes" of a header file's stream into out; false when
// the version or size is not the expected one or the bytes are not all there.
bool ReadHeader(Stream* stream, u16 version, u32 size, std::vector<u8>* out);

// Reads the data that belongs to the header of the tag into out: "<name>_"
// when its mark names that header or it has no mark (the earlier layout),
// else "<name>_.prev" the same way. False when neither holds it.
bool ReadData(const std::string& name, u16 version, u32 size, u64 headerTag, std::vector<u8>* out);

// Removes every file of the save (the header, the data file and the data
// file put aside), quietly.
void RemoveAll(const std::string& name);

// The same path with only "noassert" as its qualifiers: a file that may not
// be there must not count as a failure.
std::string Quiet(const std::string& path);

}  // namespace SavePair
