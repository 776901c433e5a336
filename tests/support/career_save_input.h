// The career records' fuzz input: a fresh record of our own code changed by
// the input, whole or as the save file a new game writes, so that the
// readers behind the checksum are reached as well as the checks before it.
//
// Changes: a list of records, each an offset (u32, little-endian, modulo
// the size), a length (u8) and that many bytes, written from the offset on
// (wrapping at the end). A save file's flags: bit 0 makes the checksum
// right after the changes, bit 1 cuts the file to the length of the next
// four bytes (u32, little-endian, taken modulo the file's length + 1).
#pragma once

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "career/profile_record.h"
#include "career/saved_settings.h"
#include "core/files/checksum_stream.h"
#include "core/maths/random.h"

namespace TestSupport {

// The bytes of a fresh record of the kind.
inline std::vector<u8> FreshRecord(bool profile) {
    if (profile) {
        auto record = std::make_unique<ProfileRecord>();
        Random draws;
        record->SetDefaults(&draws);
        std::vector<u8> bytes(ProfileLayout::kSize);
        ProfileBytes::Encode(*record, bytes.data());
        return bytes;
    }
    auto record = std::make_unique<SavedSettings::Record>();
    SavedSettings::SetDefaults(record.get());
    std::vector<u8> bytes(SettingsLayout::kSize);
    SavedSettings::Encode(*record, bytes.data());
    return bytes;
}

// A checksummed save's header file around a record's bytes.
inline std::vector<u8> SaveFileAround(u16 kind, const std::vector<u8>& record) {
    const u32 size = u32(record.size());
    std::vector<u8> file = {u8(kind), u8(kind >> 8), u8(size), u8(size >> 8), u8(size >> 16), u8(size >> 24)};
    file.insert(file.end(), record.begin(), record.end());
    const u32 sum = Checksum::Of(file.data(), file.size());
    for (int i = 0; i < 4; ++i) file.push_back(u8(sum >> (8 * i)));
    return file;
}

inline u32 ReadU32Le(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }

inline void ApplyChanges(std::vector<u8>* target, const u8* data, size_t size) {
    if (target->empty()) return;
    size_t at = 0;
    while (at + 5 <= size) {
        const size_t offset = ReadU32Le(data + at) % target->size();
        const size_t length = data[at + 4];
        at += 5;
        for (size_t i = 0; i < length && at < size; ++i, ++at) (*target)[(offset + i) % target->size()] = data[at];
    }
}

// The save file of a fresh record of the kind, changed as flags and the
// input from data on say.
inline std::vector<u8> ChangedSaveFile(bool profile, u8 flags, const u8* data, size_t size) {
    std::vector<u8> file =
        SaveFileAround(profile ? ProfileLayout::kSaveKind : SettingsLayout::kSaveKind, FreshRecord(profile));
    size_t at = 0;
    size_t cut = file.size();
    if ((flags & 2) && at + 4 <= size) {
        cut = ReadU32Le(data + at) % (file.size() + 1);
        at += 4;
    }
    ApplyChanges(&file, data + at, size - at);
    if (flags & 1) {
        const u32 sum = Checksum::Of(file.data(), file.size() - 4);
        for (int i = 0; i < 4; ++i) file[file.size() - 4 + size_t(i)] = u8(sum >> (8 * i));
    }
    file.resize(cut);
    return file;
}

}  // namespace TestSupport
