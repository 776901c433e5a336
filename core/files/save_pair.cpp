#include "core/files/save_pair.h"

#include <cstring>

#include "core/files/file_error.h"
#include "core/files/file_path.h"
#include "core/files/file_system.h"
#include "core/files/file_task.h"
#include "core/files/fnv_hash.h"
#include "core/files/stream.h"
#include "core/files/stream_write.h"

namespace SavePair {

namespace {

constexpr const char* kChecksumMount = "checksum(noassert)|";
constexpr const char* kTempSuffix = ".tmp";
constexpr const char* kDataSuffix = "_";
constexpr const char* kAsideSuffix = "_.prev";
constexpr char kMarkMagic[4] = {'P', 'A', 'I', 'R'};
constexpr u32 kPartHead = 6;  // version and size
constexpr u32 kMarkSize = 12;


void Remove(const std::string& path) {
    RemoveTask remove;
    remove.Run(Quiet(path).c_str());
}

// The steps of a write each give the file system's error code of what
// failed (FileError::OK when all went well).
u32 Rename(const std::string& from, const std::string& to) {
    return FileSystem::Rename(from.c_str(), to.c_str());
}

// Writes one file of a save: version, size, the bytes and, when tag is not
// null, the pair mark. OK when every byte went out and the file closed
// cleanly.
u32 WritePart(const std::string& path, u16 version, const void* bytes, u32 size, const u64* tag) {
    FileWriter writer;
    bool ok = writer.Open(path.c_str());
    if (ok) {
        WriteStream* s = writer.Stream();
        ok = s->WriteU16(version) && s->WriteU32(size) && s->Write(bytes, size);
        if (ok && tag) {
            ok = s->Write(kMarkMagic, sizeof kMarkMagic) && s->WriteU32(u32(*tag)) && s->WriteU32(u32(*tag >> 32));
        }
    }
    const bool closed = writer.Close();
    if (ok && closed) return FileError::OK;
    const u32 error = writer.Error();
    return error != FileError::OK ? error : FileError::UNKNOWN_ERROR;
}

// What a data file says of the header it belongs to.
struct Mark {
    bool present = false;  // false: the earlier layout, no mark
    u64 tag = 0;
};

// Reads a data file's "version, size", its bytes into out when out is not
// null (else skips them) and its mark. False when the version or size is
// not the expected one (any when version is null), or the file does not
// end right after the data or its mark.
bool ReadDataPart(Stream* s, const u16* version, const u32* size, std::vector<u8>* out, Mark* mark) {
    if (s->Size() < kPartHead) return false;
    const u16 fileVersion = s->ReadU16();
    const u32 fileSize = s->ReadU32();
    if ((version && fileVersion != *version) || (size && fileSize != *size)) return false;
    const u64 rest = s->Size();
    mark->present = rest == u64(fileSize) + kMarkSize;
    if (rest != fileSize && !mark->present) return false;
    if (out) {
        out->resize(fileSize);
        if (fileSize != 0 && s->Read(out->data(), fileSize) != fileSize) return false;
    } else if (!s->Seek(i64(kPartHead) + fileSize, false)) {
        return false;
    }
    if (!mark->present) return true;
    char magic[sizeof kMarkMagic];
    if (s->Read(magic, sizeof magic) != sizeof magic || std::memcmp(magic, kMarkMagic, sizeof magic) != 0) return false;
    const u64 low = s->ReadU32();
    const u64 high = s->ReadU32();
    mark->tag = low | high << 32;
    return s->Error() == FileError::OK;
}

// The tag of the header file now at name; false when there is none that
// reads whole.
bool CurrentHeaderTag(const std::string& name, u64* tag) {
    FileReader reader;
    if (!reader.Open((kChecksumMount + Quiet(name)).c_str())) return false;
    Stream* s = reader.Stream();
    const u64 size = s->Size();
    if (size > 0xFFFFFFFFu) return false;
    std::vector<u8> payload(size_t(size), 0);
    if (size != 0 && s->Read(payload.data(), u32(size)) != size) return false;
    *tag = FnvHash::Of(payload.data(), payload.size());
    return true;
}

// True when the data file now at dataName belongs to the header now at name:
// its mark names that header, or it has no mark (the earlier layout).
bool DataBelongsToHeader(const std::string& name, const std::string& dataName) {
    u64 headerTag = 0;
    if (!CurrentHeaderTag(name, &headerTag)) return false;
    FileReader reader;
    if (!reader.Open(Quiet(dataName).c_str())) return false;
    Mark mark;
    if (!ReadDataPart(reader.Stream(), nullptr, nullptr, nullptr, &mark)) return false;
    return !mark.present || mark.tag == headerTag;
}

}  // namespace

std::string Quiet(const std::string& path) {
    const size_t mount = FilePath::MountNameLength(path.c_str());
    const char* rest = FilePath::Split(path.c_str(), nullptr, nullptr, 0);
    return path.substr(0, mount) + "(noassert)|" + rest;
}

u64 HeaderTag(u16 version, const void* header, u32 size) {
    const u8 head[kPartHead] = {u8(version), u8(version >> 8), u8(size), u8(size >> 8), u8(size >> 16), u8(size >> 24)};
    return FnvHash::Add(FnvHash::Of(head, sizeof head), header, header ? size : 0);
}

bool Write(const std::string& name, const void* header, u32 headerSize, const void* data, u32 dataSize, u16 version,
           u32* error) {
    const std::string headerTemp = name + kTempSuffix;
    const std::string dataName = name + kDataSuffix;
    const std::string dataTemp = dataName + kTempSuffix;
    const std::string aside = name + kAsideSuffix;

    u32 failed = WritePart(kChecksumMount + headerTemp, version, header, headerSize, nullptr);
    if (data) {
        const u64 tag = HeaderTag(version, header, headerSize);
        if (failed == FileError::OK) failed = WritePart(dataTemp, version, data, dataSize, &tag);
        // Until the new header takes its name, the old save is the current
        // header and this file. A data file that is not the current header's
        // (left by a write that stopped) is simply replaced.
        if (failed == FileError::OK && DataBelongsToHeader(name, dataName)) failed = Rename(dataName, aside);
        if (failed == FileError::OK) failed = Rename(dataTemp, dataName);
    }
    if (failed == FileError::OK) failed = Rename(headerTemp, name);
    if (error) *error = failed;
    if (failed != FileError::OK) {
        Remove(headerTemp);
        if (data) Remove(dataTemp);
        return false;
    }
    if (data) Remove(aside);
    return true;
}

bool ReadHeader(Stream* s, u16 version, u32 size, std::vector<u8>* out) {
    if (s->Size() < kPartHead) return false;
    if (s->ReadU16() != version) return false;
    if (s->ReadU32() != size) return false;
    if (s->Size() != size) return false;
    out->resize(size);
    return size == 0 || s->Read(out->data(), size) == size;
}

bool ReadData(const std::string& name, u16 version, u32 size, u64 headerTag, std::vector<u8>* out) {
    // The data file is opened with the caller's own qualifiers; the one put
    // aside is seldom there, so quietly.
    for (const std::string& path : {name + kDataSuffix, Quiet(name + kAsideSuffix)}) {
        FileReader reader;
        if (!reader.Open(path.c_str())) continue;
        Mark mark;
        if (!ReadDataPart(reader.Stream(), &version, &size, out, &mark)) continue;
        if (!mark.present || mark.tag == headerTag) return true;
    }
    out->clear();
    return false;
}

void RemoveAll(const std::string& name) {
    Remove(name);
    Remove(name + kDataSuffix);
    Remove(name + kAsideSuffix);
}

}  // namespace SavePair
