// The log file "velkor.log" in the program folder: the first line of a run
// truncates it, later lines append, and the file is closed after every line
// so that it survives a crash.
#pragma once

namespace Log {

void Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Keeps the file open between lines (a burst of lines) or closes it.
void SetKeepOpen(bool keepOpen);
// The file's path (tests point it elsewhere); the next line truncates it.
void SetPath(const char* path);

}  // namespace Log
