// Fuzz target of the ".ark" archives: any bytes as the archive "fuzz.ark"
// of the data folder. Every member its index names (and a few names it may
// not hold) is opened through the archive mount and read whole: a member is
// no larger than the archive could unpack to, and a re-read after seeking
// back matches the first read. Then (for inputs whose size is a multiple of
// eight) the input, cut into three members, is packed by our packer with the
// methods its first bytes pick, and every member must read back as it went
// in.
//
// Input: the archive's bytes. Build as a libFuzzer target with
// -DVELKOR_FUZZ_ARCHIVE; the tests below replay the corpus
// tests/fuzz/corpus/archive/.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/files/archive.h"
#include "core/files/archive_index.h"
#include "core/files/file_system.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/temp_mounts.h"
#include "tools/ark_pack/ark_writer.h"

namespace ArchiveFuzz {

// A program folder whose paths without a mount read the data archives.
struct Folder {
    TempMounts mounts{"archive_fuzz"};
    Folder() {
        mounts.Put("pcdata/bikes_2002.ark", "");
        FileSystem::Start();
    }
};

u32 Le32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }

// The member names a stored index holds (a packed one is left to the
// fixed names).
std::vector<std::string> IndexNames(const u8* data, size_t size) {
    std::vector<std::string> names = {"a.txt", "b.bin", "c.dat", "missing.txt"};
    if (size < 8 || Le32(data) != 0) return names;
    const u32 indexSize = Le32(data + 4);
    if (indexSize > size - 8) return names;
    ArchiveIndex index;
    if (!index.Relocate(data + 8, indexSize, size)) return names;
    for (u32 i = 0; i < index.NamedCount() && i < 64; ++i) names.push_back(index.NameAt(i));
    return names;
}

struct Outcome {
    int membersRead = 0;
    std::string problem;
};

// Reads every member of the archive "fuzz.ark" named in names.
Outcome ReadMembers(const std::vector<std::string>& names, u64 archiveSize,
                    std::map<std::string, std::vector<u8>>* read = nullptr) {
    Outcome out;
    Archive::FreeIndex();  // the archive changed under its name
    for (const std::string& name : names) {
        const std::string path = "fuzz/" + name;
        FileReader reader;
        if (!reader.Open(path.c_str())) continue;
        Stream* stream = reader.Stream();
        const u64 size = stream->Size();
        if (size > archiveSize * 48) {
            out.problem = name + " claims " + std::to_string(size) + " bytes of a " + std::to_string(archiveSize) +
                          "-byte archive";
            return out;
        }
        std::vector<u8> bytes(static_cast<size_t>(size));
        const u32 got = stream->Read(bytes.data(), u32(size));
        bytes.resize(got);
        if (got > 0 && stream->Seek(0, false)) {
            std::vector<u8> again(got);
            if (stream->Read(again.data(), got) != got || again != bytes) {
                out.problem = name + ": a re-read differs";
                return out;
            }
        }
        if (got == size) {
            ++out.membersRead;
            if (read) (*read)[name] = bytes;
        }
    }
    return out;
}

Outcome Run(Folder& folder, const u8* data, size_t size) {
    folder.mounts.Put("pcdata/fuzz.ark", std::string(reinterpret_cast<const char*>(data), size));
    Outcome out = ReadMembers(IndexNames(data, size), size);
    // Packing costs more than reading: one input in eight is packed too.
    if (!out.problem.empty() || size % 8 != 0) return out;

    // What our packer writes reads back the same.
    std::vector<ArkPack::Member> members = {{"a.txt", {}}, {"B.bin", {}}, {"c.dat", {}}};
    for (size_t i = 0; i < size; ++i) members[i % 3].data.push_back(data[i]);
    ArkPack::Options options;
    options.memberMethod = size > 0 ? int(data[0] % 3) : 0;
    options.indexMethod = size > 1 ? data[1] % 3 : 0;
    std::vector<u8> archive;
    std::string error;
    if (!ArkPack::BuildArchive(members, options, &archive, &error)) {
        out.problem = "our packer refuses three members: " + error;
        return out;
    }
    folder.mounts.Put("pcdata/fuzz.ark", std::string(archive.begin(), archive.end()));
    std::map<std::string, std::vector<u8>> read;
    const Outcome back = ReadMembers({"a.txt", "b.bin", "c.dat"}, archive.size(), &read);
    if (!back.problem.empty()) {
        out.problem = "our own archive: " + back.problem;
    } else if (read["a.txt"] != members[0].data || read["b.bin"] != members[1].data ||
               read["c.dat"] != members[2].data) {
        out.problem = "our own archive reads back other bytes";
    }
    Archive::FreeIndex();
    return out;
}

std::vector<u8> Build(const std::vector<ArkPack::Member>& members, int memberMethod, u32 indexMethod) {
    ArkPack::Options options;
    options.memberMethod = memberMethod;
    options.indexMethod = indexMethod;
    std::vector<u8> out;
    std::string error;
    ArkPack::BuildArchive(members, options, &out, &error);
    return out;
}

std::map<std::string, std::vector<u8>> Seeds() {
    const std::string text = "cards, tracks and texts: the same words again and again and again";
    const std::vector<ArkPack::Member> members = {
        {"a.txt", std::vector<u8>(text.begin(), text.end())},
        {"b.bin", {0, 1, 2, 3, 4, 5, 250, 251, 252}},
        {"c.dat", {}},
    };
    std::vector<u8> damaged = Build(members, 1, 0);
    damaged[8 + 16 + 8 + 3] ^= 0x7F;  // the first hashed entry's size: far past the end
    return {
        {"stored", Build(members, 0, 0)},
        {"lzss_members", Build(members, 1, 0)},
        {"lzhuf_members", Build(members, 2, 0)},
        {"lzss_index", Build(members, -1, 1)},
        {"lzhuf_index", Build(members, -1, 2)},
        {"damaged_entry", damaged},
        {"empty", {}},
    };
}

}  // namespace ArchiveFuzz

#ifdef VELKOR_FUZZ_ARCHIVE
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static ArchiveFuzz::Folder* folder = new ArchiveFuzz::Folder;
    TestSupport::FuzzAbortOn(ArchiveFuzz::Run(*folder, data, size).problem);
    return 0;
}
#endif

namespace {

TEST(ArchiveFuzz, ReplaysTheCorpus) {
    ArchiveFuzz::Folder folder;
    ASSERT_TRUE(FileSystem::ArchivesInUse());
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("archive")) {
        const ArchiveFuzz::Outcome out = ArchiveFuzz::Run(folder, bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        // The whole archives of our packer give all three members.
        if (name != "damaged_entry" && name != "empty" && name.rfind("repro", 0) != 0) {
            EXPECT_GE(out.membersRead, 3) << name;
        }
        ++replayed;
    }
    EXPECT_GE(replayed, 7);
}

TEST(ArchiveFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("archive", ArchiveFuzz::Seeds());
}

}  // namespace
