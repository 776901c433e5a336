#include "core/files/file_text.h"

#include <cstdio>

#include "core/files/file_error.h"
#include "core/files/file_path.h"
#include "core/files/file_system.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/files/stream_write.h"

namespace FileText {

bool ReadAll(const char* path, std::string* out) {
    out->clear();
    FileReader reader;
    if (!reader.Open(path)) return false;
    Stream* stream = reader.Stream();
    const u64 size = stream->Size();
    if (size > 0xFFFFFFFFu) return false;
    out->resize(size_t(size));
    // The size is known: never ask past the end, which is an error.
    if (size != 0 && stream->Read(out->data(), u32(size)) != u32(size)) {
        out->clear();
        return false;
    }
    return true;
}

// Written to a temporary file next to the target and renamed over it, so a
// full disk or a crash never loses the old file.
bool WriteReplacing(const char* path, const std::string& text) {
    const std::string temp = std::string(path) + ".tmp";
    bool ok;
    {
        FileWriter writer;
        ok = writer.Open(temp.c_str());
        if (ok) ok = writer.Stream()->Write(text.data(), static_cast<u32>(text.size()));
        ok = writer.Close() && ok;
    }
    if (ok) ok = FileSystem::Rename(temp.c_str(), path) == FileError::OK;
    if (!ok) {
        RemoveTask remove;
        char quiet[FilePath::kPathSize + 16];
        // The temporary file may not exist at all: no error from its removal.
        const size_t mount = FilePath::MountNameLength(temp.c_str());
        const char* rest = FilePath::Split(temp.c_str(), nullptr, nullptr, 0);
        std::snprintf(quiet, sizeof quiet, "%.*s(noassert)|%s", static_cast<int>(mount), temp.c_str(), rest);
        remove.Run(quiet);
    }
    return ok;
}

}  // namespace FileText
