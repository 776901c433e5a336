// Paths, qualifiers, the mount table and error names.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/file_driver.h"
#include "core/files/file_error.h"
#include "core/files/file_folder.h"
#include "core/files/file_object.h"
#include "core/files/file_path.h"
#include "core/files/file_system.h"
#include "core/files/file_task.h"
#include "core/files/stream_write.h"
#include "tests/support/temp_mounts.h"

namespace {

// Unpacks a list in which each word ends with a zero byte and an empty word ends the list: "a", 0,
// "b", 0, 0 gives {"a", "b"}. Without the final zero the loop would run past the buffer.
std::vector<std::string> Words(const char* list) {
    std::vector<std::string> out;
    for (const char* w = list; *w; w += std::strlen(w) + 1) out.emplace_back(w);
    return out;
}

TEST(FilePath, SplitTable) {
    struct Case {
        const char* path;
        const char* mount;
        std::vector<std::string> qualifiers;
        const char* rest;
    };
    // Only the first bar splits, so the inner path of a filter stays whole in the rest. With no
    // bar the mount is empty. Commas, semicolons and blanks separate qualifiers, and blanks alone
    // give none. Brackets after the bar belong to the name, and a list without its closing bracket
    // ends at the bar.
    const Case cases[] = {
        {"save(noassert)|Player 1", "save", {"noassert"}, "Player 1"},
        {"checksum(noassert, hash=7)|save(noassert)|Player 1", "checksum", {"noassert", "hash=7"}, "save(noassert)|Player 1"},
        {"stdio(a,t;noassert)|velkor.log", "stdio", {"a", "t", "noassert"}, "velkor.log"},
        {"data|tracks/a/b.spline", "data", {}, "tracks/a/b.spline"},
        {"tracks/a/b.spline", "", {}, "tracks/a/b.spline"},
        {"exe|", "exe", {}, ""},
        {"data|a(b)/c", "data", {}, "a(b)/c"},
        {"x(  )|y", "x", {}, "y"},
        {"x(unended|y", "x", {"unended"}, "y"},
    };
    for (const Case& c : cases) {
        char mount[FilePath::kNameSize];
        char qualifiers[FilePath::kQualifierSize];
        const char* rest = FilePath::Split(c.path, mount, qualifiers, sizeof qualifiers);
        EXPECT_STREQ(mount, c.mount) << c.path;
        EXPECT_EQ(Words(qualifiers), c.qualifiers) << c.path;
        EXPECT_STREQ(rest, c.rest) << c.path;
    }
}

TEST(FilePath, QualifierListStaysInsideItsBuffer) {
    // Words of 63 bytes (a longer one is cut), far more than 128 bytes of them.
    std::string path = "m(";
    for (int i = 0; i < 10; ++i) path += std::string(70, char('a' + i)) + ",";
    path += ")|file";
    // The eight bytes beyond the size given to Split keep their 0x55 pattern only if nothing is
    // written past that size.
    char qualifiers[FilePath::kQualifierSize + 8];
    std::memset(qualifiers, 0x55, sizeof qualifiers);
    // A null mount buffer is allowed when only the qualifiers are wanted.
    FilePath::Split(path.c_str(), nullptr, qualifiers, FilePath::kQualifierSize);
    const auto words = Words(qualifiers);
    // The first word takes 63 bytes and its zero, 64 in all. A second would fill the 128 exactly
    // and leave no byte for the zero that ends the list.
    ASSERT_EQ(words.size(), 1u);  // a second 63-byte word and the list end do not fit
    EXPECT_EQ(words[0], std::string(63, 'a'));
    for (size_t i = FilePath::kQualifierSize; i < sizeof qualifiers; ++i) EXPECT_EQ(qualifiers[i], 0x55);

    // Short words all fit; the ones that do not fit whole are dropped.
    char small[8];
    // "ab" and "cd" with their zeros take 6 bytes and the list end a seventh. "ef" would need 10
    // in all, so it is dropped rather than cut to "e".
    FilePath::Split("m(ab,cd,ef)|x", nullptr, small, sizeof small);
    EXPECT_EQ(Words(small), (std::vector<std::string>{"ab", "cd"}));
}

TEST(FilePath, NormaliseTable) {
    struct Case {
        const char* root;
        const char* rest;
        bool ok;
        const char* result;
    };
    const Case cases[] = {
        {"/g/pcdata/", "a/b/../c/./file.x", true, "/g/pcdata/a/c/file.x"},
        {"/g/pcdata/", "a\\b\\..\\c\\.\\file.x", true, "/g/pcdata/a/c/file.x"},
        {"/g/pcdata/", "a//b///c", true, "/g/pcdata/a/b/c"},
        {"/g/pcdata/", "cards/", true, "/g/pcdata/cards/"},
        {"/g/pcdata/", "", true, "/g/pcdata/"},
        {"/g/pcdata/", "/abs/x", true, "/g/pcdata/abs/x"},
        {"/g/pcdata/", "a/../..", false, ""},
        {"/g/pcdata/", "../x", false, ""},
        {"/g/pcdata/", "a/b/../../../x", false, ""},
        {"/g/pcdata/", "..hidden/x", true, "/g/pcdata/..hidden/x"},
        {"", "/x/./y/../z", true, "/x/z"},
    };
    for (const Case& c : cases) {
        char path[FilePath::kPathSize];
        // The root and the rest are simply joined, so "/abs/x" first becomes "/g/pcdata//abs/x".
        // The doubled slash then collapses, which keeps a path that looks absolute below the root.
        std::snprintf(path, sizeof path, "%s%s", c.root, c.rest);
        // Normalise works in place and takes the length of the root as the point ".." may not
        // pass. In "a/../.." the first ".." cancels "a" and the second would eat into the root, so
        // the call fails. "..hidden" is an ordinary name.
        const bool ok = FilePath::Normalise(path, std::strlen(c.root), '/');
        EXPECT_EQ(ok, c.ok) << c.rest;
        // After a refusal only the return value counts; the buffer is not compared.
        if (ok) {
            EXPECT_STREQ(path, c.result) << c.rest;
        }
    }
}

TEST(FilePath, BuildPathBoundsAndRoot) {
    FolderDriver driver("d", 16);
    driver.SetRoot("/g/root/");
    char out[FilePath::kPathSize];
    char qualifiers[FilePath::kQualifierSize];
    EXPECT_EQ(driver.BuildPath("d(noassert)|a/./b", out, sizeof out, qualifiers, sizeof qualifiers), FileError::OK);
    EXPECT_STREQ(out, "/g/root/a/b");
    EXPECT_EQ(Words(qualifiers), std::vector<std::string>{"noassert"});

    // A path that does not fit is refused whole instead of cut into another name.
    const std::string longName = "d|" + std::string(FilePath::kPathSize, 'x');
    EXPECT_EQ(driver.BuildPath(longName.c_str(), out, sizeof out, qualifiers, sizeof qualifiers),
              FileError::INVALID_ARGUMENT);
    // The root "/g/root/" is 8 characters long. With kPathSize - 9 more the result has kPathSize -
    // 1 characters, which leaves exactly the byte for the closing zero.
    const std::string justFits = "d|" + std::string(FilePath::kPathSize - 1 - 8, 'x');
    EXPECT_EQ(driver.BuildPath(justFits.c_str(), out, sizeof out, qualifiers, sizeof qualifiers), FileError::OK);
    EXPECT_EQ(std::strlen(out), FilePath::kPathSize - 1);

    EXPECT_EQ(driver.BuildPath("d(noassert)|../secret", out, sizeof out, qualifiers, sizeof qualifiers),
              FileError::ACCESS_DENIED);
    // The qualifiers are filled in even though the path was refused, so a caller can still see
    // "noassert" on a path that fails.
    EXPECT_EQ(Words(qualifiers), std::vector<std::string>{"noassert"});

    // A filter's inner path keeps its mount and qualifiers.
    FileDriver filter("f", '/', 0);
    // For a filter, the dots are resolved inside the inner path: "a/../b" shrinks to "b" behind
    // "save(x/y)|". The slash within the brackets does not count as a folder.
    EXPECT_EQ(filter.BuildPath("f(noassert, hash=7)|save(x/y)|a/../b", out, sizeof out, qualifiers, sizeof qualifiers),
              FileError::OK);
    EXPECT_STREQ(out, "save(x/y)|b");
    EXPECT_EQ(Words(qualifiers), (std::vector<std::string>{"noassert", "hash=7"}));
    // The first ".." cancels "a"; the second would have to remove the inner mount name, so the
    // path is refused.
    EXPECT_EQ(filter.BuildPath("f|save|a/../../b", out, sizeof out, qualifiers, sizeof qualifiers),
              FileError::ACCESS_DENIED);
}

// A "|" in a folder mount's path part is only a character of a name: it
// neither shields what comes before it from ".." nor lets ".." climb out.
TEST(FilePath, NoSpellingLeavesAFolderMountsRoot) {
    FolderDriver driver("d", 16);
    driver.SetRoot("/g/root/");
    struct Case {
        const char* path;
        const char* built;  // null: refused
    };
    // Folders are counted with the bar as part of their name. In "x|/../../escaped" the first ".."
    // removes "x|" and the second would leave the root. "..|" is not ".." but a name, so
    // "sub/..|/../../x" goes down two and up two and ends as "x" in the root.
    const Case cases[] = {
        {"d|a/../../escaped|", nullptr},
        {"d(noassert)|a/../../escaped|", nullptr},
        {"d|a\\..\\..\\escaped|", nullptr},
        {"d|x|/../../escaped", nullptr},
        {"d|x|y/../../../escaped", nullptr},
        {"d|a|b|/../../..", nullptr},
        {"d|..|", "/g/root/..|"},
        {"d|a/../b|", "/g/root/b|"},
        {"d|sub/..|/../../x", "/g/root/x"},
        {"d|x|/../y", "/g/root/y"},
    };
    for (const Case& c : cases) {
        char out[FilePath::kPathSize];
        char qualifiers[FilePath::kQualifierSize];
        // The status alone decides a refused case; the built path is compared only for the
        // accepted ones.
        const u32 status = driver.BuildPath(c.path, out, sizeof out, qualifiers, sizeof qualifiers);
        if (!c.built) {
            EXPECT_EQ(status, FileError::ACCESS_DENIED) << c.path << " -> " << out;
        } else {
            EXPECT_EQ(status, FileError::OK) << c.path;
            EXPECT_STREQ(out, c.built) << c.path;
        }
    }
}

TEST(FilePath, AWriteThroughABarredPathStaysInTheSaveFolder) {
    TempMounts mounts("path_bar");
    // The second path reaches the save mount through a filter, which must pass on the refusal of
    // its inner open as its own error.
    for (const char* path : {"save(noassert)|a/../../escaped|", "checksum(noassert)|save(noassert)|a/../../escaped|",
                             "save(noassert)|x|/../../escaped"}) {
        FileWriter writer;
        EXPECT_FALSE(writer.Open(path)) << path;
        EXPECT_EQ(writer.Error(), FileError::ACCESS_DENIED) << path;
    }
    // The walk starts at the folder that holds "save", because a file that climbed out would land
    // beside "save" and not in it. Searching for part of the name also catches "escaped|" with its
    // bar.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(mounts.Folder())) {
        EXPECT_EQ(entry.path().filename().string().find("escaped"), std::string::npos) << entry.path();
    }
}

