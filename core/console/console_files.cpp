#include "core/text/str.h"
#include "core/console/console_files.h"

#include <cstdio>
#include <cstring>

#include "core/files/file_path.h"
#include "core/files/file_system.h"
#include "core/files/file_task.h"
#include "core/files/file_text.h"
#include "core/files/stream.h"
#include "core/tweak/tweak_file.h"
#include "platform/files.h"

namespace ConsoleFiles {

namespace {

constexpr size_t kPathSize = 80;
// Settings files and memory reports are small; anything larger is no file
// of theirs, and only its start is read to say what it is.
constexpr u64 kLargestText = 1u << 20;
constexpr u32 kHeadSize = 512;

// "noassert": a failed write is reported to the client, it never ends the game.
std::string ProgramPath(const char* name) { return std::string("exe(noassert)|") + name; }


bool EndsWithNoCase(const char* name, const char* tail) {
    const size_t n = std::strlen(name);
    const size_t t = std::strlen(tail);
    if (t > n) return false;
    for (size_t i = 0; i < t; ++i) {
        if (Str::LowerAscii(name[n - t + i]) != Str::LowerAscii(tail[i])) return false;
    }
    return true;
}

bool StartsWith(const std::string& bytes, const char* magic, size_t length, size_t at = 0) {
    return bytes.size() >= at + length && bytes.compare(at, length, magic, length) == 0;
}

bool LooksExecutable(const std::string& bytes) {
    return StartsWith(bytes, "\x7F" "ELF", 4) || StartsWith(bytes, "MZ", 2) || StartsWith(bytes, "#!", 2);
}

bool LooksArchive(const char* name, const std::string& bytes) {
    for (const char* tail : {".ark", ".zip", ".gz", ".tgz", ".bz2", ".xz", ".7z", ".tar"}) {
        if (EndsWithNoCase(name, tail)) return true;
    }
    return StartsWith(bytes, "PK\x03\x04", 4) || StartsWith(bytes, "\x1F\x8B", 2) || StartsWith(bytes, "BZh", 3) ||
           StartsWith(bytes, "\xFD" "7zXZ", 5) || StartsWith(bytes, "7z\xBC\xAF\x27\x1C", 6) ||
           StartsWith(bytes, "ustar", 5, 257);
}

// Text: no control characters but tabs and line ends. Bytes from 0x80 up
// are allowed (settings are 8-bit text).
bool PlainText(const std::string& bytes) {
    for (char c : bytes) {
        const u8 b = u8(c);
        if ((b < 0x20 && c != '\t' && c != '\n' && c != '\r') || b == 0x7F) return false;
    }
    return true;
}

bool IsInlineBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string Trimmed(const std::string& text) {
    size_t from = 0, to = text.size();
    while (from < to && IsInlineBlank(text[from])) ++from;
    while (to > from && IsInlineBlank(text[to - 1])) --to;
    return text.substr(from, to - from);
}

// A settings line: blank, a comment, or "name = value" (a "#" starts a
// comment unless "#!" begins a blend clause).
bool SettingsLine(const std::string& text) {
    std::string line = text;
    for (size_t hash = line.find('#'); hash != std::string::npos; hash = line.find('#', hash + 1)) {
        if (hash + 1 >= line.size() || line[hash + 1] != '!') {
            line.erase(hash);
            break;
        }
    }
    line = Trimmed(line);
    if (line.empty()) return true;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    const std::string name = Trimmed(line.substr(0, equals));
    if (name.empty()) return false;
    for (char c : name) {
        if (IsInlineBlank(c)) return false;
    }
    return true;
}

// A line of the "mem" report: blank, or one of its labels and a tab.
bool MemoryLine(const std::string& line) {
    if (Trimmed(line).empty()) return true;
    for (const char* label : {"Total free memory:\t", "Largest free block:\t", "Number of blocks:\t",
                              "Total physical memory:\t", "Free physical memory:\t"}) {
        if (line.rfind(label, 0) == 0) return true;
    }
    return false;
}

bool EveryLine(const std::string& bytes, bool (*accept)(const std::string&)) {
    size_t start = 0;
    while (start <= bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        if (!accept(bytes.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

// Up to max bytes from the start of the file; false when it cannot be read.
bool ReadHead(const char* name, u64 max, std::string* out) {
    FileReader reader;
    if (!reader.Open(ProgramPath(name).c_str())) return false;
    Stream* stream = reader.Stream();
    const u64 size = stream->Size();
    out->resize(size_t(size < max ? size : max));
    return out->empty() || stream->Read(out->data(), u32(out->size())) == out->size();
}

}  // namespace

bool NameAllowed(const char* name) {
    if (!name || name[0] == '\0') return false;
    if (std::strlen("exe|") + std::strlen(name) >= kPathSize) return false;
    if (std::strstr(name, "..")) return false;
    for (const char* p = name; *p; ++p) {
        if (u8(*p) < 0x20) return false;  // control characters make no file name
    }
    return std::strpbrk(name, "|()/\\") == nullptr;
}

const char* ReplaceRefusal(const char* name, Kind kind) {
    const bool settings = kind == Kind::Settings;
    char real[FilePath::kPathSize];
    // A path that does not build is refused by the write itself.
    if (!name || !FileSystem::RealPath(ProgramPath(name).c_str(), real, sizeof real)) return nullptr;
    Plat::FileFacts facts;
    const u32 status = Plat::Describe(real, &facts);
    if (status == Plat::kFileNotFound || status == Plat::kFilePathNotFound) return nullptr;
    if (status != Plat::kFileOk) return "could not be examined";
    if (!facts.regular) return "is not a plain file";
    if (facts.executable) return "is an executable";
    std::string bytes;
    if (!ReadHead(name, facts.size > kLargestText ? kHeadSize : kLargestText, &bytes)) return "could not be examined";
    if (LooksExecutable(bytes)) return "is an executable";
    if (LooksArchive(name, bytes)) return "is an archive";
    if (EndsWithNoCase(name, ".log")) return "is a log";
    if (facts.size > kLargestText) return settings ? "is too large for settings" : "is too large for a memory report";
    if (!PlainText(bytes)) return "is not plain text";
    if (settings && !EveryLine(bytes, SettingsLine)) return "does not read as settings";
    if (!settings && !EveryLine(bytes, MemoryLine)) return "does not read as a memory report";
    return nullptr;
}

bool SaveVariables(const char* name, bool all) {
    if (!NameAllowed(name)) return false;
    return Tweak::SaveFile(ProgramPath(name).c_str(), all);
}

bool WriteText(const char* name, const std::string& text) {
    if (!NameAllowed(name)) return false;
    return FileText::WriteReplacing(ProgramPath(name).c_str(), text);
}

}  // namespace ConsoleFiles
