// The POSIX file layer: patterns, case-insensitive names, errno mapping.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/files.h"

namespace {

// Checks the Plat file layer against real folders on disk, and runs wildcard matching and errno
// translation through tables of inputs and expected results. A test that touches the disk owns a
// TempFolder: its constructor makes an empty folder, Put fills it, operator/ builds the full paths
// handed to Plat, and its destructor deletes the tree. Names are often created in one case and
// looked up in another, so on a case-sensitive file system these tests pass only if the layer
// itself finds the real spelling.
class TempFolder {
public:
    TempFolder() {
        // The test's name keeps tests of this suite out of each other's folders.
        // current_test_info() is null outside a running test, so a TempFolder can only be built
        // inside one.
        path_ = std::filesystem::temp_directory_path() / ("velkor_platfiles_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before its destructor may have left files here, which would show up in
        // the listing test and turn MakeFolder's first result into kFileExists.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    // Returns a temporary, so a c_str() taken from it lasts only to the end of the calling
    // expression.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    void Put(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories((path_ / name).parent_path());
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the test goes on to read it through Plat.
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    std::string Str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

TEST(PlatFiles, PatternTable) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // "*.*" matches even a name without a dot. "*ab" against "aab" needs a retry: the star first
    // takes nothing, "a" matches, "b" fails on the second "a", and the star must then take one
    // character.
    const Case cases[] = {
        {"*", "anything", true},       {"*", "", true},           {"*.*", "noext", true},
        {"*.cfg", "a.cfg", true},      {"*.cfg", "A.CFG", true},  {"*.cfg", "a.cfgx", false},
        {"?", "a", true},              {"?", "ab", false},        {"a?c", "ABC", true},
        {"a*b*c", "axxbyyc", true},    {"a*b*c", "axxbyy", false}, {"*ab", "aab", true},
        {"Player ?", "player 1", true}, {"exact", "exact", true}, {"exact", "exactly", false},
        {"", "", true},                {"", "x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Plat::MatchPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(PlatFiles, MatchCaseWalksComponent) {
    TempFolder t;
    t.Put("Tracks/Oval/oval.Spline", "x");
    std::string real;
    ASSERT_TRUE(Plat::MatchCase((t / "tracks/OVAL/OVAL.spline").c_str(), false, &real));
    EXPECT_EQ(real, t / "Tracks/Oval/oval.Spline");
    EXPECT_FALSE(Plat::MatchCase((t / "tracks/square/x").c_str(), false, &real));
    // With true the last component may be missing: "TRACKS" is corrected to "Tracks" and
    // "new.file" is kept as given. A missing folder before it still fails, as the "nofolder" case
    // shows.
    ASSERT_TRUE(Plat::MatchCase((t / "TRACKS/new.file").c_str(), true, &real));
    EXPECT_EQ(real, t / "Tracks/new.file");
    EXPECT_FALSE(Plat::MatchCase((t / "nofolder/new.file").c_str(), true, &real));
    // A trailing slash survives into the result.
    ASSERT_TRUE(Plat::MatchCase((t / "tracks/").c_str(), false, &real));
    EXPECT_EQ(real, t / "Tracks/");
}

TEST(PlatFiles, ErrnoByMeaning) {
    struct Case {
        int error;
        std::uint32_t status;
    };
    const Case cases[] = {
        {0, Plat::kFileOk},
        {ENOENT, Plat::kFileNotFound},
        {ENOTDIR, Plat::kFilePathNotFound},
        {EMFILE, Plat::kFileTooManyOpen},
        {ENFILE, Plat::kFileTooManyOpen},
        {EACCES, Plat::kFileAccessDenied},
        {EPERM, Plat::kFileAccessDenied},
        {EISDIR, Plat::kFileAccessDenied},
        {ENOMEM, Plat::kFileOutOfMemory},
        {ENODEV, Plat::kFileInvalidDrive},
        {EROFS, Plat::kFileWriteProtected},
        {ENOSPC, Plat::kFileDeviceFull},
        {EDQUOT, Plat::kFileDeviceFull},
        {EEXIST, Plat::kFileExists},
        {EBUSY, Plat::kFileSharingViolation},
        {EINVAL, Plat::kFileInvalidArgument},
        {ENAMETOOLONG, Plat::kFileInvalidArgument},
        {EIO, Plat::kFileUnknownError},
    };
    for (const Case& c : cases) EXPECT_EQ(Plat::FileStatusFromErrno(c.error), c.status) << c.error;
    TempFolder t;
    // Given a path, ENOENT is split in two: the parent folder exists here, so the file is what is
    // missing; in the next check the parent itself is missing.
    EXPECT_EQ(Plat::FileStatusFromErrno(ENOENT, (t / "missing").c_str()), Plat::kFileNotFound);
    EXPECT_EQ(Plat::FileStatusFromErrno(ENOENT, (t / "nofolder/missing").c_str()), Plat::kFilePathNotFound);
}

TEST(PlatFiles, OpenReadWriteAndErrors) {
    TempFolder t;
    int handle = -1;
    std::uint64_t size = 0;
    EXPECT_EQ(Plat::OpenRead((t / "missing").c_str(), &handle, &size), Plat::kFileNotFound);
    EXPECT_EQ(handle, -1);
    EXPECT_EQ(Plat::OpenRead(t.Str().c_str(), &handle, &size), Plat::kFileAccessDenied);  // a folder
    ASSERT_EQ(Plat::OpenWrite((t / "f").c_str(), false, &handle), Plat::kFileOk);
    EXPECT_EQ(Plat::Write(handle, "hello", 5), Plat::kFileOk);
    EXPECT_EQ(Plat::Close(handle), Plat::kFileOk);
    ASSERT_EQ(Plat::OpenWrite((t / "F").c_str(), true, &handle), Plat::kFileOk);  // appends to "f"
    EXPECT_EQ(Plat::Write(handle, "!", 1), Plat::kFileOk);
    EXPECT_EQ(Plat::Close(handle), Plat::kFileOk);
    ASSERT_EQ(Plat::OpenRead((t / "F").c_str(), &handle, &size), Plat::kFileOk);
    EXPECT_EQ(size, 6u);
    char buf[6];
    // The arguments are offset, then count: three bytes from offset 3 of "hello!" are "lo!".
    // Offset 6 is the file's size, so reading even one byte there reports the end of the file.
    EXPECT_EQ(Plat::ReadAt(handle, buf, 3, 3), Plat::kFileOk);
    EXPECT_EQ(std::string(buf, 3), "lo!");
    EXPECT_EQ(Plat::ReadAt(handle, buf, 6, 1), Plat::kFileEndOfFile);
    Plat::Close(handle);
    // "f" is a file, so it cannot serve as a folder in the path.
    EXPECT_EQ(Plat::OpenWrite((t / "f/x").c_str(), false, &handle), Plat::kFilePathNotFound);
    EXPECT_EQ(Plat::Rename((t / "f").c_str(), (t / "g").c_str()), Plat::kFileOk);
    EXPECT_EQ(Plat::DeleteFile((t / "G").c_str()), Plat::kFileOk);
    EXPECT_EQ(Plat::DeleteFile((t / "g").c_str()), Plat::kFileNotFound);
}

TEST(PlatFiles, FindListsMatchesIncludingDotEntries) {
    TempFolder t;
    t.Put("a.cfg", "1");
    t.Put("B.CFG", "22");
    t.Put("c.txt", "");
    std::filesystem::create_directories(t / "Sub");
    Plat::FindHandle* h = nullptr;
    Plat::FindData d;
    ASSERT_EQ(Plat::FindFirst((t / "*.cfg").c_str(), &h, &d), Plat::kFileOk);
    // FindFirst already delivers the first match in d, so it is stored before FindNext overwrites
    // d. A set is used because the test does not depend on listing order.
    std::set<std::string> names{d.name};
    while (Plat::FindNext(h, &d)) names.insert(d.name);
    Plat::FindClose(h);
    EXPECT_EQ(names, (std::set<std::string>{"a.cfg", "B.CFG"}));

    ASSERT_EQ(Plat::FindFirst((t / "*").c_str(), &h, &d), Plat::kFileOk);
    std::set<std::string> all;
    do {
        all.insert(d.name);
        const std::string name = d.name;
        EXPECT_EQ(d.folder, name == "Sub" || name == "." || name == "..") << name;
        EXPECT_EQ(d.hidden, name[0] == '.') << name;
        EXPECT_EQ(d.size, name == "B.CFG" ? 2u : name == "a.cfg" ? 1u : 0u) << name;
    } while (Plat::FindNext(h, &d));
    Plat::FindClose(h);
    EXPECT_EQ(all, (std::set<std::string>{".", "..", "a.cfg", "B.CFG", "c.txt", "Sub"}));

    EXPECT_EQ(Plat::FindFirst((t / "*.none").c_str(), &h, &d), Plat::kFileNotFound);
    // h still held the handle closed above, so this shows that a failed FindFirst resets it to
    // null.
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(Plat::FindFirst((t / "nofolder/*").c_str(), &h, &d), Plat::kFilePathNotFound);
    EXPECT_EQ(Plat::FindFirst((t / "a.cfg/*").c_str(), &h, &d), Plat::kFilePathNotFound);
    // Goes into "Sub" by another spelling and back out, so the pattern applies to the top folder.
    ASSERT_EQ(Plat::FindFirst((t / "SUB/../*.TXT").c_str(), &h, &d), Plat::kFileOk);
    EXPECT_STREQ(d.name, "c.txt");
    Plat::FindClose(h);
}

TEST(PlatFiles, Folders) {
    TempFolder t;
    EXPECT_EQ(Plat::MakeFolder((t / "d").c_str()), Plat::kFileOk);
    EXPECT_EQ(Plat::MakeFolder((t / "D").c_str()), Plat::kFileExists);  // the same name, ignoring case
    EXPECT_EQ(Plat::MakeFolder((t / "x/y").c_str()), Plat::kFilePathNotFound);
    t.Put("d/file", "");
    EXPECT_EQ(Plat::RemoveFolder((t / "d").c_str()), Plat::kFileUnknownError);  // not empty
    // Fails on a plain file with the status that the table above gives for ENOTDIR.
    EXPECT_EQ(Plat::RemoveFolder((t / "d/file").c_str()), Plat::kFilePathNotFound);
    // The folder must be emptied first, or the removal below would fail as it did above.
    EXPECT_EQ(Plat::DeleteFile((t / "D/FILE").c_str()), Plat::kFileOk);
    EXPECT_EQ(Plat::RemoveFolder((t / "D").c_str()), Plat::kFileOk);
}

}  // namespace
