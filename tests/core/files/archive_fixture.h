// Helpers for the archive tests: archives written by our packer into a
// temporary data folder, and whole reads through tasks and streams.
#pragma once

#include <string>
#include <vector>

#include "core/files/archive.h"
#include "core/files/archive_decoder.h"
#include "core/files/file_cache.h"
#include "core/files/file_system.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "tests/support/temp_mounts.h"
#include "tools/ark_pack/ark_writer.h"

namespace ArchiveTest {

inline std::vector<u8> Bytes(const std::string& s) { return std::vector<u8>(s.begin(), s.end()); }
inline std::string Text(const std::vector<u8>& v) { return std::string(v.begin(), v.end()); }

// Everything left in the stream, read count bytes at a time.
inline std::string ReadRest(Stream* stream, u32 step = 1u << 20) {
    std::string out;
    std::vector<char> buffer(step);
    for (;;) {
        const u64 left = stream->Size();
        if (left == 0) break;
        const u32 n = u32(left < step ? left : step);
        const u32 got = stream->Read(buffer.data(), n);
        out.append(buffer.data(), got);
        if (got != n) break;
    }
    return out;
}

// A temporary program folder whose file system uses our archive, decoder
// and cache drivers (provided again: another test may have replaced them).
class Mounts : public TempMounts {
public:
    explicit Mounts(const std::string& tag) : TempMounts(tag) {
        Archive::SetKeepIndex(1);
        Archive::ProvideDriver();
        Archive::ProvideDecoderDrivers();
        FileCache::ProvideDriver();
        FileSystem::Start();
    }
    ~Mounts() {
        Archive::SetKeepIndex(1);
        FileCache::FlushAll();
    }

    // Writes an archive below the data folder ("tracks/oval.ark").
    void PutArchive(const std::string& relative, const std::vector<ArkPack::Member>& members,
                    ArkPack::Options options = ArkPack::Options()) const {
        std::vector<u8> bytes;
        std::string error;
        if (!ArkPack::BuildArchive(members, options, &bytes, &error)) throw std::runtime_error(error);
        Put("pcdata/" + relative, std::string(bytes.begin(), bytes.end()));
    }
    // Writes the bike archive and restarts, so bare paths go to the archives.
    void UseArchives() const {
        PutArchive("bikes_2002.ark", {{"readme.txt", Bytes("bikes")}});
        FileSystem::Start();
    }
};

}  // namespace ArchiveTest
