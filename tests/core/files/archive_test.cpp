// Archives: the name hash, member lookup through both tables, members read
// in any order and interleaved, several archives, bad indexes and the
// errors of missing archives and members.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/shell/app.h"
#include "core/files/archive.h"
#include "core/files/archive_index.h"
#include "core/files/file_cache.h"
#include "core/files/file_driver.h"
#include "core/files/file_error.h"
#include "tests/core/files/archive_fixture.h"

namespace {

using ArchiveTest::Bytes;
using ArchiveTest::Mounts;
using ArchiveTest::ReadRest;

// Writes archives with the packer into a temporary data folder, opens their members by path, and
// compares the bytes read, the error codes and the counts of loaded archives and open members.
// Bare paths reach the archives after UseArchives has written the bike archive and restarted the
// file system. The loaded index is state of the whole process: SetKeepIndex drops it as well as
// setting the flag, so tests call it after rewriting an archive to have the new index read. Later
// tests change bytes of a finished archive at fixed offsets, so they depend on its layout.
std::string Numbers(int from, int count) {
    std::string s;
    for (int i = from; i < from + count; ++i) s += std::to_string(i) + ",";
    return s;
}

// Three members, large enough to span several buffers of every stream.
std::vector<ArkPack::Member> ThreeMembers() {
    // a.txt has 168,890 bytes: with their commas, 10 numbers take 2 bytes, 90 take 3, 900 take 4,
    // 9,000 take 5 and 20,000 take 6. b.bin has 120,000 and c.cfg just 6, so a member shorter than
    // a read step is covered too.
    return {{"a.txt", Bytes(Numbers(0, 30000))}, {"b.bin", Bytes(Numbers(50000, 20000))}, {"c.cfg", Bytes("c = 1\n")}};
}

// A failed open returns the error's name in angle brackets, so a failing EXPECT_EQ shows which
// error occurred instead of an empty string.
std::string Read(const char* path) {
    FileReader reader;
    if (!reader.Open(path)) return "<" + std::string(FileError::Name(reader.Error())) + ">";
    return ReadRest(reader.Stream());
}

TEST(Archive, NameHash) {
    // The hash is multiplied by 31 before the next lower-cased byte is added: 97 * 31 + 98 = 3105.
    // Upper case gives the same value, which lets lookup ignore case.
    EXPECT_EQ(ArchiveIndex::HashName("ab"), 3105u);
    EXPECT_EQ(ArchiveIndex::HashName("AB"), 3105u);
    EXPECT_EQ(ArchiveIndex::HashName(""), 0u);
    // A byte over 127 counts as a negative char: 0xE9 adds -23.
    EXPECT_EQ(ArchiveIndex::HashName("a\xE9"), 97u * 31u - 23u);
    // 0xE9 is 233, or 233 - 256 = -23 as a signed char, and wraps to 0xFFFFFFE9 in the unsigned
    // result. Reading it as unsigned would give 233 and another place in the hashed table.
    EXPECT_EQ(ArchiveIndex::HashName("\xE9"), u32(-23));
}

TEST(Archive, BarePathsReadMembersOfTheFolderArchive) {
    Mounts mounts("ark_bare");
    for (int method = 0; method <= 2; ++method) {
        SCOPED_TRACE(method);
        ArkPack::Options options;
        options.memberMethod = method;
        mounts.PutArchive("tracks/a.ark", {{"b.spline", Bytes("spline of a")}, {"c.txt", Bytes("")}}, options);
        mounts.UseArchives();
        ASSERT_TRUE(FileSystem::ArchivesInUse());
        EXPECT_EQ(Read("tracks/a/b.spline"), "spline of a");
        EXPECT_EQ(Read("tracks\\a\\B.SPLINE"), "spline of a") << "separators and case";
        EXPECT_EQ(Read("tracks/a/c.txt"), "");
        // The next round writes a.ark again with another packing. Dropping the kept index makes
        // that round read the offsets of the new file.
        Archive::SetKeepIndex(1);
    }
}

TEST(Archive, MembersReadInAnyOrderForEveryPacking) {
    Mounts mounts("ark_order");
    mounts.UseArchives();
    const auto members = ThreeMembers();
    for (u32 index = 0; index <= 2; ++index) {
        // Three index methods times four member settings make twelve archives, all written under
        // the same name.
        for (int method = -1; method <= 2; ++method) {
            SCOPED_TRACE(testing::Message() << "index " << index << " members " << method);
            ArkPack::Options options;
            options.indexMethod = index;
            options.memberMethod = method;
            mounts.PutArchive("set.ark", members, options);
            Archive::SetKeepIndex(1);
            // Backwards and forwards through the archive, one task reused.
            FileReader reader;
            // This order opens each member twice and moves both forward and backward between
            // neighbours and across the whole archive. The reader is closed after each member but
            // not rebuilt, so state left over from the previous member would show up here.
            for (int i : {2, 0, 1, 0, 2, 1}) {
                const std::string path = "set/" + members[size_t(i)].name;
                ASSERT_TRUE(reader.Open(path.c_str())) << path;
                EXPECT_EQ(reader.Stream()->Size(), members[size_t(i)].data.size());
                // The comparison sits inside EXPECT_TRUE, so a mismatch prints the path and not up
                // to 168,890 bytes of text.
                EXPECT_TRUE(ReadRest(reader.Stream(), 1000) == ArchiveTest::Text(members[size_t(i)].data)) << path;
                EXPECT_TRUE(reader.Close());
            }
            EXPECT_EQ(Archive::LoadedCount(), 1u) << "the index stays loaded";
            EXPECT_EQ(Archive::OpenMembers(), 0u);
        }
    }
}

TEST(Archive, TheAutomaticMethodStoresWhatPackingBarelyShrinks) {
    std::mt19937 random(5);
    std::vector<u8> noise(20000), mostlyNoise(20000);
    for (u8& b : noise) b = u8(random());
    // One byte in ten a zero: packing saves a little, not a fifth.
    for (size_t i = 0; i < mostlyNoise.size(); ++i) mostlyNoise[i] = i % 10 == 0 ? 0 : u8(random());
    const struct {
        const char* name;
        std::vector<u8> data;
        bool stored;
    } cases[] = {
        {"empty", {}, true},
        {"text", Bytes(Numbers(0, 3000)), false},
        {"noise", noise, true},
        {"mostly noise", mostlyNoise, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u8> block;
        const u32 method = ArkPack::PackAuto(c.data.data(), c.data.size(), &block);
        EXPECT_EQ(method == 0, c.stored) << method;
        // Method 0 must leave the block a plain copy of the input. Otherwise the packed block has
        // to save at least one part in kStoreBelowSaving. With a fifth, the 13,890 bytes of "text"
        // must shrink to 11,112 or fewer, since 13,890 / 5 = 2,778.
        if (method == 0) {
            EXPECT_TRUE(block == c.data);
        } else {
            EXPECT_LE(block.size(), c.data.size() - c.data.size() / ArkPack::kStoreBelowSaving);
        }
    }
}

TEST(Archive, TwoMembersOpenAtOnceKeepTheirOwnPositions) {
    Mounts mounts("ark_two");
    mounts.UseArchives();
    const auto members = ThreeMembers();
    for (u32 index : {0u, 1u}) {
        for (int method = 0; method <= 2; ++method) {
            SCOPED_TRACE(testing::Message() << "index " << index << " members " << method);
            ArkPack::Options options;
            options.indexMethod = index;
            options.memberMethod = method;
            mounts.PutArchive("set.ark", members, options);
            Archive::SetKeepIndex(1);
            FileReader a("set/a.txt");
            FileReader b("set/b.bin");
            ASSERT_TRUE(a.IsOpen());
            ASSERT_TRUE(b.IsOpen());
            EXPECT_EQ(Archive::OpenMembers(), 2u);
            const std::string wantA = ArchiveTest::Text(members[0].data);
            const std::string wantB = ArchiveTest::Text(members[1].data);
            std::string gotA, gotB;
            char buffer[3001];
            while (gotA.size() < wantA.size() || gotB.size() < wantB.size()) {
                // The unequal steps keep the two positions from moving in parallel. Size() gives
                // the bytes left, so n falls to 0 for a member that is finished: a.txt ends in
                // round 57 (168,890 / 3,001) and b.bin in round 98 (120,000 / 1,237). Both can
                // share the buffer because append copies it before the next read.
                for (auto [reader, got, step] : {std::tuple{&a, &gotA, 3001u}, std::tuple{&b, &gotB, 1237u}}) {
                    const u32 n = u32(std::min<u64>(step, reader->Stream()->Size()));
                    got->append(buffer, reader->Stream()->Read(buffer, n));
                }
            }
            EXPECT_TRUE(gotA == wantA);
            EXPECT_TRUE(gotB == wantB);
        }
    }
    EXPECT_EQ(Archive::OpenMembers(), 0u);
}

TEST(Archive, AnotherArchiveWhileMembersAreOpenGetsAStreamOfItsOwn) {
    Mounts mounts("ark_second");
    mounts.UseArchives();
    mounts.PutArchive("one.ark", {{"x", Bytes(Numbers(0, 20000))}});
    mounts.PutArchive("two.ark", {{"y", Bytes(Numbers(1, 20000))}});
    {
        FileReader x("one/x");
        ASSERT_TRUE(x.IsOpen());
        char head[10];
        ASSERT_EQ(x.Stream()->Read(head, 10), 10u);
        {
            // The open member x still needs one.ark, so two.ark is loaded beside it instead of
            // replacing it, and the count rises to 2.
            FileReader y("two/y");
            ASSERT_TRUE(y.IsOpen());
            EXPECT_EQ(Archive::LoadedCount(), 2u);
            EXPECT_TRUE(ReadRest(y.Stream()) == Numbers(1, 20000));
        }
        // The second archive went with its member; the first reads on.
        EXPECT_EQ(Archive::LoadedCount(), 1u);
        EXPECT_TRUE(std::string(head, 10) + ReadRest(x.Stream()) == Numbers(0, 20000));
        // Let go while read from: freed with its last member.
        Archive::SetKeepIndex(1);
        // The count stays at 1 because x still reads from the archive, while the empty name shows
        // that it is no longer the current one. Closing x at the end of this block then frees it.
        EXPECT_EQ(Archive::LoadedCount(), 1u);
        EXPECT_STREQ(Archive::LoadedName(), "");
    }
    EXPECT_EQ(Archive::LoadedCount(), 0u);
    // With no member open the main archive is simply replaced.
    EXPECT_EQ(Read("one/x"), Numbers(0, 20000));
    // one.ark is still loaded from the read before, but no member of it is open. Loading two.ark
    // therefore replaces it and the count stays at 1.
    EXPECT_EQ(Read("two/y"), Numbers(1, 20000));
    EXPECT_EQ(Archive::LoadedCount(), 1u);
    EXPECT_STREQ(Archive::LoadedName(), "data(noassert)|two.ark");
}

TEST(Archive, KeepIndexOffFreesTheIndexWithTheLastMember) {
    Mounts mounts("ark_keep");
    mounts.UseArchives();
    mounts.PutArchive("set.ark", ThreeMembers());
    Archive::SetKeepIndex(0);
    EXPECT_FALSE(Archive::KeepIndex());
    EXPECT_EQ(Read("set/c.cfg"), "c = 1\n");
    EXPECT_EQ(Archive::LoadedCount(), 0u);
    Archive::SetKeepIndex(1);
    EXPECT_EQ(Read("set/c.cfg"), "c = 1\n");
    EXPECT_EQ(Archive::LoadedCount(), 1u);
    // The flag already has this value, yet setting it again drops the loaded index. The other
    // tests rely on this between two versions of an archive.
    Archive::SetKeepIndex(1);
    EXPECT_EQ(Archive::LoadedCount(), 0u);
}

TEST(Archive, MembersOnlyInTheNamedTableAreFound) {
    Mounts mounts("ark_named");
    mounts.UseArchives();
    // "a~" and "b_" hash alike (97 * 31 + 126 = 98 * 31 + 95), so both
    // names stay out of the hashed table.
    ASSERT_EQ(ArchiveIndex::HashName("a~.txt"), ArchiveIndex::HashName("b_.txt"));
    mounts.PutArchive("set.ark", {{"a~.txt", Bytes("first")}, {"b_.txt", Bytes("second")}, {"z", Bytes("z")}});
    ArchiveIndex index;
    const std::string bytes = mounts.Get("pcdata/set.ark");
    // The index starts at byte 8, after the method word and the index size word. The bytes are
    // handed over as they lie in the file, so this works only while the default options leave the
    // index unpacked.
    ASSERT_TRUE(index.Relocate(reinterpret_cast<const u8*>(bytes.data()) + 8, u32(bytes.size() - 8), bytes.size()));
    // Just "z" has a hash of its own. The named table lists all three members, so the two
    // colliding names can be found through it alone.
    EXPECT_EQ(index.HashedCount(), 1u);
    EXPECT_EQ(index.NamedCount(), 3u);
    EXPECT_EQ(Read("set/a~.txt"), "first");
    EXPECT_EQ(Read("set/B_.TXT"), "second");
    EXPECT_EQ(Read("set/z"), "z");
}

TEST(Archive, MissingArchivesAndMembersFail) {
    Mounts mounts("ark_missing");
    mounts.UseArchives();
    mounts.PutArchive("set.ark", ThreeMembers());
    struct Case {
        const char* path;
        u32 error;
    };
    // A missing member and a missing archive both give FILE_NOT_FOUND, while a missing folder
    // above the archive gives PATH_NOT_FOUND. The "(noassert)" prefix keeps these expected
    // failures away from the read-error hook.
    const Case cases[] = {
        {"(noassert)|set/nothere.txt", FileError::FILE_NOT_FOUND},
        {"(noassert)|nosuch/a.txt", FileError::FILE_NOT_FOUND},
        {"(noassert)|deep/nosuch/a.txt", FileError::PATH_NOT_FOUND},  // no folder "deep"
        {"(noassert)|a.txt", FileError::FILE_NOT_FOUND},  // no folder, no archive
        {"(noassert)|set/", FileError::FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FileReader reader;
        EXPECT_FALSE(reader.Open(c.path));
        EXPECT_EQ(reader.Error(), c.error);
        EXPECT_EQ(Archive::OpenMembers(), 0u);
    }
    // The archive still serves its members after the failures.
    EXPECT_EQ(Read("set/c.cfg"), "c = 1\n");
}

// Index bytes of a small stored archive, changed one field at a time.
TEST(Archive, ACorruptIndexFailsTheOpen) {
    Mounts mounts("ark_corrupt");
    mounts.UseArchives();
    std::vector<u8> good;
    std::string error;
    ASSERT_TRUE(ArkPack::BuildArchive({{"a", Bytes("aaaa")}, {"b", Bytes("bbbb")}}, ArkPack::Options(), &good, &error));
    // Layout: method, index size, header at 8, hashed table at 24, named
    // table at 56, names at 88 ("a", "b"), data at 92.
    auto patched = [&](std::initializer_list<std::pair<size_t, u32>> fields) {
        // Each case starts from a fresh copy of the good archive, so only the listed fields
        // differ. Values are written low byte first: 100000 (0x186A0) becomes A0 86 01 00.
        std::vector<u8> v = good;
        for (auto [at, value] : fields) {
            for (int i = 0; i < 4; ++i) v[at + size_t(i)] = u8(value >> (8 * i));
        }
        return v;
    };
    struct Case {
        const char* what;
        std::vector<u8> bytes;
    };
    // Offsets inside the index count from byte 8 of the file, so 80 is the "a" at byte 88 and 82
    // the "b" at byte 90. A table entry has 16 bytes, and its last word holds the hash or the name
    // offset. The intact index is 92 - 8 = 84 bytes long, so a size of 83 cuts the zero after "b".
    const std::vector<Case> cases = {
        {"empty file", {}},
        {"unknown index method", patched({{0, 3}})},
        {"index size past the end", patched({{4, 100000}})},
        {"index smaller than its header", patched({{4, 8}})},
        {"hashed table past the index", patched({{8, 50}})},
        {"hashed table offset inside the header", patched({{12, 4}})},
        {"named table past the index", patched({{20, 1000}})},
        {"unknown member method", patched({{56, 9}})},
        {"member data past the end", patched({{60, 5000}})},
        {"member size past the end", patched({{64, 5000}})},
        {"name offset past the index", patched({{68, 900}})},
        {"name without its terminator", patched({{4, 83}})},
        {"hashes out of order", patched({{36, 0xFFFFFFFF}})},
        {"names out of order", patched({{68, 82}, {84, 80}})},
        {"a name twice", patched({{68, 82}})},
        {"packed member shorter than its size word", patched({{56, 1}, {64, 3}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mounts.Put("pcdata/bad.ark", std::string(c.bytes.begin(), c.bytes.end()));
        Archive::SetKeepIndex(1);
        FileReader reader;
        EXPECT_FALSE(reader.Open("(noassert)|bad/a"));
        EXPECT_NE(reader.Error(), FileError::OK);
        // A rejected index must not stay loaded. Otherwise the read of the good bytes after this
        // loop could meet the remains of a damaged one.
        EXPECT_EQ(Archive::LoadedCount(), 0u);
    }
    mounts.Put("pcdata/bad.ark", std::string(good.begin(), good.end()));
    EXPECT_EQ(Read("bad/b"), "bbbb");
}

TEST(Archive, ADecodingFailureIsTheMembersFailure) {
    Mounts mounts("ark_badmember");
    mounts.UseArchives();
    ArkPack::Options options;
    options.memberMethod = 1;
    mounts.PutArchive("set.ark", {{"a", Bytes(Numbers(0, 1000))}}, options);
    // Claim a few more bytes than the data gives: it runs out before.
    std::string bytes = mounts.Get("pcdata/set.ark");
    const size_t data = 4 + 4 + 16 + 16 + 16 + 2;  // method, size, header, two tables, "a"
    // This is the second byte of the little-endian size word, so the claim grows by 256: 3,890
    // (0x0F32) becomes 4,146 (0x1032). Such a size is still plausible, so the open succeeds and
    // the error appears during reading.
    bytes[data + 1] = char(bytes[data + 1] + 1);
    mounts.Put("pcdata/set.ark", bytes);
    {
        FileReader reader;
        ASSERT_TRUE(reader.Open("(noassert)|set/a"));
        char buffer[8192];
        while (reader.Stream()->Read(buffer, sizeof(buffer)) == sizeof(buffer)) {
        }
        EXPECT_EQ(reader.Stream()->Error(), FileError::END_OF_FILE);
    }
    // A size no packed bytes of the member could unpack to is a damaged
    // member, found at once: nobody reserves memory for it.
    bytes[data + 3] = char(0x10);
    // The claimed size is now 0x10001032, about 268 million bytes. The index kept from the first
    // part has to go, so that the rewritten file is opened from the start.
    mounts.Put("pcdata/set.ark", bytes);
    Archive::FreeIndex();
    FileReader reader;
    EXPECT_FALSE(reader.Open("(noassert)|set/a"));
    EXPECT_EQ(reader.Stream()->Error(), FileError::BAD_CHECKSUM);
    // Whatever AddRef reports, it must not be a failed allocation, and no entry for the member may
    // remain in the cache.
    EXPECT_NE(FileCache::AddRef("(noassert)|set/a"), FileError::OUT_OF_MEMORY);
    EXPECT_EQ(FileCache::Count(), 0u);
}

TEST(Archive, AMemberOpenedWithoutATaskDecodesItself) {
    Mounts mounts("ark_notask");
    mounts.UseArchives();
    for (int method = 0; method <= 2; ++method) {
        ArkPack::Options options;
        options.memberMethod = method;
        mounts.PutArchive("set.ark", ThreeMembers(), options);
        Archive::SetKeepIndex(1);
        // OpenRead hands out a bare member stream with no task around it, so no separate decoder
        // can be placed above it. The test owns the stream and deletes it after closing.
        Stream* member = static_cast<Stream*>(Archive::Driver().OpenRead(nullptr));
        ASSERT_TRUE(member->Open("set/b.bin"));
        EXPECT_TRUE(ReadRest(member, 999) == Numbers(50000, 20000));
        // The stream stands at its end, so this seek goes backward, for the packed methods too.
        // The text starts with "50000,", so offset 4 is a '0'.
        ASSERT_TRUE(member->Seek(4, false));
        EXPECT_EQ(member->ReadU8(), u8('0'));
        EXPECT_TRUE(member->Close());
        EXPECT_EQ(Archive::OpenMembers(), 0u);
        delete member;
    }
}

TEST(Archive, TheSampleDataBikeArchiveServesBarePaths) {
    // The generator packs every data folder beside the game binary.
    Archive::ProvideDriver();
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
    FileSystem::Start();
    EXPECT_TRUE(FileSystem::ArchivesInUse());
    // The "data|" prefix reads the loose file past the archives, which gives an expected text that
    // does not depend on them.
    const std::string loose = Read("data|bikes_2002/readme.txt");
    EXPECT_FALSE(loose.empty());
    EXPECT_EQ(Read("bikes_2002/readme.txt"), loose);
    // This test points the process-wide file system at the binary folder without a Mounts object,
    // so it has to undo the index, the mounts and the program folder itself.
    Archive::SetKeepIndex(1);
    FileSystem::ClearMounts();
    FileSystem::SetProgramFolder(nullptr);
}

}  // namespace

namespace {

TEST(Archive, ATaskReadsThroughTheDecoderAndGetsTheMemberBackOnClose) {
    Mounts mounts("ark_slot");
    mounts.UseArchives();
    ArkPack::Options options;
    options.memberMethod = 2;
    mounts.PutArchive("set.ark", ThreeMembers(), options);
    FileReader reader;
    ASSERT_TRUE(reader.Open("set/c.cfg"));
    // After the open, the task's slot holds the decoder, with the archive member as its child.
    // Close puts the member back, which is why Object() is asked again below instead of using this
    // pointer.
    FileObject* decoder = reader.Object();
    EXPECT_NE(decoder->Driver(), &Archive::Driver()) << "the decoder holds the slot";
    EXPECT_EQ(decoder->Child()->Driver(), &Archive::Driver());
    EXPECT_EQ(ReadRest(reader.Stream()), "c = 1\n");
    EXPECT_TRUE(reader.Close());
    EXPECT_EQ(reader.Object()->Driver(), &Archive::Driver()) << "the member is back";
    EXPECT_EQ(Archive::OpenMembers(), 0u);
}

}  // namespace

namespace {

// Damaged archives of every packing: any byte changed, opening and reading
// each member either works or fails cleanly (the sanitizer build watches).
TEST(Archive, DamagedArchivesNeverReadOutOfBounds) {
    Mounts mounts("ark_damaged");
    mounts.UseArchives();
    // The fixed seed makes each run damage the same bytes, so a failing round can be repeated.
    std::mt19937 random(123);
    const std::vector<ArkPack::Member> members = {
        {"a.txt", Bytes(Numbers(0, 300))}, {"b.bin", Bytes(std::string(700, 'b'))}, {"c", Bytes("c")}};
    for (u32 index = 0; index <= 2; ++index) {
        ArkPack::Options options;
        options.indexMethod = index;
        std::vector<u8> good;
        std::string error;
        ASSERT_TRUE(ArkPack::BuildArchive(members, options, &good, &error));
        for (int round = 0; round < 150; ++round) {
            std::string bad(good.begin(), good.end());
            // One, two or three bytes are overwritten, depending on the round. A byte may happen
            // to get its old value, and damage may miss the member being read, so no particular
            // result is expected from the opens and reads.
            for (int k = 0; k < 1 + round % 3; ++k) bad[random() % bad.size()] = char(random());
            mounts.Put("pcdata/set.ark", bad);
            Archive::SetKeepIndex(1);
            for (const auto& m : members) {
                FileReader reader;
                if (!reader.Open(("(noassert)|set/" + m.name).c_str())) continue;
                char buffer[4096];
                // A damaged size word can claim far more than the few hundred bytes packed here.
                // The limit of 64 reads stops at 256 KiB, so such a member cannot hold up the
                // test.
                for (int step = 0; step < 64; ++step) {
                    if (reader.Stream()->Read(buffer, sizeof(buffer)) != sizeof(buffer)) break;
                }
            }
        }
    }
}

}  // namespace

namespace {

// The hook is a plain function without arguments, so its count has to live outside the test, which
// resets it before use.
int g_hookCalls = 0;
void CountingHook() { ++g_hookCalls; }

// "noassert" on the member's path covers the archive, the member and its
// decoder; without it a failure reaches the read-error hook.
TEST(Archive, NoassertOnTheMemberPathCoversEveryFailure) {
    Mounts mounts("ark_hook");
    mounts.UseArchives();
    ArkPack::Options options;
    options.memberMethod = 1;
    mounts.PutArchive("set.ark", {{"a", Bytes(Numbers(0, 1000))}}, options);
    std::string bytes = mounts.Get("pcdata/set.ark");
    bytes[4 + 4 + 16 + 16 + 16 + 2 + 1] += 1;  // the member claims more bytes than it holds
    mounts.Put("pcdata/set.ark", bytes);
    // The hook is global to the program. It is saved here and put back after the inner block, when
    // the reader is already destroyed, so that later tests do not count into this one.
    App::ReadErrorHook saved = App::readErrorHook;
    App::readErrorHook = CountingHook;
    g_hookCalls = 0;
    {
        FileReader reader;
        // The three opens fail at different depths: the archive is missing, the member is missing,
        // and the member opens but its decoder runs out of data. The hook count must still be 0
        // after all three.
        EXPECT_FALSE(reader.Open("(noassert)|nosuch/a"));
        EXPECT_FALSE(reader.Open("(noassert)|set/b"));
        ASSERT_TRUE(reader.Open("(noassert)|set/a"));
        char buffer[8192];
        while (reader.Stream()->Read(buffer, sizeof(buffer)) == sizeof(buffer)) {
        }
        EXPECT_EQ(reader.Stream()->Error(), FileError::END_OF_FILE);
        EXPECT_EQ(g_hookCalls, 0);
        EXPECT_FALSE(reader.Open("set/b"));
        // The missing member now fails without the prefix. The test asks for at least one call and
        // leaves open how many layers report the same failure.
        EXPECT_GE(g_hookCalls, 1);
    }
    App::readErrorHook = saved;
}

}  // namespace
