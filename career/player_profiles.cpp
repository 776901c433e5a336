#include "career/player_profiles.h"

#include <cstdio>
#include <cstring>

#include "career/player_settings.h"
#include "career/progress.h"
#include "career/record_bytes.h"
#include "career/save_file.h"
#include "career/saved_settings.h"
#include "core/tweak/owned_tweak.h"
#include "core/files/file_error.h"
#include "core/files/file_find.h"
#include "core/files/file_task.h"
#include "core/input/pad_bindings.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"

namespace PlayerProfiles {

i32 activeCount = 0;
i32 active[kCount] = {};

namespace {

PlayerProfile g_profiles[kCount] = {PlayerProfile(0), PlayerProfile(1), PlayerProfile(2), PlayerProfile(3)};

// Every circuit and every circuit level open, whoever plays; and, for
// trying the locks out, the first circuit with its two variants only.
TweakBool g_unlockTracks("game/unlock_tracks", false);
TweakBool g_debugUnlockTracks("game/debug_unlock_tracks", false);

constexpr const char* kProfileSearch = "save(noassert)|Player *";
constexpr size_t kProfilePrefixLength = 7;  // "Player "

// Saving is possible unless "load/do_save" is off.
bool SavingPossible() {
    static OwnedTweak doSave("load/do_save");
    return doSave.On(true);
}

struct LoadAllState {
    i32 next = 0;
    void (*done)(void*) = nullptr;
    void* context = nullptr;
};
LoadAllState g_loadAll;

void LoadNextProfile(void*, i32 result);

void StartProfileLoad() {
    if (g_loadAll.next >= kCount) {
        if (g_loadAll.done) g_loadAll.done(g_loadAll.context);
        return;
    }
    g_profiles[g_loadAll.next].Load(LoadNextProfile, nullptr, false);
}

void LoadNextProfile(void*, i32 result) {
    // A profile that could not be read is never written over.
    if (result != 0) g_profiles[g_loadAll.next].SetFolder(nullptr);
    ++g_loadAll.next;
    StartProfileLoad();
}

}  // namespace

PlayerProfile& Get(i32 index) { return g_profiles[index >= 0 && index < kCount ? index : 0]; }

namespace {

// The pad of a local player reads the bindings of the player's block while
// a profile is signed on for the player (the block holds the profile's).
bool SignedOnPadBindings(i32 player, i32 actions[PadBindings::kControls]) {
    if (player < 0 || player >= kCount || !g_profiles[player].inUse) return false;
    const PlayerSettings::Block& block = PlayerSettings::For(player);
    for (i32 i = 0; i < PadBindings::kControls; ++i) actions[i] = i32(block.bindings[i].Get());
    return true;
}

}  // namespace

SignOnResult SignOn(const char* const names[kCount], i32 mode) {
    i32 players = 0;
    i32 guests = 0;
    for (i32 i = 0; i < kCount; ++i) {
        if (!names[i]) continue;
        ++players;
        if (!names[i][0]) ++guests;
    }
    if (mode == kSignOnOnePlayer && players != 1) return SignOnResult::kNeedOnePlayer;
    if (mode == kSignOnTwoPlayers && players < 2) return SignOnResult::kNeedTwoPlayers;

    for (PlayerProfile& profile : g_profiles) profile.Reset(0);
    PadBindings::SetSource(SignedOnPadBindings);
    activeCount = 0;
    i32 guestNumber = 0;
    bool anyNamed = false;
    for (i32 i = 0; i < kCount; ++i) {
        if (!names[i]) continue;
        PlayerProfile& profile = g_profiles[i];
        profile.inUse = 1;
        profile.ApplyBindings();
        profile.slot = activeCount;
        active[activeCount++] = i;
        if (names[i][0]) {
            anyNamed = true;
            profile.SetNameAndFolder(names[i]);
            continue;
        }
        profile.guest = 1;
        ++guestNumber;
        char name[ProfileLayout::kNameSize];
        if (guests == 1) {
            std::snprintf(name, sizeof name, "%s", Text::Lookup(TextIds::kGuestPlayer));
        } else {
            std::snprintf(name, sizeof name, "%s %d", Text::Lookup(TextIds::kGuestPlayer), guestNumber);
        }
        RecordBytes::SetText(profile.record.name, name);
    }
    return !anyNamed && SavingPossible() ? SignOnResult::kNoSaveWarning : SignOnResult::kSignedOn;
}

void LoadAll(void (*done)(void* context), void* context) {
    g_loadAll = LoadAllState{0, done, context};
    StartProfileLoad();
}

// Set once the player was told that saving fails; cleared by a save that
// works, so that a failure after it is told again.
bool g_toldNotWritten = false;

u32 SaveAll() {
    u32 first = FileError::OK;
    bool wrote = false;
    auto note = [&](auto save) {
        u32 error = FileError::OK;
        wrote = save(&error) || wrote;
        if (first == FileError::OK) first = error;
    };
    note([](u32* error) { return SavedSettings::SaveIfChanged(error); });
    for (i32 i = 0; i < activeCount; ++i) {
        note([i](u32* error) { return g_profiles[active[i]].SaveIfChanged(error); });
    }
    if (first == FileError::OK) {
        if (wrote) g_toldNotWritten = false;
    } else if (!g_toldNotWritten) {
        g_toldNotWritten = true;
        SaveFile::ShowNotWritten(first);
    }
    return first;
}

void ForEachLocal() { SaveAll(); }

bool AnyLocalPlayerHasItem(i32 n) {
    if (n < 0 || n >= Progress::kCheats) return false;
    for (i32 i = 0; i < activeCount; ++i) {
        if (Progress::TestCheat(g_profiles[active[i]].record.progress, n)) return true;
    }
    return false;
}

bool IsUnlocked(i32 circuit, i32 kind) {
    if (g_unlockTracks.Get()) return true;
    if (g_debugUnlockTracks.Get()) return circuit == 0 && kind >= 0 && kind <= 2;
    if (Progress::EverythingOpen()) return true;
    for (i32 i = 0; i < activeCount; ++i) {
        if (Progress::TestTrackFlag(g_profiles[active[i]].record.progress, circuit, kind)) return true;
    }
    return false;
}

i32 FirstUsableSlot(i32 slot) {
    if (slot >= 0 && slot < Progress::kCircuits) return slot;
    for (i32 c = 0; c < Progress::kCircuits; ++c) {
        if (IsUnlocked(c, 0)) return c;
    }
    return -1;
}

void SignOffAll(void (*done)(void* context), void* context) {
    for (PlayerProfile& profile : g_profiles) profile.Reset(0);
    activeCount = 0;
    if (done) done(context);
}

bool Enumerate(ListEntry out[kListSize]) {
    for (i32 i = 0; i < kListSize; ++i) out[i] = ListEntry{};
    FindTask find(kProfileSearch, FindObject::kFolders, 0);
    FindEntry entry;
    i32 count = 0;
    while (find.Next(&entry)) {
        const char* folderName = entry.name + entry.nameOffset;
        if (std::strlen(folderName) <= kProfilePrefixLength) continue;  // no name after the prefix
        const char* name = folderName + kProfilePrefixLength;
        // Only a name whose field and folder path both hold it whole can be
        // signed on and saved again.
        char folder[PlayerProfile::kFolderSize];
        if (!PlayerProfile::FolderOf(name, folder)) continue;
        if (count == kListSize) return true;
        RecordBytes::SetText(out[count].name, name);
        out[count].present = 1;
        ++count;
    }
    return false;
}

}  // namespace PlayerProfiles
