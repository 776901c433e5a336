// Reading a checksummed career save file as it lies on disk (the settings
// record "save/settings" or a profile "save/Player NAME/profile") and
// writing it out as text, field by field, with its checksum and whatever
// the game would mend when it loads it.
//
// The file: version (the save kind, u16), the record's size (u32), the
// record, then the checksum (u32) of every byte before it.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace SaveDump {

struct SaveFileView {
    u16 kind = 0;
    u32 size = 0;
    std::vector<u8> record;
    u32 storedChecksum = 0;
    u32 computedChecksum = 0;

    bool ChecksumGood() const { return storedChecksum == computedChecksum; }
};

// Splits a file's bytes into its parts; false with the reason in *error
// when it is too short or its size word does not match its length.
bool Parse(const u8* bytes, size_t count, SaveFileView* out, std::string* error);

// The text of a parsed file: its header and checksum, then every field of
// the record when the kind and size are a settings record's or a
// profile's, then the notes of what a load would mend.
std::string Dump(const SaveFileView& file);

// Parse and Dump together; false when the file could not be parsed, has a
// bad checksum or is not a career record.
bool DumpBytes(const u8* bytes, size_t count, std::string* text);

}  // namespace SaveDump