// The mount table is shared by the whole program and holds pointers to the registered drivers.
// These tests register drivers that live on their own stack, so the table is emptied before any
// other test can look one up.
class MountTable : public ::testing::Test {
protected:
    void SetUp() override { FileSystem::ClearMounts(); }
    void TearDown() override { FileSystem::ClearMounts(); }
};

TEST_F(MountTable, FindsByExactNameOnly) {
    FolderDriver save("save", 16), saveX("savex", 16), empty("", 16);
    ASSERT_TRUE(FileSystem::RegisterMount(&save));
    EXPECT_EQ(FileSystem::FindMount("save|a"), &save);
    EXPECT_EQ(FileSystem::FindMount("save(noassert)|a"), &save);
    EXPECT_EQ(FileSystem::FindMount("savex|a"), nullptr);  // a prefix is not the name
    EXPECT_EQ(FileSystem::FindMount("sav|a"), nullptr);
    EXPECT_EQ(FileSystem::FindMount("Save|a"), nullptr);
    // A path without a bar asks for the mount with the empty name. It finds nothing here and finds
    // that mount once it is registered below.
    EXPECT_EQ(FileSystem::FindMount("a/b"), nullptr);
    FileSystem::RegisterMount(&saveX);
    FileSystem::RegisterMount(&empty);
    EXPECT_EQ(FileSystem::FindMount("savex|a"), &saveX);
    EXPECT_EQ(FileSystem::FindMount("a/b"), &empty);
    EXPECT_EQ(FileSystem::FindMount(nullptr), nullptr);
}

