// Applying settings lines, reading them from text and files, and writing the
// variables back out.
#include "core/text/str.h"
#include "core/tweak/tweak_file.h"

#include <cstdio>
#include <cstring>

#include "core/files/file_error.h"
#include "core/files/file_path.h"
#include "core/files/file_system.h"
#include "core/files/file_task.h"
#include "core/files/file_text.h"
#include "core/files/stream.h"
#include "core/files/stream_write.h"
#include "core/tweak/tweak_var.h"

namespace Tweak {
namespace {


// A settings file's bytes, read through the file system.
class StreamSource : public TextSource {
public:
    explicit StreamSource(Stream* stream) : m_stream(stream) {}
    // Never asks past the end: reading to the end of a file is no error.
    size_t Read(char* dst, size_t max) override {
        const u64 left = m_stream->Size();
        if (max > left) max = static_cast<size_t>(left);
        if (max > 0xFFFFFFFFu) max = 0xFFFFFFFFu;
        return max ? m_stream->Read(dst, static_cast<u32>(max)) : 0;
    }

private:
    Stream* m_stream;
};


}  // namespace

// Hands out the smaller of max and the bytes left, and moves the offset by the same amount, so the
// offset cannot pass the length and reads after the end keep giving 0. ReadStream relies on that,
// as it may ask again after a 0. A null text was given length 0 by the constructor, so memcpy is
// not reached for it.
size_t MemorySource::Read(char* dst, size_t max) {
    size_t n = m_length - m_offset;
    if (n > max) n = max;
    if (n > 0) std::memcpy(dst, m_text + m_offset, n);
    m_offset += n;
    return n;
}

std::string ResolvePath(const char* path) {
    char real[FilePath::kPathSize];
    if (!FileSystem::RealPath(path, real, sizeof real)) return {};
    return real;
}

// One pass turns each blank before the "=" into a terminator, so "a/b = 5" leaves "a/b" at the
// start and returns "5". Blanks after the value stay. A line without "=" may already have lost its
// blanks when null comes back.
char* SplitLine(char* line) {
    if (!line) return nullptr;
    char* p = line;
    while (*p != '\0' && *p != '=') {
        if (Str::IsBlank(*p)) *p = '\0';
        ++p;
    }
    if (*p != '=') return nullptr;
    *p++ = '\0';
    while (Str::IsBlank(*p)) ++p;
    return p;
}

void ApplyLine(char* line, bool modified, bool lock) {
    char* value = SplitLine(line);
    if (!value) return;
    TweakVar* var = TweakRegistry::Find(line);
    if (!var) return;
    var->SetFromText(value, modified);
    if (lock) var->Lock();
}

void ApplyLine(const char* line, bool modified, bool lock) {
    if (!line) return;
    std::string copy(line);
    // data() gives a char*, which selects the in-place overload; passing the const text would call
    // this function again without end.
    ApplyLine(copy.data(), modified, lock);
}

void ReadStream(TextSource& source, bool modified) {
    char chunk[4096];
    size_t chunkLength = source.Read(chunk, sizeof chunk);
    size_t chunkPos = 0;
    char line[kLineSize];
    while (chunkPos < chunkLength) {
        size_t length = 0;
        while (length < kLineSize - 1) {
            // A line may run across two chunks, so the refill happens in mid-line and the copying
            // goes on. A last line without a line end leaves by the break below and is still
            // applied.
            if (chunkPos == chunkLength) {
                chunkLength = source.Read(chunk, sizeof chunk);
                chunkPos = 0;
                if (chunkLength == 0) break;
            }
            const char c = chunk[chunkPos++];
            // CR LF ends two lines, the second one empty; ApplyLine drops it because it has no
            // "=".
            if (c == '\r' || c == '\n') break;
            line[length++] = c;
        }
        line[length] = '\0';
        if (char* hash = std::strchr(line, '#'); hash && hash[1] != '!') *hash = '\0';
        ApplyLine(line, modified, false);
        // Refilled here too, or a chunk that ends exactly with a line would look like the end of
        // the source to the outer loop.
        if (chunkPos == chunkLength) {
            chunkLength = source.Read(chunk, sizeof chunk);
            chunkPos = 0;
        }
    }
}

void LoadText(const char* text, size_t length, bool modified) {
    MemorySource source(text, length);
    ReadStream(source, modified);
}

bool LoadFile(const char* path, bool modified) {
    if (!path) return false;
    FileReader reader;
    if (!reader.Open(path)) return false;
    StreamSource source(reader.Stream());
    ReadStream(source, modified);
    return true;
}

std::string SaveText(bool all) {
    std::string text;
    char value[TweakVar::kTextSize];
    char line[kWrittenLineSize];
    for (TweakVar* var : TweakRegistry::All()) {
        if (!all && !var->IsModified()) continue;
        var->ToString(value, sizeof value);
        const int n = std::snprintf(line, sizeof line, "%s = %s\n", var->Name(), value);
        if (n < 0) continue;
        // snprintf returns the length the whole text needs, not what it stored. With a 512-byte
        // buffer, anything over 511 is cut to 511 bytes, and the line end replaces the byte at
        // index 510.
        size_t length = static_cast<size_t>(n);
        if (length > sizeof line - 1) {
            // Cut to fit, keeping the line end so the next line stays whole.
            length = sizeof line - 1;
            line[length - 1] = '\n';
        }
        text.append(line, length);
    }
    return text;
}

bool SaveFile(const char* path, bool all) {
    if (!path) return false;
    return FileText::WriteReplacing(path, SaveText(all));
}

}  // namespace Tweak
