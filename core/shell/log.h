// The log file "velkor.log" in the program folder, written through the
// "stdio" mount. The first line of a run keeps the last run's log as
// "velkor.log.old" (so a run killed early in start-up still leaves the last
// whole log) and starts the file afresh; later lines append, and the file
// is closed after every line so that it survives a crash; a burst of lines
// between SetKeepOpen(true) and SetKeepOpen(false) keeps it open.
//
// A line that cannot be written (no file system yet, a read-only folder, a
// full disk, the file-size limit) is lost, and the next line that is
// written says how many were ("Log: lines of this run that could not be
// written before this one: N"). When the last log could not be kept, the new log's first
// line says why; when the log cannot be opened at all, stderr says so once,
// since a velkor.log in the folder is then an earlier run's.
//
// At start-up the graphics start-up writes the report of the build, the
// user, the folders, the system, the processor and the memory
// (WriteReport), and game initialisation adds the dump of every tweak
// variable (WriteSettings).
#pragma once

#include "core/shell/cpu_clock.h"
#include "core/text/format.h"
#include "core/types.h"

namespace Log {

// Formats with the game's formatter (core/text/format.h) into a line of at most
// 2175 bytes and appends it.
void PrintfArgs(const char* format, const Format::Arg* args, size_t count);
template <typename... T>
void Printf(const char* format, const T&... args) {
    const Format::Arg list[] = {Format::Arg(args)..., Format::Arg()};
    PrintfArgs(format, list, sizeof...(T));
}
// false: closes an open stream, ending a burst. true: starts a burst.
void SetKeepOpen(bool keepOpen);

// The start-up report, in one burst.
void WriteReport();
// "Config settings:" and one line per registered variable.
void WriteSettings();
// The next line truncates the file again, as at program start (tests).
void Restart();

// Tests: every formatted line is also handed to the hook (null: none).
using LineHook = void (*)(const char* line);
void SetLineHook(LineHook hook);
// The game's own watcher of its log (scripted play's await): every formatted
// line is handed to it as well (null: none).
void SetLineWatcher(LineHook watcher);

}  // namespace Log
