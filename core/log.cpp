/*
 * Formats each message into a stack buffer and writes it to one file that is opened on demand. The
 * handle, path and flags are shared by the three calls, and a null handle makes the next message
 * open the file.
 */
#include "core/log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/paths.h"

namespace Log {

namespace {
std::string g_path;
bool g_firstWrite = true;
bool g_keepOpen = false;
std::FILE* g_file = nullptr;

const std::string& Path() {
    if (g_path.empty()) g_path = Plat::ProgramFolder() + "velkor.log";
    return g_path;
}
}  // namespace

void Printf(const char* format, ...) {
    char line[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);

    if (!g_file) {
        g_file = std::fopen(Path().c_str(), g_firstWrite ? "w" : "a");
        if (!g_file) return;
        // Cleared only after a successful open, so a failed first attempt still leaves the next
        // one to truncate.
        g_firstWrite = false;
    }
    std::fputs(line, g_file);
    if (g_keepOpen) {
        std::fflush(g_file);
    } else {
        std::fclose(g_file);
        g_file = nullptr;
    }
}

void SetKeepOpen(bool keepOpen) {
    g_keepOpen = keepOpen;
    if (!keepOpen && g_file) {
        std::fclose(g_file);
        g_file = nullptr;
    }
}

void SetPath(const char* path) {
    // Closing first makes the next message open the new path instead of writing on to the old
    // file.
    SetKeepOpen(false);
    g_path = path ? path : "";
    g_firstWrite = true;
}

}  // namespace Log
