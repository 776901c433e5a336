// The settings syntax: one "path = value" line sets one tweak variable. The
// settings file "exe|velkor.cfg", the command line's path=value words, other
// subsystems' parameter files and the console all go through here.
//
//   - Names are matched without case against the registry; the first match
//     in registration order wins; unknown names are ignored silently.
//   - "#" starts a comment to the end of the line, except "#!", which starts
//     a blend clause that belongs to the value (see TweakVar::ParseBlend).
//   - Lines end with CR, LF or both; a line over 1023 bytes is cut there and
//     its rest read as the next line.
//   - A command-line setting (lock true) is applied and then locked, so it
//     wins over the settings file read later and over the console.
//
// Written files hold "name = value\n" lines in registration order, no header.
#pragma once

#include <cstddef>
#include <string>

#include "core/types.h"

namespace Tweak {

constexpr size_t kLineSize = 1024;  // 1023 characters and the terminator
constexpr size_t kWrittenLineSize = 512;

// Where the settings reader gets its bytes: a file's stream, or text.
class TextSource {
public:
    virtual ~TextSource() = default;
    // Copies up to max bytes into dst; returns how many, 0 at the end.
    virtual size_t Read(char* dst, size_t max) = 0;
};

// Reads from text in memory (not copied; it must outlive the source).
class MemorySource : public TextSource {
public:
    MemorySource(const char* text, size_t length) : m_text(text), m_length(text ? length : 0) {}
    size_t Read(char* dst, size_t max) override;

private:
    const char* m_text;
    size_t m_length;
    size_t m_offset = 0;
};

// Cuts a settings line ("name = value") in place: the name ends at the
// first blank or "=", the value starts after the "=" and its blanks.
// Returns the value, the name left at the line's start; null when the line
// has no "=".
char* SplitLine(char* line);
// Applies one settings line; the line is changed in place (the name and the
// value are cut out of it).
void ApplyLine(char* line, bool modified, bool lock);
// The same on a copy, for text that must stay as it is.
void ApplyLine(const char* line, bool modified, bool lock);

// Applies every line of a source.
void ReadStream(TextSource& source, bool modified);
// Applies every line of text in memory.
void LoadText(const char* text, size_t length, bool modified);
// Reads a settings file through a reading task and applies its lines. Paths
// name a mount before a bar ("exe|velkor.cfg" is in the program's folder) or
// are bare paths of the data folder. Returns false when the file cannot be
// opened (which, without "noassert", goes to the read-error hook).
bool LoadFile(const char* path, bool modified);

// The lines SaveFile writes: every variable when all is true, else only the
// modified ones.
std::string SaveText(bool all);
// Writes SaveText(all) to path, through a temporary file renamed over the old
// one. Returns false (and writes nothing) for a null path or a write failure.
bool SaveFile(const char* path, bool all);

// The real-folder path of a file path ("exe|velkor.cfg" -> the program
// folder's velkor.cfg); empty for unknown mounts and paths that do not build.
std::string ResolvePath(const char* path);

}  // namespace Tweak
