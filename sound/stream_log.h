// Log lines of the music stream thread. The log belongs to the main thread,
// so the stream thread posts its lines here and the main thread writes them
// out at its next sound update (or when a request it waited for is done).
// A full queue drops the newest line and counts it.
#pragma once

#include "core/types.h"

namespace StreamLog {

constexpr u32 kLines = 16;
constexpr u32 kLineSize = 320;

// Any thread: formats a line with the game's formatter and queues it.
void Post(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Main thread: writes the queued lines to the log, then a line saying how
// many were dropped, if any.
void Flush();

}  // namespace StreamLog
