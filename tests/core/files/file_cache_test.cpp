// The whole-file cache: records loaded once and shared by use count, read
// through the "cache" mount, and no record for a file that cannot be read.
#include <gtest/gtest.h>

#include <string>

#include "core/files/file_error.h"
#include "tests/core/files/archive_fixture.h"

namespace {

using ArchiveTest::Mounts;
using ArchiveTest::ReadRest;

TEST(FileCache, TwoAddRefsLoadOnceAndTheSecondReleaseFrees) {
    Mounts mounts("cache_refs");
    mounts.Put("pcdata/cards/a.cfg", "first");
    ASSERT_EQ(FileCache::AddRef("data|cards/a.cfg"), FileError::OK);
    // Changed on disk: the second reference takes the cached bytes.
    mounts.Put("pcdata/cards/a.cfg", "second");
    // The mount name and the path both differ in case from the first call. A lookup that minded
    // case would load a second record, and the count below would be 2.
    ASSERT_EQ(FileCache::AddRef("DATA|Cards/A.cfg"), FileError::OK) << "names match without case";
    EXPECT_EQ(FileCache::Count(), 1u);
    EXPECT_EQ(FileCache::UseCount("data|cards/a.cfg"), 2u);
    u32 size = 0;
    const u8* bytes = FileCache::Bytes("data|cards/a.cfg", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size), "first");

    // The use count goes from 2 to 1 and the record stays. The next release takes it to 0 and
    // frees the record, so a third finds nothing and returns false.
    EXPECT_TRUE(FileCache::ReleaseByName("data|cards/a.cfg"));
    EXPECT_EQ(FileCache::Count(), 1u);
    EXPECT_TRUE(FileCache::ReleaseByName("data|cards/a.cfg"));
    EXPECT_EQ(FileCache::Count(), 0u);
    EXPECT_FALSE(FileCache::ReleaseByName("data|cards/a.cfg"));
    // Loaded again from the file.
    ASSERT_EQ(FileCache::AddRef("data|cards/a.cfg"), FileError::OK);
    // The bytes are fetched anew because the earlier pointer belonged to the record that has been
    // released.
    bytes = FileCache::Bytes("data|cards/a.cfg", &size);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size), "second");
    // One reference is still held here; the flush drops the record regardless, so nothing is left
    // for the next test.
    FileCache::FlushAll();
    EXPECT_EQ(FileCache::Count(), 0u);
}

TEST(FileCache, AFileThatCannotBeReadMakesNoRecord) {
    Mounts mounts("cache_missing");
    EXPECT_EQ(FileCache::AddRef("data(noassert)|nosuch.bin"), FileError::FILE_NOT_FOUND);
    EXPECT_EQ(FileCache::Count(), 0u);
    FileReader reader;
    EXPECT_FALSE(reader.Open("cache(noassert)|data(noassert)|nosuch.bin"));
    EXPECT_EQ(reader.Error(), FileError::FILE_NOT_FOUND);
    EXPECT_EQ(FileCache::Count(), 0u);
}

TEST(FileCache, StreamsReadTheCachedBytesAndReleaseOnClose) {
    Mounts mounts("cache_stream");
    std::string text;
    // The text differs from place to place, so bytes read from a wrong offset do not compare
    // equal.
    for (int i = 0; i < 3000; ++i) text += std::to_string(i) + " ";
    mounts.Put("pcdata/big.txt", text);
    mounts.Put("pcdata/empty.txt", "");
    {
        // Both readers share the record kept under the inner path, "data|big.txt", without the
        // "cache|" in front.
        FileReader one("cache|data|big.txt");
        FileReader two("cache|data|big.txt");
        ASSERT_TRUE(one.IsOpen());
        ASSERT_TRUE(two.IsOpen());
        EXPECT_EQ(FileCache::Count(), 1u);
        EXPECT_EQ(FileCache::UseCount("data|big.txt"), 2u);
        EXPECT_EQ(one.Stream()->Size(), text.size());
        EXPECT_TRUE(ReadRest(one.Stream(), 100) == text);
        // The first reader already stands at the end. The second still seeks and reads on its own,
        // so only the bytes are shared, not the position.
        ASSERT_TRUE(two.Stream()->Seek(10, false));
        EXPECT_EQ(two.Stream()->Tell(), 10u);
        EXPECT_TRUE(ReadRest(two.Stream()) == text.substr(10));
        ASSERT_TRUE(two.Stream()->Seek(2, false));
        EXPECT_EQ(two.Stream()->ReadU8(), u8(text[2]));
        // Past the end there is nothing to load.
        ASSERT_TRUE(one.Stream()->Seek(i64(text.size()), false));
        EXPECT_EQ(one.Stream()->ReadU8(), 0);
        EXPECT_EQ(one.Stream()->Error(), FileError::END_OF_FILE);
        // An explicit close gives back one use; the second reader gives back the last when the
        // block ends.
        one.Close();
        EXPECT_EQ(FileCache::UseCount("data|big.txt"), 1u);
    }
    EXPECT_EQ(FileCache::Count(), 0u);
    FileReader empty("cache|data|empty.txt");
    ASSERT_TRUE(empty.IsOpen());
    EXPECT_EQ(empty.Stream()->Size(), 0u);
}

TEST(FileCache, CachesArchiveMembersUnpacked) {
    Mounts mounts("cache_member");
    mounts.UseArchives();
    ArkPack::Options options;
    options.memberMethod = 2;
    mounts.PutArchive("set.ark", {{"m.txt", ArchiveTest::Bytes(std::string(5000, 'm'))}}, options);
    FileReader reader("cache|set/m.txt");
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(ReadRest(reader.Stream()), std::string(5000, 'm'));
    // The reader is still open at this point, yet it needs no open member, because it reads from
    // the cached copy.
    EXPECT_EQ(Archive::OpenMembers(), 0u) << "the member was read whole and closed";
}

}  // namespace
