#include "career/saved_settings.h"

#include <memory>

#include "career/save_file.h"
#include "core/files/file_error.h"
#include "core/shell/log.h"
#include "core/text/text_ids.h"

namespace SavedSettings {

State game;
SoundOptions& sound = game.record.sound;

const char* const kFileName = "settings(noassert)|settings";

namespace {

// The buffer a load fills; it holds the record as it stands when the load
// starts, so a missing file is written with the defaults.
Bytes g_loadBuffer;
void (*g_loadDone)(void*) = nullptr;
void* g_loadContext = nullptr;
bool g_loadPending = false;

void TakeShadow() { Encode(game.record, game.shadow.data()); }

void OnSettingsLoaded(SaveFile::Record*, i32 result) {
    g_loadPending = false;
    game.loaded = 1;
    if (result == SaveFile::kLoaded) {
        std::vector<std::string> notes;
        Decode(g_loadBuffer.data(), &game.record);
        Sanitize(&game.record, &notes);
        for (const std::string& note : notes) Log::Printf("Settings: %s\n", note.c_str());
    } else {
        // A damaged or foreign file is never overwritten during this run.
        game.doNotSave = 1;
        Log::Printf("Settings: not loaded; nothing will be saved this run\n");
    }
    ResetModes(&game.record);
    SortTables(&game.record);
    TakeShadow();
    if (g_loadDone) g_loadDone(g_loadContext);
}

}  // namespace

void Create() {
    game.loaded = 0;
    game.doNotSave = 0;
    SetDefaults(&game.record);
    TakeShadow();
}

void Load(void (*done)(void* context), void* context) {
    g_loadDone = done;
    g_loadContext = context;
    // A load still waiting (on the player's answer about a damaged file)
    // goes on; its completion is the new one.
    if (g_loadPending) return;
    g_loadPending = true;
    Encode(game.record, g_loadBuffer.data());
    SaveFile::LoadWithChecksum(kFileName, g_loadBuffer.data(), SettingsLayout::kSize, nullptr, 0,
                               SettingsLayout::kSaveKind, OnSettingsLoaded, Text::Lookup(TextIds::kSettingsSaveTitle),
                               "", 0, 0, 0, 0, nullptr);
}

bool Save(u32* failure) {
    if (failure) *failure = FileError::OK;
    if (game.doNotSave) return false;
    auto bytes = std::make_unique<Bytes>();
    Encode(game.record, bytes->data());
    u32 error = 0;
    if (!SaveFile::SaveWithChecksum(kFileName, bytes->data(), SettingsLayout::kSize, nullptr, 0,
                                    SettingsLayout::kSaveKind, &error)) {
        SaveFile::LogWriteFailure(kFileName, error);
        if (failure) *failure = error != FileError::OK ? error : FileError::UNKNOWN_ERROR;
        return false;
    }
    game.shadow = *bytes;
    return true;
}

bool Changed() {
    auto bytes = std::make_unique<Bytes>();
    Encode(game.record, bytes->data());
    return *bytes != game.shadow;
}

bool SaveIfChanged(u32* error) {
    if (error) *error = FileError::OK;
    if (!game.loaded || !Changed()) return false;
    return Save(error);
}

}  // namespace SavedSettings
