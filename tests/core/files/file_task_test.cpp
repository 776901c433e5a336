// File tasks on real temporary folders: searches, deletes, folders, error
// codes, mixed-case names, object reuse and the read-error hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/shell/app.h"
#include "core/files/file_error.h"
#include "core/files/file_find.h"
#include "core/files/file_system.h"
#include "core/files/file_task.h"
#include "game/game_init.h"
#include "core/files/stream.h"
#include "core/files/stream_write.h"
#include "core/tweak/tweak_kinds.h"
#include "tests/support/temp_mounts.h"

namespace {

// Collects the names a search finds, without their folder: each entry holds the full path, and
// nameOffset is where the last part begins. The result is sorted because the order in which a
// folder lists its entries is not fixed.
std::vector<std::string> List(const char* path, u32 mode) {
    FindTask find(path, mode, 0);
    std::vector<std::string> names;
    FindEntry entry;
    while (find.Next(&entry)) names.emplace_back(entry.name + entry.nameOffset);
    std::sort(names.begin(), names.end());
    return names;
}

// Each test gets its own temporary folder with the same contents: plain files, a file and a folder
// whose names begin with a dot, one folder with a file in it and one empty folder.
class FileTasks : public ::testing::Test {
protected:
    void SetUp() override {
        mounts.Put("save/Player 1", "p1");
        mounts.Put("save/Player 2", "p2");
        mounts.Put("save/.hidden", "h");
        mounts.Put("save/notes.txt", "n");
        mounts.Put("save/Replay 1/buffer", "b");
        std::filesystem::create_directories(mounts.Folder() / "save/Replay 2");
        std::filesystem::create_directories(mounts.Folder() / "save/.cache");
    }
    TempMounts mounts{"tasks"};
};

TEST_F(FileTasks, FindListsFilesOrFoldersWithWildcards) {
    using V = std::vector<std::string>;
    EXPECT_EQ(List("save|*", FindObject::kFiles), (V{"Player 1", "Player 2", "notes.txt"}));
    // "*.*" also finds "Player 1", which has no dot; it means every name, just like "*". Names
    // that begin with a dot are left out by both.
    EXPECT_EQ(List("save|*.*", FindObject::kFiles), (V{"Player 1", "Player 2", "notes.txt"}));
    EXPECT_EQ(List("save|*", FindObject::kFolders), (V{"Replay 1", "Replay 2"}));  // no ".", "..", ".cache"
    // Patterns ignore case, and "?" stands for one character.
    EXPECT_EQ(List("save|player ?", FindObject::kFiles), (V{"Player 1", "Player 2"}));
    EXPECT_EQ(List("save|*.TXT", FindObject::kFiles), (V{"notes.txt"}));
    // The pattern fits only folders, so a search for files comes back empty.
    EXPECT_EQ(List("save|Replay*", FindObject::kFiles), V{});
    // The folder part is found without regard to case too, and the pattern applies to the last
    // part.
    EXPECT_EQ(List("save|replay 1/*", FindObject::kFiles), V{"buffer"});
}

// Every name a search lists names its file again when put into a path: a
// name holding "\" (legal on the disk) would be read as a folder and a
// name, so it is left out; any other bytes are kept as they are.
TEST_F(FileTasks, FindListsOnlyNamesThatAPathNamesBack) {
    using V = std::vector<std::string>;
    mounts.Put("save/music/Caf\xE9.ogg", "latin-1");
    mounts.Put("save/music/a\\b.ogg", "backslash");
    mounts.Put("save/music/x\xC0\xAFy.ogg", "overlong slash");
    std::filesystem::create_directories(mounts.Folder() / "save/music/Rock\\Pop");
    const V listed = List("save|music/*.ogg", FindObject::kFiles);
    EXPECT_EQ(listed, (V{"Caf\xE9.ogg", "x\xC0\xAFy.ogg"}));
    EXPECT_EQ(List("save|music/*", FindObject::kFolders), V{});
    for (const std::string& name : listed) {
        FileReader reader;
        EXPECT_TRUE(reader.Open(("save(noassert)|music/" + name).c_str())) << name;
    }
}

TEST_F(FileTasks, FindEntryHoldsTheFolderPartAndTheFacts) {
    FindTask find("save|notes.txt", FindObject::kFiles, 0);
    FindEntry entry;
    ASSERT_TRUE(find.Next(&entry));
    const std::string folder = mounts.Folder().string() + "/save/";
    EXPECT_EQ(std::string(entry.name), folder + "notes.txt");
    // The offset equals the length of the folder part with its closing slash, so name + nameOffset
    // starts at "notes.txt".
    EXPECT_EQ(entry.nameOffset, folder.size());
    EXPECT_EQ(entry.size, 1u);
    EXPECT_GT(entry.lastWriteTime, 116444736000000000ull);  // after 1970
    EXPECT_FALSE(find.Next(&entry));
    EXPECT_STREQ(find.Describe(), "Find files matching");
}

TEST_F(FileTasks, ExistenceChecksAndTheirErrors) {
    struct Case {
        const char* path;
        bool found;
        u32 error;
    };
    // PATH_NOT_FOUND means that the folder part is missing or is not a folder. FILE_NOT_FOUND
    // means that the folder is there but nothing in it matches, with or without a wildcard. A path
    // that climbs out of the mount is ACCESS_DENIED.
    const Case cases[] = {
        {"save|notes.txt", true, FileError::OK},
        {"save|NOTES.TXT", true, FileError::OK},
        {"save|missing.txt", false, FileError::FILE_NOT_FOUND},
        {"save|nofolder/x", false, FileError::PATH_NOT_FOUND},
        {"save|notes.txt/x", false, FileError::PATH_NOT_FOUND},  // a file is not a folder
        {"save|z*", false, FileError::FILE_NOT_FOUND},
        {"save|../escape", false, FileError::ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        FindTask find(c.path, FindObject::kFiles, 1);
        // Null is allowed when the caller only asks whether there is a match.
        EXPECT_EQ(find.Next(nullptr), c.found) << c.path;
        EXPECT_EQ(find.Error(), c.error) << c.path;
    }
}

TEST_F(FileTasks, DeleteMakeAndRemove) {
    RemoveTask remove;
    EXPECT_TRUE(remove.Run("save|notes.txt"));
    EXPECT_FALSE(std::filesystem::exists(mounts.Folder() / "save/notes.txt"));
    // One task object serves all these runs, and its error is that of the latest run.
    EXPECT_FALSE(remove.Run("save|notes.txt"));
    EXPECT_EQ(remove.Error(), FileError::FILE_NOT_FOUND);
    EXPECT_FALSE(remove.Run("save|Replay 2"));  // a folder is no file
    EXPECT_EQ(remove.Error(), FileError::ACCESS_DENIED);
    EXPECT_STREQ(remove.Describe(), "Removing");

    MakeDirectoryTask make;
    EXPECT_TRUE(make.Run("save|Replay 3"));
    EXPECT_TRUE(std::filesystem::is_directory(mounts.Folder() / "save/Replay 3"));
    // A folder that is already there counts as a failure, so a caller that only wants it to exist
    // must accept FILE_EXISTS.
    EXPECT_FALSE(make.Run("save|Replay 3"));
    EXPECT_EQ(make.Error(), FileError::FILE_EXISTS);
    EXPECT_FALSE(make.Run("save|Player 1/sub"));
    EXPECT_EQ(make.Error(), FileError::PATH_NOT_FOUND);
    // Only the last folder of a path is made. "a/b" does not exist, so nothing is created on the
    // way to "c".
    EXPECT_FALSE(make.Run("save|a/b/c"));
    EXPECT_EQ(make.Error(), FileError::PATH_NOT_FOUND);

    RemoveDirectoryTask rmdir;
    EXPECT_TRUE(rmdir.Run("save|Replay 3"));
    EXPECT_FALSE(std::filesystem::exists(mounts.Folder() / "save/Replay 3"));
    // A missing folder gives FILE_NOT_FOUND, while a file in its place gives PATH_NOT_FOUND. This
    // differs from RemoveTask, which answers ACCESS_DENIED when it meets the wrong kind.
    EXPECT_FALSE(rmdir.Run("save|Replay 3"));
    EXPECT_EQ(rmdir.Error(), FileError::FILE_NOT_FOUND);
    EXPECT_FALSE(rmdir.Run("save|Player 1"));
    EXPECT_EQ(rmdir.Error(), FileError::PATH_NOT_FOUND);
    EXPECT_STREQ(rmdir.Describe(), "Removing directory");
}

TEST_F(FileTasks, MixedCaseNamesAreFound) {
    mounts.Put("pcdata/tracks/oval/oval.spline", "spline");
    FileReader reader;
    // Every part of the path differs in case from the disk, so each folder has to be matched as
    // well as the file name.
    ASSERT_TRUE(reader.Open("data|Tracks/Oval/Oval.SPLINE"));
    EXPECT_EQ(reader.Stream()->Size(), 6u);
    ASSERT_TRUE(reader.Open("data|tracks/oval/oval.spline"));  // and exactly
    // Writing under another case replaces the existing file, not a twin.
    {
        // The writer lives in its own block so that it is closed, and its bytes are in the file,
        // before the contents are compared.
        FileWriter writer("data|TRACKS/OVAL/Oval.Spline");
        ASSERT_TRUE(writer.IsOpen());
        writer.Stream()->Write("new", 3);
    }
    EXPECT_EQ(mounts.Get("pcdata/tracks/oval/oval.spline"), "new");
    EXPECT_EQ(List("data|TRACKS/*", FindObject::kFolders), std::vector<std::string>{"oval"});
}

TEST_F(FileTasks, ARunAgainReusesTheObjectOnTheSameMount) {
    FileReader reader;
    ASSERT_TRUE(reader.Open("save|Player 1"));
    FileObject* first = reader.Object();
    ASSERT_TRUE(reader.Open("save|Player 2"));
    // The second Open closes the first file and keeps the object, so a pointer taken earlier now
    // stands for the other file.
    EXPECT_EQ(reader.Object(), first);
    // Both files start with "p", so the second byte is the one that shows "Player 2" is being read
    // and not what was buffered from "Player 1".
    EXPECT_EQ(reader.Stream()->ReadU8(), u8('p'));
    EXPECT_EQ(reader.Stream()->ReadU8(), u8('2'));
    // Another mount needs another object, or the path would be built under
    // the old mount's root.
    mounts.Put("top.cfg", "exe!");
    // "exe" has the top folder as its root and "save" a folder below it, so the same object could
    // not find this file.
    ASSERT_TRUE(reader.Open("exe|top.cfg"));
    EXPECT_EQ(reader.Stream()->Size(), 4u);
    EXPECT_STREQ(reader.Describe(), "Reading");
}

TEST_F(FileTasks, UnknownMountAndMissingOperationAreReported) {
    FileReader reader;
    EXPECT_FALSE(reader.Open("nosuch(noassert)|x"));
    EXPECT_EQ(reader.Error(), FileError::INVALID_DRIVE);
    // Without a mount there is no driver to make an object. The task holds the error itself, and
    // callers must not use Object() or Stream() after such a failure.
    EXPECT_EQ(reader.Object(), nullptr);
    FileWriter writer;
    // The mount is known here, so the error is not INVALID_DRIVE; what is lacking is an object
    // that can write.
    EXPECT_FALSE(writer.Open("lzss(noassert)|data|x"));  // no driver offers it yet
    EXPECT_EQ(writer.Error(), FileError::INVALID_ARGUMENT);
}

TEST_F(FileTasks, StartMakesTheSaveFolderAgainWithoutComplaint) {
    std::filesystem::remove_all(mounts.Folder() / "save");
    FileSystem::Start();
    EXPECT_TRUE(std::filesystem::is_directory(mounts.Folder() / "save"));
    // The save folder exists by now, and that must not count as an error. The second start also
    // leaves 14 mounts, not 28.
    FileSystem::Start();
    EXPECT_EQ(FileSystem::MountCount(), 14u);
}

// The hook is called without arguments, so the count has to live outside the test.
int g_taskHookCalls = 0;
void CountHook() { ++g_taskHookCalls; }

TEST_F(FileTasks, ReadErrorHookOnlyWithoutNoassertAndOnlyOnceInstalled) {
    // The hook is shared by the whole program. It is put back at the end, and the checks in
    // between are EXPECTs, which do not leave the test early.
    App::ReadErrorHook saved = App::readErrorHook;
    App::readErrorHook = nullptr;
    g_taskHookCalls = 0;
    {
        FileReader reader;
        EXPECT_FALSE(reader.Open("save|missing"));  // before installation: recorded only
        EXPECT_EQ(reader.Error(), FileError::FILE_NOT_FOUND);
    }
    EXPECT_EQ(g_taskHookCalls, 0);

    App::readErrorHook = CountHook;
    struct Case {
        const char* path;
        int calls;
    };
    // "noassert" silences the hook wherever it stands in the list, but only as a whole word:
    // "noassertx" does not. An unknown mount calls the hook as well, and its qualifiers are still
    // obeyed.
    const Case cases[] = {
        {"save|missing", 1},
        {"save(noassert)|missing", 0},
        {"save(hash=1, noassert)|missing", 0},
        {"save(noassertx)|missing", 1},
        {"save|notes.txt/x", 1},
        {"nosuch|x", 1},
        {"nosuch(noassert)|x", 0},
        {"save|notes.txt", 0},
    };
    for (const Case& c : cases) {
        // Set back for every case, so that each one counts only its own call.
        g_taskHookCalls = 0;
        FileReader reader;
        reader.Open(c.path);
        EXPECT_EQ(g_taskHookCalls, c.calls) << c.path;
    }

    // Reading past the end is a failure too.
    g_taskHookCalls = 0;
    {
        // The file holds the single byte "n", so a 16-bit read needs one byte more than there is.
        FileReader reader("save|notes.txt");
        reader.Stream()->ReadU16();
        EXPECT_EQ(g_taskHookCalls, 1);
        FileReader quiet("save(noassert)|notes.txt");
        quiet.Stream()->ReadU16();
        // Still 1: the same short read through a "noassert" path adds no call.
        EXPECT_EQ(g_taskHookCalls, 1);
    }
    App::readErrorHook = saved;
}

TEST(FileSystemStartUp, TheFirstTwoInitStepsMountAndReadTheSettingsFile) {
    // The value must exist before the settings step runs, because a line of the file finds it by
    // this name.
    TweakInt value{"filetest/startup/value", 0, 0, 100};
    i32 count = 0;
    const Game::InitStep* steps = Game::InitSteps(&count);
    // The test indexes steps 0 and 1 below, so a shorter list has to stop it here.
    ASSERT_GE(count, 2);
    {
        TempMounts mounts("startup_missing");
        // With the table emptied first, the 14 mounts counted below can only come from the step
        // itself.
        FileSystem::ClearMounts();
        steps[0].run();
        EXPECT_EQ(FileSystem::MountCount(), 14u);
        steps[1].run();  // no settings file: the defaults stand
        EXPECT_EQ(value.value, 0);
    }
    {
        TempMounts mounts("startup_present");
        mounts.Put("Velkor.cfg", "filetest/startup/value = 42\n");
        // The order matters: the settings file is reached through a mount, so the mounts must be
        // there before it is read.
        steps[0].run();
        steps[1].run();
        EXPECT_EQ(value.value, 42);
        EXPECT_TRUE(value.IsModified());
    }
}

}  // namespace