TEST_F(MountTable, SameNameReplacesInPlaceAndTheTableIsBounded) {
    FolderDriver first("data", 16), second("data", 32), other("exe", 16);
    FileSystem::RegisterMount(&first);
    FileSystem::RegisterMount(&other);
    FileSystem::RegisterMount(&second);
    EXPECT_EQ(FileSystem::MountCount(), 2u);
    // The new "data" driver takes slot 0 from the old one and "exe" keeps slot 1, so the order of
    // the table does not change.
    EXPECT_EQ(FileSystem::MountAt(0), &second);
    EXPECT_EQ(FileSystem::FindMount("data|x"), &second);

    char names[20][8];
    std::vector<FolderDriver*> drivers;
    for (int i = 0; i < 20; ++i) {
        std::snprintf(names[i], sizeof names[i], "m%d", i);
        drivers.push_back(new FolderDriver(names[i], 16));
    }
    int accepted = 0;
    for (FolderDriver* d : drivers) accepted += FileSystem::RegisterMount(d) ? 1 : 0;
    // Two slots are already taken by "data" and "exe". The 20 new names are all different, so none
    // of them replaces another, and those beyond the limit are turned away with false.
    EXPECT_EQ(accepted, int(FileSystem::kMaxMounts) - 2);
    EXPECT_EQ(FileSystem::MountCount(), FileSystem::kMaxMounts);
    // The table must let go of the drivers before they are deleted, or it would keep pointers to
    // freed memory.
    FileSystem::ClearMounts();
    for (FolderDriver* d : drivers) delete d;
    drivers.clear();
}

