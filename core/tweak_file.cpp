// Applying settings lines, reading them from text and files, and writing the
// variables back out.
#include "core/tweak_file.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/tweak_var.h"

namespace Tweak {
namespace {

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The only file access of the settings code: whole files in, whole files out.
bool ReadWholeFile(const char* path, std::string* text) {
    const std::string real = ResolvePath(path);
    if (real.empty()) return false;
    std::FILE* file = std::fopen(real.c_str(), "rb");
    if (!file) return false;
    text->clear();
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text->append(chunk, got);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    // After a failure text may hold part of the file.
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

// Written to a temporary file next to the target and renamed over it, so a
// full disk or a crash never loses the old file.
bool WriteWholeFile(const char* path, const std::string& text) {
    const std::string real = ResolvePath(path);
    if (real.empty()) return false;
    const std::string temp = real + ".tmp";
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The calls stand left of && so that they run even after a short write: the file must be
    // closed in every case, and buffered data may fail only here.
    ok = (std::fflush(file) == 0) && ok;
    ok = (std::fclose(file) == 0) && ok;
    if (ok) ok = std::rename(temp.c_str(), real.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

std::string ProgramFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return ".";
    return exe.parent_path().string();
}

}  // namespace

size_t MemorySource::Read(char* dst, size_t max) {
    size_t n = m_length - m_offset;
    if (n > max) n = max;
    if (n > 0) std::memcpy(dst, m_text + m_offset, n);
    m_offset += n;
    return n;
}

std::string ResolvePath(const char* path) {
    if (!path) return {};
    const char* bar = std::strchr(path, '|');
    if (!bar) return path;
    // The mount name ends at the bar or at its "(qualifiers)".
    size_t mountLength = static_cast<size_t>(bar - path);
    // For "exe(ro)|a/b.txt" the bar is at 7 and the bracket at 3, so the mount is "exe" and the
    // result is the program's folder plus "/a/b.txt".
    if (const char* open = static_cast<const char*>(std::memchr(path, '(', mountLength))) {
        mountLength = static_cast<size_t>(open - path);
    }
    const std::string mount(path, mountLength);
    if (mount == "exe") return ProgramFolder() + "/" + (bar + 1);
    if (mount == "stdio") return bar + 1;
    return {};
}

void ApplyLine(char* line, bool modified, bool lock) {
    if (!line) return;
    char* p = line;
    while (*p != '\0' && *p != '=') {
        // A blank before the "=" becomes a terminator, so the name ends at the first one:
        // "run/speed = 2" looks up "run/speed". A line that starts with a blank has an empty name
        // and is ignored.
        if (IsBlank(*p)) *p = '\0';
        ++p;
    }
    if (*p != '=') return;
    *p++ = '\0';
    while (IsBlank(*p)) ++p;

    TweakVar* var = TweakRegistry::Find(line);
    if (!var) return;
    var->SetFromText(p, modified);
    // Locking comes after the set, because SetFromText ignores a locked variable; this value still
    // lands and later texts do not.
    if (lock) var->Lock();
}

void ApplyLine(const char* line, bool modified, bool lock) {
    if (!line) return;
    std::string copy(line);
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
            if (chunkPos == chunkLength) {
                chunkLength = source.Read(chunk, sizeof chunk);
                chunkPos = 0;
                // The source ended inside a line; what was collected is still applied, so the last
                // line needs no line end.
                if (chunkLength == 0) break;
            }
            const char c = chunk[chunkPos++];
            // With "\r\n" the "\n" ends a second, empty line, which ApplyLine drops for lack of an
            // "=".
            if (c == '\r' || c == '\n') break;
            line[length++] = c;
        }
        line[length] = '\0';
        // A "#" cuts off a comment, but "#!" stays, because SetFromText looks for it as the start
        // of a blend clause.
        if (char* hash = std::strchr(line, '#'); hash && hash[1] != '!') *hash = '\0';
        ApplyLine(line, modified, false);
        // Refilling here lets the loop condition tell whether another line follows when this one
        // ended exactly at the end of the chunk.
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
    std::string text;
    // The whole file is read before the first line is applied, so a failed read changes no
    // variable.
    if (!ReadWholeFile(path, &text)) return false;
    LoadText(text.data(), text.size(), modified);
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
        size_t length = static_cast<size_t>(n);
        // snprintf returns the length the full text would need. With a 100-byte line, 99
        // characters stay and the one at index 98 becomes the line end.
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
    return WriteWholeFile(path, SaveText(all));
}

}  // namespace Tweak
