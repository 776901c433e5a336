#include "sound/soundtracks.h"

#include <cstdio>
#include <cstring>

#include "core/files/file_find.h"
#include "core/files/file_path.h"
#include "core/files/file_task.h"
#include "sound/music_pick.h"
#include "sound/stream_inputs.h"

namespace Soundtracks {

namespace {

// The index of the folder search's entry to look at next (main thread).
u32 g_nextFolderEntry = 0;

// "noassert": a folder the player removed is no reason to stop the game.
constexpr const char* kMount = "soundtracks(noassert)|";

// "soundtracks(noassert)|folder", with "/name" when name is not null, into
// out. The names come from the disk and go into the path byte for byte: they
// are names, not text (the formatter would show a byte that is no UTF-8 as
// "?", and "Caf?.ogg" names no file). False when the path does not fit.
bool PathOf(char* out, size_t size, const char* folder, const char* name) {
    const int n = name ? std::snprintf(out, size, "%s%s/%s", kMount, folder, name)
                       : std::snprintf(out, size, "%s%s", kMount, folder);
    return n >= 0 && size_t(n) < size;
}

bool FolderExists(const char* folder) {
    char path[FilePath::kPathSize];
    if (!PathOf(path, sizeof path, folder, nullptr)) return false;
    FindTask search(path, FindObject::kFolders, 0);
    return search.Next(nullptr);
}

// The found name of an entry, when it fits a name of kNameSize bytes.
const char* NameOf(const FindEntry& entry) {
    const char* name = entry.name + (entry.nameOffset < sizeof entry.name ? entry.nameOffset : 0);
    return std::strlen(name) < kNameSize ? name : nullptr;
}

// The ".ogg" files of a folder, one by one, each as the path that reads it;
// files whose path would not fit are passed over, so that what is counted is
// what can be picked.
class OggFiles {
public:
    explicit OggFiles(const char* folder) : folder_(folder) {
        char pattern[FilePath::kPathSize];
        if (PathOf(pattern, sizeof pattern, folder, "*.ogg")) search_.Run(pattern);
    }
    bool Next(char* path, size_t size) {
        FindEntry entry;
        while (search_.Next(&entry)) {
            const char* name = NameOf(entry);
            if (name && PathOf(path, size, folder_, name)) return true;
        }
        return false;
    }

private:
    const char* folder_;
    FindTask search_{FindObject::kFiles};
};

}  // namespace

bool HoldsMusic(const char* folder) {
    char path[FilePath::kPathSize];
    return OggFiles(folder).Next(path, sizeof path);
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
        const char* folder = NameOf(entry);
        if (!folder || !HoldsMusic(folder)) continue;
        g_nextFolderEntry = index + 1;
        std::memset(name, 0, kNameSize);
        std::memcpy(name, folder, std::strlen(folder));
        return true;
    }
    return false;
}

bool PickFile(char* path, u32 size) {
    char folder[kNameSize];
    StreamInputs::CopySoundtrack(folder, sizeof folder);
    if (!folder[0] || !FolderExists(folder)) return false;
    char file[FilePath::kPathSize];
    u32 count = 0;
    {
        OggFiles files(folder);
        while (count < SoundStream::kPickTableSize && files.Next(file, sizeof file)) ++count;
    }
    if (count == 0) return false;
    const u32 pick = SoundStream::PickRandom(count);
    OggFiles files(folder);
    for (u32 index = 0; files.Next(file, sizeof file); ++index) {
        if (index < pick) continue;
        const int n = std::snprintf(path, size, "%s", file);
        return n >= 0 && u32(n) < size;
    }
    return false;
}

}  // namespace Soundtracks
