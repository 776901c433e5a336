#include "core/shell/log.h"

#include <new>

#include "core/files/file_task.h"
#include "core/text/format.h"
#include "core/files/stream_write.h"

namespace Log {

namespace {

constexpr u32 kLineSize = 2176;

FileWriter* g_stream = nullptr;
u8 g_firstWrite = 1;
u8 g_keepOpen = 0;

void CloseStream() {
    delete g_stream;  // closes the stream, flushing what it holds
    g_stream = nullptr;
}

}  // namespace

namespace {
LineHook g_lineHook = nullptr;
}

void SetLineHook(LineHook hook) { g_lineHook = hook; }

void PrintfArgs(const char* format, const Format::Arg* args, size_t count) {
    char line[kLineSize];
    Format::VSprintf(line, sizeof line, format, args, count);
    if (g_lineHook) g_lineHook(line);

    if (!g_stream) {
        // "t" truncates: the first write of a run starts the file afresh.
        const char* path = g_firstWrite ? "stdio(t,noassert)|velkor.log" : "stdio(a,t,noassert)|velkor.log";
        g_stream = new (std::nothrow) FileWriter;
        if (!g_stream) return;
        if (!g_stream->Open(path)) {
            CloseStream();
            return;
        }
        // Only a file that was opened counts as this run's start: a line lost
        // before the file system runs must not leave the last run's log to
        // be appended to.
        g_firstWrite = 0;
    }
    u32 length = 0;
    while (line[length]) ++length;
    g_stream->Stream()->Write(line, length);
    if (!g_keepOpen) CloseStream();
}

void SetKeepOpen(bool keepOpen) {
    if (!keepOpen && g_stream) CloseStream();
    g_keepOpen = keepOpen ? 1 : 0;
}

void Restart() {
    SetKeepOpen(false);
    g_firstWrite = 1;
}

}  // namespace Log
