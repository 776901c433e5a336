#include "sound/soundtracks.h"

#include <cstring>

#include "core/files/file_find.h"
#include "core/files/file_path.h"
#include "core/files/file_task.h"
#include "core/text/format.h"
#include "core/text/str.h"
#include "sound/music_pick.h"
#include "sound/stream_inputs.h"

namespace Soundtracks {

namespace {

// The index of the folder search's entry to look at next (main thread).
u32 g_nextFolderEntry = 0;

// "noassert": a folder the player removed is no reason to stop the game.
void OggSearchPath(char* out, const char* folder) {
    Format::Sprintf(out, FilePath::kPathSize, "soundtracks(noassert)|%s\\*.ogg", folder);
}

bool FolderExists(const char* folder) {
    char path[FilePath::kPathSize];
    Format::Sprintf(path, sizeof path, "soundtracks(noassert)|%s", folder);
    FindTask search(path, FindObject::kFolders, 0);
    return search.Next(nullptr);
}

void CopyName(char* out, const FindEntry& entry) {
    const char* name = entry.name + (entry.nameOffset < sizeof entry.name ? entry.nameOffset : 0);
    Str::CopyN(out, name, kNameSize);
}

}  // namespace

bool HoldsMusic(const char* folder) {
    char path[FilePath::kPathSize];
    OggSearchPath(path, folder);
    FindTask search(path, FindObject::kFiles, 0);
    return search.Next(nullptr);
}

bool FirstFolder(char* name) {
    g_nextFolderEntry = 0;
    return NextFolder(name);
}

bool NextFolder(char* name) {
    // The search runs afresh each time rather than living between calls: a
    // game mode's memory (where the search object lives) may be gone by the
    // next call.
    FindTask search("soundtracks(noassert)|*", FindObject::kFolders, 0);
    FindEntry entry;
    for (u32 index = 0; search.Next(&entry); ++index) {
        if (index < g_nextFolderEntry) continue;
        char folder[kNameSize];
        CopyName(folder, entry);
        if (!HoldsMusic(folder)) continue;
        g_nextFolderEntry = index + 1;
        std::memcpy(name, folder, kNameSize);
        return true;
    }
    return false;
}

bool PickFile(char* path, u32 size) {
    char folder[kNameSize];
    StreamInputs::CopySoundtrack(folder, sizeof folder);
    if (!folder[0] || !FolderExists(folder)) return false;
    char pattern[FilePath::kPathSize];
    OggSearchPath(pattern, folder);
    u32 count = 0;
    {
        FindTask search(pattern, FindObject::kFiles, 0);
        while (count < SoundStream::kPickTableSize && search.Next(nullptr)) ++count;
    }
    if (count == 0) return false;
    const u32 pick = SoundStream::PickRandom(count);
    FindTask search(pattern, FindObject::kFiles, 0);
    FindEntry entry;
    for (u32 index = 0; search.Next(&entry); ++index) {
        if (index < pick) continue;
        char file[kNameSize];
        CopyName(file, entry);
        Format::Sprintf(path, size, "soundtracks(noassert)|%s/%s", folder, file);
        return true;
    }
    return false;
}

}  // namespace Soundtracks
