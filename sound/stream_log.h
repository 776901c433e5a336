// Log lines of the music stream thread. The log belongs to the main thread,
// so the stream thread posts its lines here and the main thread writes them
// out at its next sound update (or when a request it waited for is done).
// A full queue drops the newest line and counts it.
#pragma once

#include "core/text/format.h"
#include "core/types.h"

namespace StreamLog {

constexpr u32 kLines = 16;
constexpr u32 kLineSize = 320;

// Any thread: formats a line with the game's formatter and queues it.
void PostArgs(const char* format, const Format::Arg* args, size_t count);
template <typename... T>
void Post(const char* format, const T&... args) {
    const Format::Arg list[] = {Format::Arg(args)..., Format::Arg()};
    PostArgs(format, list, sizeof...(T));
}
// Main thread: writes the queued lines to the log, then a line saying how
// many were dropped, if any.
void Flush();

}  // namespace StreamLog
