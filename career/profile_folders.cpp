#include "career/profile_folders.h"

#include <cstdio>
#include <string>
#include <vector>

#include "career/record_bytes.h"
#include "career/save_file.h"
#include "core/files/file_find.h"
#include "core/files/file_task.h"
#include "core/files/save_pair.h"
#include "core/shell/log.h"
#include "core/text/utf8.h"

namespace ProfileFolders {

namespace {

struct NewProfile {
    i32 slot = 0;
    char name[ProfileLayout::kNameSize] = {};
    void (*done)(void*, bool) = nullptr;
    void* context = nullptr;
};
NewProfile g_newProfile;

PlayerProfile& Scratch(i32 slot) { return PlayerProfiles::Get(ScratchPlayer(slot)); }

// The caller's done runs while the new profile and its source are still
// loaded (it copies what lies beside them, the ghosts); both are put back
// after it.
void OnNewProfileWritten(void*, i32 result) {
    if (g_newProfile.done) g_newProfile.done(g_newProfile.context, result == 0);
    PlayerProfiles::Get(g_newProfile.slot).Reset(0);
    Scratch(g_newProfile.slot).Reset(0);
}

// The scratch holds the new profile's record (a copy, or the defaults).
void WriteNewProfile() {
    PlayerProfile& target = PlayerProfiles::Get(g_newProfile.slot);
    target.record = Scratch(g_newProfile.slot).record;
    target.inUse = 1;
    target.guest = 0;
    target.SetNameAndFolder(g_newProfile.name);
    // The load finds no file and writes the record as it stands.
    target.Load(OnNewProfileWritten, nullptr, false);
}

// A copy is made only of a source that loaded whole: a missing or damaged
// one makes no profile (never one of defaults under the new name).
void OnCopySourceLoaded(void*, i32 result) {
    if (result == SaveFile::kLoaded) {
        WriteNewProfile();
        return;
    }
    Log::Printf("Sign-on: %s could not be read: no copy made\n", Scratch(g_newProfile.slot).record.name);
    Scratch(g_newProfile.slot).Reset(0);
    if (g_newProfile.done) g_newProfile.done(g_newProfile.context, false);
}

}  // namespace

// No profile is loaded while profiles are made: the scratch is another
// player's profile object.
i32 ScratchPlayer(i32 slot) { return slot == 0 ? 1 : 0; }

bool ProfileReadable(const char* name) {
    char folder[PlayerProfile::kFolderSize];
    if (!PlayerProfile::FolderOf(name, folder)) return false;
    return SaveFile::Readable((std::string(folder) + "/profile").c_str(), ProfileLayout::kSize, ProfileLayout::kSaveKind);
}

bool ProfileExists(const char* name) {
    char folder[PlayerProfile::kFolderSize];
    if (!PlayerProfile::FolderOf(name, folder)) return false;
    FindTask find((std::string(folder) + "/profile").c_str(), FindObject::kFiles, 0);
    return find.Next(nullptr);
}

void ProposeName(const char* base, const PlayerProfiles::ListEntry* list, i32 count, char (&out)[120]) {
    RecordBytes::SetText(out, base);
    // The list holds at most kListSize names, so one of the first
    // kListSize + 1 candidates is free (unless cutting a long base makes
    // them alike: then the last is taken).
    for (i32 number = 2; number <= PlayerProfiles::kListSize + 1; ++number) {
        bool taken = false;
        for (i32 i = 0; i < count && i < PlayerProfiles::kListSize && !taken; ++i) {
            taken = list[i].present && Utf8::CompareNoCase(list[i].name, out) == 0;
        }
        if (!taken) return;
        char candidate[sizeof out + 16];
        std::snprintf(candidate, sizeof candidate, "%s%d", base, number);
        RecordBytes::SetText(out, candidate);
    }
}

bool CreateProfile(i32 slot, const char* name, const char* copyFrom, void (*done)(void* context, bool made),
                   void* context) {
    char folder[PlayerProfile::kFolderSize];
    if (slot < 0 || slot >= PlayerProfiles::kCount || !name || !name[0] || !PlayerProfile::FolderOf(name, folder)) {
        return false;
    }
    if (ProfileExists(name)) return false;  // a saved profile is never overwritten
    g_newProfile = NewProfile{};
    g_newProfile.slot = slot;
    RecordBytes::SetText(g_newProfile.name, name);
    g_newProfile.done = done;
    g_newProfile.context = context;
    PlayerProfile& scratch = Scratch(slot);
    scratch.Reset(0);
    if (copyFrom && copyFrom[0]) {
        scratch.inUse = 1;
        scratch.SetNameAndFolder(copyFrom);
        scratch.LoadExisting(OnCopySourceLoaded, nullptr);
    } else {
        WriteNewProfile();
    }
    return true;
}

}  // namespace ProfileFolders

namespace SaveFolder {

namespace {

// The names of a folder's entries of one kind, gathered before anything is
// removed.
std::vector<std::string> ListFolder(const std::string& path, u32 kind) {
    std::vector<std::string> names;
    FindTask find((path + "/*").c_str(), kind, 0);
    FindEntry entry;
    while (find.Next(&entry)) names.emplace_back(entry.name + entry.nameOffset);
    return names;
}

bool RemoveFile(const std::string& path) {
    RemoveTask remove;
    return remove.Run(SavePair::Quiet(path).c_str());
}

}  // namespace

bool DeleteTree(const char* path) {
    const std::string folder = path ? path : "";
    if (folder.empty()) return false;
    for (const std::string& name : ListFolder(folder, FindObject::kFiles)) RemoveFile(folder + "/" + name);
    for (const std::string& name : ListFolder(folder, FindObject::kFolders)) {
        const std::string inner = folder + "/" + name;
        // A link to a folder is listed as a folder. Deleting it as a file
        // removes the link alone; a real folder refuses that and is emptied
        // and removed in turn.
        if (!RemoveFile(inner)) DeleteTree(inner.c_str());
    }
    RemoveDirectoryTask removeFolder;
    const bool gone = removeFolder.Run(SavePair::Quiet(folder).c_str());
    if (!gone) Log::Printf("Save folder: %s could not be removed\n", folder.c_str());
    return gone;
}

}  // namespace SaveFolder
