// The mount table, the static drivers and the file system's start-up.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/files/file_driver.h"
#include "core/files/file_error.h"
#include "core/files/file_find.h"
#include "core/files/file_folder.h"
#include "core/files/file_path.h"
#include "core/files/file_system.h"
#include "core/files/file_task.h"
#include "platform/paths.h"

namespace FileSystem {

namespace {

// Slots 0 to g_mountCount - 1 are in use, no two with the same name at the time they were
// registered. The table borrows the drivers and deletes none, so a driver must outlive its
// registration.
FileDriver* g_mounts[kMaxMounts];
u32 g_mountCount = 0;
bool g_archivesInUse = false;

// Drivers other modules offer for the filter mounts and the archives;
// filled by static initialisers, so plain zero-initialised storage.
FileDriver* g_provided[kMaxMounts];
u32 g_providedCount = 0;

// Once set, ends in '/' so that folder names can be appended directly.
char g_programFolder[256];
bool g_programFolderSet = false;

// Folder mounts.
FolderDriver g_data("data", 65536);
FolderDriver g_exe("exe", 16384);
FolderDriver g_music("music", 16384);
StdioDriver g_stdio("stdio", 1024);
FolderDriver g_settings("settings", 16384);
FolderDriver g_save("save", 16384);
FolderDriver g_replay("replay", 16384);
FolderDriver g_soundtracks("soundtracks", 16384);
FolderDriver g_video("video", 131072);
// Serves bare paths from the same root as "data" when no archive is in use.
FolderDriver g_dataFolder("", 16384);

// Stand-ins for the mounts whose drivers live in other modules: the name is
// registered, every operation is refused.
FileDriver g_noArchive("", '/', 0);
FileDriver g_noChecksum("checksum", '/', 0);
FileDriver g_noLzss("lzss", '/', 0);
FileDriver g_noLzhuf("lzhuf", '/', 0);
FileDriver g_noCache("cache", '/', 0);

// Returns the offered driver whose name matches exactly, else fallback, which may be null when the
// caller wants to know that nothing was offered.
FileDriver* Provided(const char* name, FileDriver* fallback) {
    for (u32 i = 0; i < g_providedCount; ++i) {
        if (std::strcmp(g_provided[i]->Name(), name) == 0) return g_provided[i];
    }
    return fallback;
}

// With a program folder of "/app/" and a run folder of "/tmp/a", data is read from "/app/pcdata/"
// while saves, settings and replays share "/tmp/a/save/".
void SetRoots() {
    const std::string program = ProgramFolder();
    // "VELKOR_RUN_DIR": the run's own files (log, settings file, saves,
    // screenshots) go there, so that several processes of one program
    // folder each keep their own; the data stays beside the program.
    std::string run = program;
    // An unset or empty variable leaves run equal to the program folder.
    if (const char* folder = std::getenv("VELKOR_RUN_DIR"); folder && folder[0]) {
        run = folder;
        if (run.back() != '/') run += '/';
        // The error_code overload reports failure without throwing; the result is ignored, and
        // start-up goes on.
        std::error_code ec;
        std::filesystem::create_directories(run + "save", ec);
    }
    g_data.SetRoot((program + "pcdata/").c_str());
    g_dataFolder.SetRoot((program + "pcdata/").c_str());
    g_exe.SetRoot(run.c_str());
    g_stdio.SetRoot(run.c_str());
    g_music.SetRoot((program + "pcdata/music/").c_str());
    g_video.SetRoot((program + "pcdata/videos/").c_str());
    const std::string save = run + "save/";
    g_settings.SetRoot(save.c_str());
    g_save.SetRoot(save.c_str());
    g_replay.SetRoot(save.c_str());
    g_soundtracks.SetRoot((program + "soundtracks/").c_str());
    // The archive driver reads members through "data|".
    Provided("", &g_noArchive)->SetRoot("data|");
}

}  // namespace

FileDriver* FindMount(const char* path) {
    if (!path) return nullptr;
    const size_t length = FilePath::MountNameLength(path);
    for (u32 i = 0; i < g_mountCount; ++i) {
        const char* name = g_mounts[i]->Name();
        // The first test alone would accept a longer mount name: "lz" matches the first two
        // characters of "lzss", but name[2] is 's', not the terminator. A length of 0 matches just
        // the empty-named mount.
        if (std::strncmp(name, path, length) == 0 && name[length] == 0) return g_mounts[i];
    }
    return nullptr;
}

bool RegisterMount(FileDriver* driver) {
    if (!driver) return false;
    for (u32 i = 0; i < g_mountCount; ++i) {
        if (std::strcmp(g_mounts[i]->Name(), driver->Name()) == 0) {
            // Replacing in place keeps the slot and the count, so it works even when the table is
            // full and lets Start run again.
            g_mounts[i] = driver;
            return true;
        }
    }
    if (g_mountCount >= kMaxMounts) return false;
    g_mounts[g_mountCount++] = driver;
    return true;
}

// Drops the mounts but keeps the offered drivers, so a later Start can register them again.
void ClearMounts() { g_mountCount = 0; }
u32 MountCount() { return g_mountCount; }
FileDriver* MountAt(u32 index) { return index < g_mountCount ? g_mounts[index] : nullptr; }
bool ArchivesInUse() { return g_archivesInUse; }

void SetProgramFolder(const char* folder) {
    // Null clears the flag, and the next ProgramFolder() asks the platform again.
    g_programFolderSet = folder != nullptr;
    if (!folder) return;
    size_t n = std::strlen(folder);
    // Leaves room for the added '/' and the terminator: of 256 bytes, at most 254 come from
    // folder.
    if (n > sizeof(g_programFolder) - 2) n = sizeof(g_programFolder) - 2;
    std::memcpy(g_programFolder, folder, n);
    if (n == 0 || g_programFolder[n - 1] != '/') g_programFolder[n++] = '/';
    g_programFolder[n] = 0;
}

// The result points into the static buffer, so a later SetProgramFolder changes the text behind
// it.
const char* ProgramFolder() {
    if (!g_programFolderSet) {
        SetProgramFolder(Plat::ProgramFolder().c_str());
    }
    return g_programFolder;
}

// Only records the offer; the mount table takes it up when Start next runs. A second driver of the
// same name replaces the first.
bool Provide(FileDriver* driver) {
    if (!driver) return false;
    for (u32 i = 0; i < g_providedCount; ++i) {
        if (std::strcmp(g_provided[i]->Name(), driver->Name()) == 0) {
            g_provided[i] = driver;
            return true;
        }
    }
    if (g_providedCount >= kMaxMounts) return false;
    g_provided[g_providedCount++] = driver;
    return true;
}

void Withdraw(FileDriver* driver) {
    for (u32 i = 0; i < g_providedCount; ++i) {
        if (g_provided[i] == driver) {
            // The last entry fills the gap. The changed order does not matter, as lookup is by
            // unique name. A mount already registered with this driver stays in the mount table.
            g_provided[i] = g_provided[--g_providedCount];
            return;
        }
    }
}

void Start() {
    SetRoots();
    // Must come before the archive search below, which goes through the "data" mount.
    RegisterMount(&g_data);

    // The archives serve bare paths when they are there and can be read.
    FileDriver* archive = Provided("", nullptr);
    bool arkPresent = false;
    if (archive) {
        FindTask find("data(noassert)|bikes_2002.ark", FindObject::kFiles, 1);
        arkPresent = find.Next(nullptr);
    }
    // Needs both the driver and the file; otherwise bare paths fall to the plain data folder.
    g_archivesInUse = archive && arkPresent;
    // Registered by name: the empty-named slot is replaced in place.
    RegisterMount(g_archivesInUse ? archive : &g_dataFolder);

    RegisterMount(Provided("lzss", &g_noLzss));
    RegisterMount(&g_stdio);
    RegisterMount(Provided("cache", &g_noCache));
    RegisterMount(&g_music);
    RegisterMount(&g_video);
    RegisterMount(&g_settings);
    RegisterMount(&g_save);
    RegisterMount(&g_replay);
    RegisterMount(Provided("checksum", &g_noChecksum));
    RegisterMount(&g_exe);
    RegisterMount(Provided("lzhuf", &g_noLzhuf));
    RegisterMount(&g_soundtracks);

    // The save folder; that it exists already is no error.
    MakeDirectoryTask make;
    // Runs after "save" is registered, since the path is resolved through that mount.
    make.Run("save(noassert)|");
}

u32 Rename(const char* from, const char* to) {
    FileDriver* mount = FindMount(from);
    if (!mount) return FileError::INVALID_DRIVE;
    // A rename stays within one driver; a null or unknown target also ends here, because FindMount
    // then gives null.
    if (FindMount(to) != mount) return FileError::INVALID_ARGUMENT;
    char fullFrom[FilePath::kPathSize];
    char fullTo[FilePath::kPathSize];
    char qualifiers[FilePath::kQualifierSize];
    u32 status = mount->BuildPath(from, fullFrom, sizeof(fullFrom), qualifiers, sizeof(qualifiers));
    // Both calls share the qualifiers buffer, as the qualifiers are not used afterwards.
    if (status == FileError::OK) status = mount->BuildPath(to, fullTo, sizeof(fullTo), qualifiers, sizeof(qualifiers));
    if (status != FileError::OK) return status;
    return mount->Rename(fullFrom, fullTo);
}

bool RealPath(const char* path, char* out, u32 outSize) {
    // Cleared first, so that an unknown mount leaves an empty string; with outSize 0 nothing is
    // written.
    if (outSize > 0) out[0] = 0;
    FileDriver* mount = FindMount(path);
    if (!mount || outSize == 0) return false;
    char qualifiers[FilePath::kQualifierSize];
    return mount->BuildPath(path, out, outSize, qualifiers, sizeof(qualifiers)) == FileError::OK;
}

}  // namespace FileSystem
