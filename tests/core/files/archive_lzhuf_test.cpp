// The adaptive-Huffman method: our encoder and decoder against each other
// and, both ways, against the reference coder in lzhuf_reference.py.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/files/file_error.h"
#include "core/files/lzhuf_tree.h"
#include "tests/core/files/archive_fixture.h"
#include "tools/ark_pack/lz_encode.h"

namespace {

using ArchiveTest::Mounts;

struct Sample {
    const char* name;
    std::string bytes;
};

std::vector<Sample> Corpus() {
    std::mt19937 random(8);
    // Literals past the root count of 0x8000: the tree is halved on the way.
    std::string noise(34000, '\0');
    for (char& c : noise) c = char(random());
    std::string text;
    for (int i = 0; i < 1200; ++i) {
        text += "The rider leans into bend " + std::to_string(i % 37) + " at " + std::to_string(i * 7 % 211) +
                " mph.\n";
    }
    std::string runs = std::string(20000, 'a') + std::string(15000, '\0') + std::string(5000, 'b');
    std::string mixed;
    for (int i = 0; i < 10000; ++i) mixed += char(random() % 4 == 0 ? random() : 'a' + i % 7);
    return {{"empty", ""}, {"one", "x"}, {"noise", noise}, {"text", text}, {"runs", runs}, {"mixed", mixed}};
}

std::string Unpack(Mounts& mounts, const std::string& block) {
    mounts.Put("pcdata/b.lzh", block);
    FileReader reader;
    if (!reader.Open("lzhuf(noassert)|data(noassert)|b.lzh")) return "<open failed>";
    return ArchiveTest::ReadRest(reader.Stream(), 777);  // odd steps: stops mid-match
}

TEST(ArchiveLzhuf, RoundTripsOurCorpus) {
    Mounts mounts("lzhuf_round");
    for (const Sample& s : Corpus()) {
        SCOPED_TRACE(s.name);
        const std::vector<u8> packed = ArkPack::PackLzhuf(reinterpret_cast<const u8*>(s.bytes.data()), s.bytes.size());
        EXPECT_EQ(Unpack(mounts, ArchiveTest::Text(packed)), s.bytes);
    }
}

TEST(ArchiveLzhuf, PositionCodeIsAPrefixCodeOverTheFirstByte) {
    for (u32 upper = 0; upper < 64; ++upper) {
        const u32 length = Lzhuf::PositionCodeLength(upper);
        ASSERT_GE(length, 3u);
        ASSERT_LE(length, 8u);
        // Every byte that starts with the code decodes to upper.
        for (u32 low = 0; low < (1u << (8 - length)); ++low) {
            const u32 first = Lzhuf::PositionCode(upper) | low;
            EXPECT_EQ(Lzhuf::PositionUpper(first), upper);
            EXPECT_EQ(Lzhuf::PositionLength(first), length);
        }
    }
    EXPECT_EQ(Lzhuf::PositionCode(0), 0x00u);
    EXPECT_EQ(Lzhuf::PositionCode(63), 0xFFu);
}

// Cut anywhere in the last bytes (where the decoder reads a bit at a time),
// the data fails with END_OF_FILE and what came before is right.
TEST(ArchiveLzhuf, TruncatedDataFails) {
    Mounts mounts("lzhuf_short");
    std::mt19937 random(3);
    std::string text(5000, 'q');
    for (size_t i = 0; i < text.size(); i += 7) text[i] = char('a' + random() % 26);
    const std::string whole =
        ArchiveTest::Text(ArkPack::PackLzhuf(reinterpret_cast<const u8*>(text.data()), text.size()));
    for (size_t cut = 1; cut <= 12; ++cut) {
        SCOPED_TRACE(cut);
        mounts.Put("pcdata/b.lzh", whole.substr(0, whole.size() - cut));
        FileReader reader;
        ASSERT_TRUE(reader.Open("lzhuf(noassert)|data(noassert)|b.lzh"));
        std::string out;
        char c = 0;
        while (reader.Stream()->Read(&c, 1) == 1) out += c;
        EXPECT_LT(out.size(), text.size());
        EXPECT_EQ(out, text.substr(0, out.size()));
        EXPECT_EQ(reader.Stream()->Error(), FileError::END_OF_FILE);
    }
}

// The reference coder runs in python3 on files in the temporary folder: one
// run for every job (the interpreter's start costs more than a small job).
bool RunReference(const std::string& jobs) {
    const std::string command =
        std::string("python3 '") + VELKOR_SOURCE_DIR + "/tests/core/files/lzhuf_reference.py'" + jobs;
    return std::system(command.c_str()) == 0;
}

std::string Job(const char* verb, const std::filesystem::path& in, const std::filesystem::path& out) {
    return std::string(" ") + verb + " '" + in.string() + "' '" + out.string() + "'";
}

TEST(ArchiveLzhuf, AgreesWithTheReferenceCoderBothWays) {
    Mounts mounts("lzhuf_reference");
    const std::filesystem::path folder = mounts.Data();
    const std::vector<Sample> corpus = Corpus();
    // Ours packs and the reference unpacks; the reference packs the plain bytes.
    std::string jobs;
    for (const Sample& s : corpus) {
        const std::string name = s.name;
        mounts.Put("pcdata/" + name + ".plain", s.bytes);
        const std::vector<u8> ours = ArkPack::PackLzhuf(reinterpret_cast<const u8*>(s.bytes.data()), s.bytes.size());
        mounts.Put("pcdata/" + name + ".ours.lzh", ArchiveTest::Text(ours));
        jobs += Job("decode", folder / (name + ".ours.lzh"), folder / (name + ".ours.out"));
        jobs += Job("encode", folder / (name + ".plain"), folder / (name + ".theirs.lzh"));
    }
    ASSERT_TRUE(RunReference(jobs));
    for (const Sample& s : corpus) {
        SCOPED_TRACE(s.name);
        const std::string name = s.name;
        EXPECT_TRUE(mounts.Get("pcdata/" + name + ".ours.out") == s.bytes);
        // Ours unpacks what the reference packed.
        EXPECT_TRUE(Unpack(mounts, mounts.Get("pcdata/" + name + ".theirs.lzh")) == s.bytes);
    }
}

}  // namespace
