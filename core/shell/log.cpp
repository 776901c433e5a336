#include "core/shell/log.h"

#include <cstdio>
#include <new>

#include "core/files/file_error.h"
#include "core/files/file_system.h"
#include "core/files/file_task.h"
#include "core/text/format.h"
#include "core/files/stream_write.h"

namespace Log {

namespace {

constexpr u32 kLineSize = 2176;

FileWriter* g_stream = nullptr;
u8 g_firstWrite = 1;
u8 g_keepOpen = 0;
// Lines of this run that did not reach the file, said in the next line that
// does; the lines written since the stream was opened (a failed close loses
// them); why the last run's log could not be kept; whether stderr was told
// that the log cannot be written.
u32 g_lost = 0;
u32 g_sinceOpen = 0;
u32 g_keepError = FileError::OK;
bool g_told = false;

void CloseStream() {
    if (!g_stream->Close()) g_lost += g_sinceOpen;  // a write error surfaces on closing
    delete g_stream;
    g_stream = nullptr;
    g_sinceOpen = 0;
}

void WriteText(const char* text) {
    u32 length = 0;
    while (text[length]) ++length;
    if (!g_stream->Stream()->Write(text, length)) ++g_lost;
}

// Opens the log for the next line: the first line of a run keeps the last
// run's log as "velkor.log.old" and starts the file afresh, later lines
// append. False when it cannot be opened.
bool OpenStream() {
    if (g_firstWrite) {
        const u32 kept = FileSystem::Rename("exe|velkor.log", "exe|velkor.log.old");
        g_keepError = kept == FileError::FILE_NOT_FOUND || kept == FileError::PATH_NOT_FOUND ? FileError::OK : kept;
    }
    // "t" truncates: the first write of a run starts the file afresh.
    const char* path = g_firstWrite ? "stdio(t,noassert)|velkor.log" : "stdio(a,t,noassert)|velkor.log";
    g_stream = new (std::nothrow) FileWriter;
    if (!g_stream) return false;
    if (!g_stream->Open(path)) {
        const u32 error = g_stream->Stream() ? g_stream->Stream()->Error() : FileError::UNKNOWN_ERROR;
        delete g_stream;
        g_stream = nullptr;
        // Once the file system runs, a log that cannot be written leaves an
        // earlier run's log looking like this one's: say so where it shows.
        if (!g_told && FileSystem::FindMount("stdio|")) {
            g_told = true;
            std::fprintf(stderr, "velkor2: the log velkor.log cannot be written (%s); a velkor.log there is an "
                                 "earlier run's\n",
                         FileError::Name(error));
        }
        return false;
    }
    if (g_firstWrite) {
        // Only a file that was opened counts as this run's start.
        g_firstWrite = 0;
        if (g_keepError != FileError::OK) {
            char text[128];
            Format::Sprintf(text, sizeof text, "Log: the last run's log could not be kept as velkor.log.old (%s)\n",
                            FileError::Name(g_keepError));
            WriteText(text);
        }
    }
    if (g_lost > 0) {
        char text[128];
        Format::Sprintf(text, sizeof text, "Log: lines of this run that could not be written before this one: %u\n",
                        g_lost);
        g_lost = 0;
        WriteText(text);
    }
    return true;
}

}  // namespace

namespace {
LineHook g_lineHook = nullptr;
LineHook g_lineWatcher = nullptr;
}  // namespace

void SetLineHook(LineHook hook) { g_lineHook = hook; }
void SetLineWatcher(LineHook watcher) { g_lineWatcher = watcher; }

void PrintfArgs(const char* format, const Format::Arg* args, size_t count) {
    char line[kLineSize];
    Format::VSprintf(line, sizeof line, format, args, count);
    if (g_lineHook) g_lineHook(line);
    if (g_lineWatcher) g_lineWatcher(line);

    if (!g_stream && !OpenStream()) {
        ++g_lost;
        return;
    }
    WriteText(line);
    ++g_sinceOpen;
    if (!g_keepOpen) CloseStream();
}

void SetKeepOpen(bool keepOpen) {
    if (!keepOpen && g_stream) CloseStream();
    g_keepOpen = keepOpen ? 1 : 0;
}

void Restart() {
    SetKeepOpen(false);
    g_firstWrite = 1;
    g_lost = 0;
    g_keepError = FileError::OK;
    g_told = false;
}

}  // namespace Log