TEST_F(MountTable, StartRegistersFourteenMountsInOrder) {
    // The folder has to be set before Start, since the roots checked below are built from it. It
    // need not exist.
    FileSystem::SetProgramFolder("/nonexistent/velkor_test/");
    FileSystem::Start();
    const char* expected[] = {"data",  "",     "lzss",     "stdio", "cache",    "music", "video",
                              "settings", "save", "replay", "checksum", "exe",   "lzhuf", "soundtracks"};
    // A wrong count stops the test here, before the loop asks for entries that may not be there.
    ASSERT_EQ(FileSystem::MountCount(), 14u);
    for (u32 i = 0; i < 14; ++i) EXPECT_STREQ(FileSystem::MountAt(i)->Name(), expected[i]) << i;
    EXPECT_FALSE(FileSystem::ArchivesInUse());
    // "data" and the mount with the empty name share one root, so "data|x" and plain "x" lead to
    // the same file. "replay" likewise lies in the save folder, while "soundtracks" sits beside
    // pcdata, not in it.
    EXPECT_STREQ(FileSystem::FindMount("data|x")->Root(), "/nonexistent/velkor_test/pcdata/");
    EXPECT_STREQ(FileSystem::FindMount("x")->Root(), "/nonexistent/velkor_test/pcdata/");
    EXPECT_STREQ(FileSystem::FindMount("video|x")->Root(), "/nonexistent/velkor_test/pcdata/videos/");
    EXPECT_STREQ(FileSystem::FindMount("music|x")->Root(), "/nonexistent/velkor_test/pcdata/music/");
    EXPECT_STREQ(FileSystem::FindMount("replay|x")->Root(), "/nonexistent/velkor_test/save/");
    EXPECT_STREQ(FileSystem::FindMount("soundtracks|x")->Root(), "/nonexistent/velkor_test/soundtracks/");
    EXPECT_STREQ(FileSystem::FindMount("exe|x")->Root(), "/nonexistent/velkor_test/");
    EXPECT_EQ(FileSystem::FindMount("data|x")->BufferSize(), 65536u);
    EXPECT_EQ(FileSystem::FindMount("video|x")->BufferSize(), 131072u);
    EXPECT_EQ(FileSystem::FindMount("stdio|x")->BufferSize(), 1024u);
    // The decoder filters are served by their drivers, read only.
    FileObject* decoder = FileSystem::FindMount("lzss|x")->OpenRead(nullptr);
    // OpenRead hands over a new object even without an owning task, and the caller has to delete
    // it.
    EXPECT_NE(decoder, nullptr);
    delete decoder;
    // A driver that cannot write answers with null, so callers must check before using the object.
    EXPECT_EQ(FileSystem::FindMount("lzhuf|x")->OpenWrite(nullptr), nullptr);
    // The made-up folder must not stay set for the tests that follow.
    FileSystem::SetProgramFolder(nullptr);
}

