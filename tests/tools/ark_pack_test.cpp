// Our archive packer: which members it accepts, how it chooses each
// member's packing, and what it takes from a folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/files/archive_index.h"
#include "tests/support/temp_mounts.h"
#include "tools/ark_pack/ark_writer.h"

namespace {

// The tests build archives in memory with BuildArchive or from a folder with PackFolder, then read
// them back through ArchiveIndex. Both paths rely on one layout: a 32-bit word that is 0 when the
// index is stored, the index's size, the index from byte 8, then the members.
std::vector<u8> Bytes(const std::string& s) { return std::vector<u8>(s.begin(), s.end()); }

// Little-endian and without a bounds check, so at + 4 must not pass the end: bytes 88 13 00 00
// give 5000.
u32 Load32(const std::vector<u8>& v, size_t at) {
    return u32(v[at]) | (u32(v[at + 1]) << 8) | (u32(v[at + 2]) << 16) | (u32(v[at + 3]) << 24);
}

TEST(ArkPack, RejectsMemberListsTheGameCouldNotRead) {
    struct Case {
        const char* what;
        std::vector<ArkPack::Member> members;
    };
    // The members hold no data, so only their names can cause a refusal; 256 is the first length
    // past the limit.
    const std::vector<Case> cases = {
        {"empty name", {{"", {}}}},
        {"name with a folder", {{"a/b", {}}}},
        {"name with a backslash", {{"a\\b", {}}}},
        {"names differing only in case", {{"Readme.txt", {}}, {"README.TXT", {}}}},
        {"name over 255 bytes", {{std::string(256, 'n'), {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<u8> out;
        std::string error;
        EXPECT_FALSE(ArkPack::BuildArchive(c.members, ArkPack::Options(), &out, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(ArkPack, ChoosesTheSmallestPackingPerMember) {
    // The fixed seed gives the same noise on every run, with no pattern for a packer to use.
    std::mt19937 random(3);
    std::vector<u8> noise(5000);
    for (u8& b : noise) b = u8(random());
    std::string text;
    // Each line is 13 bytes and the text repeats after six lines, so its 5200 bytes must pack to
    // under 1300.
    for (int i = 0; i < 400; ++i) text += "gear " + std::to_string(i % 6) + " ratio\n";
    std::vector<u8> out;
    std::string error;
    ASSERT_TRUE(ArkPack::BuildArchive({{"noise", noise}, {"text", Bytes(text)}, {"tiny", Bytes("ab")}},
                                      ArkPack::Options(), &out, &error));
    // Relocate is handed the bytes from 8 on as they lie, which works only for a stored index.
    EXPECT_EQ(Load32(out, 0), 0u) << "index stored";
    ArchiveIndex index;
    ASSERT_TRUE(index.Relocate(out.data() + 8, Load32(out, 4), out.size()));
    ArchiveEntry e;
    ASSERT_TRUE(index.Find("noise", &e));
    EXPECT_EQ(e.method, 0u);
    EXPECT_EQ(e.size, 5000u);
    ASSERT_TRUE(index.Find("text", &e));
    EXPECT_NE(e.method, 0u);
    EXPECT_LT(e.size, text.size() / 4);
    ASSERT_TRUE(index.Find("tiny", &e));
    EXPECT_EQ(e.method, 0u);
    // Members follow the index in the order given.
    ASSERT_TRUE(index.Find("noise", &e));
    EXPECT_EQ(e.offset, 8u + Load32(out, 4));
}

TEST(ArkPack, PacksTheFilesOfOneFolder) {
    TempMounts temp("ark_pack_folder");
    temp.Put("in/a.txt", "a");
    temp.Put("in/b.bin", "bb");
    temp.Put("in/old.ark", "not a member");
    temp.Put("in/sub/c.txt", "in a sub-folder");
    const std::string out = (temp.Folder() / "in.ark").string();
    std::string error;
    ASSERT_TRUE(ArkPack::PackFolder((temp.Folder() / "in").string(), out, ArkPack::Options(), &error)) << error;
    EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
    const std::string bytes = temp.Get("in.ark");
    ArchiveIndex index;
    const auto* data = reinterpret_cast<const u8*>(bytes.data());
    // Only the low two bytes of the index size are read, enough for an index below 65536 bytes, as
    // one of two short names is.
    ASSERT_TRUE(index.Relocate(data + 8, u32(data[4]) | (u32(data[5]) << 8), bytes.size()));
    ASSERT_EQ(index.NamedCount(), 2u);
    EXPECT_STREQ(index.NameAt(0), "a.txt");
    EXPECT_STREQ(index.NameAt(1), "b.bin");
    // A folder that cannot be listed leaves the old archive alone.
    EXPECT_FALSE(ArkPack::PackFolder((temp.Folder() / "nosuch").string(), out, ArkPack::Options(), &error));
    EXPECT_EQ(temp.Get("in.ark"), bytes);
}

}  // namespace
