#include "core/console/console_files.h"

#include <cstdio>
#include <cstring>

#include "core/files/file_text.h"
#include "core/tweak/tweak_file.h"

namespace ConsoleFiles {

namespace {

constexpr size_t kPathSize = 80;

// "noassert": a failed write is reported to the client, it never ends the game.
std::string ProgramPath(const char* name) { return std::string("exe(noassert)|") + name; }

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

bool SaveVariables(const char* name, bool all) {
    if (!NameAllowed(name)) return false;
    return Tweak::SaveFile(ProgramPath(name).c_str(), all);
}

bool WriteText(const char* name, const std::string& text) {
    if (!NameAllowed(name)) return false;
    return FileText::WriteReplacing(ProgramPath(name).c_str(), text);
}

}  // namespace ConsoleFiles