// Opens up the qualifier buffer so that a test can fill it directly. No driver or task is needed,
// as nothing is opened.
class Probe : public FileObject {
public:
    Probe() : FileObject(nullptr, nullptr) {}
    using FileObject::qualifiers_;
};

TEST(FileObjectQualifiers, HasQualifierValues) {
    Probe probe;
    // The zero that the compiler adds to the literal is the empty word that ends the list, so the
    // copy must take the full sizeof.
    const char list[] = "noassert\0hash=0x10\0level=\0count=010\0neg=-3\0";
    std::memcpy(probe.qualifiers_, list, sizeof list);
    // A word without a value, or with nothing after "=", counts as 1. Values follow the C
    // prefixes: 0x10 is 16 and 010 is octal, so 8. An absent word gives 0.
    EXPECT_EQ(probe.HasQualifier("noassert"), 1);
    EXPECT_EQ(probe.HasQualifier("hash"), 16);
    EXPECT_EQ(probe.HasQualifier("level"), 1);
    EXPECT_EQ(probe.HasQualifier("count"), 8);
    EXPECT_EQ(probe.HasQualifier("neg"), -3);
    EXPECT_EQ(probe.HasQualifier("no"), 0);  // a prefix is not the word
    EXPECT_EQ(probe.HasQualifier("absent"), 0);
    const char bare[] = "hash\0";
    // Only the first 6 bytes are replaced, so "hash=0x10" still lies further on in the buffer. The
    // result is 1 and not 16, because the new list comes first and ends before it.
    std::memcpy(probe.qualifiers_, bare, sizeof bare);
    EXPECT_EQ(probe.HasQualifier("hash"), 1);
}

TEST(FileErrorNames, EveryCodeAndABogusOne) {
    const char* names[] = {"OK",           "UNKNOWN_ERROR",   "END_OF_FILE",       "PATH_NOT_FOUND",
                           "FILE_NOT_FOUND", "TOO_MANY_OPEN_FILES", "ACCESS_DENIED", "OUT_OF_MEMORY",
                           "INVALID_DRIVE", "NO_MORE_FILES",   "WRITE_PROTECTED",   "DEVICE_FULL",
                           "FILE_EXISTS",  "SHARING_VIOLATION", "INVALID_ARGUMENT", "BAD_CHECKSUM"};
    // The codes run from 0 to 15 without a gap, and the order of this table is their numbering. A
    // code added or moved in between shifts the names here.
    for (u32 i = 0; i < 16; ++i) EXPECT_STREQ(FileError::Name(i), names[i]);
    // The first number past the table and the largest possible one both get the fixed text instead
    // of a read outside the table.
    EXPECT_STREQ(FileError::Name(16), "Eeek! Bogus error code!");
    EXPECT_STREQ(FileError::Name(0xFFFFFFFFu), "Eeek! Bogus error code!");
}

}  // namespace
