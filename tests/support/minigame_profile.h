// A saved profile for the mini-game runs: the player "Ada" with the game's
// defaults and every extra won but one, written as the save file lays it
// out (kind, size, the record, its checksum) into folder/profile.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "career/profile_record.h"
#include "career/progress.h"
#include "core/files/checksum_stream.h"
#include "core/files/le_bytes.h"
#include "core/maths/random.h"

namespace TestSupport {

// lockedExtra: the one extra left unwon, or -1 for none.
inline bool WriteMiniGameProfile(const std::string& folder, i32 lockedExtra) {
    std::filesystem::create_directories(folder);
    auto record = std::make_unique<ProfileRecord>();
    Random draws;
    record->SetDefaults(&draws);
    std::snprintf(record->name, sizeof record->name, "Ada");
    for (i32 extra = 0; extra < Progress::kExtras; ++extra) Progress::SetExtra(record->progress, extra, extra != lockedExtra);
    std::vector<u8> file(6 + ProfileLayout::kSize + 4);
    LeBytes::StoreU16(file.data(), ProfileLayout::kSaveKind);
    LeBytes::StoreU32(file.data() + 2, ProfileLayout::kSize);
    ProfileBytes::Encode(*record, file.data() + 6);
    LeBytes::StoreU32(file.data() + 6 + ProfileLayout::kSize, Checksum::Of(file.data(), 6 + ProfileLayout::kSize));
    std::ofstream out(folder + "profile", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return bool(out.flush());
}

}  // namespace TestSupport
