/*
 * Passes text lines between threads through a fixed ring behind one mutex. PostArgs formats into a
 * local buffer before it locks, and Flush copies out one line per lock and logs it after
 * unlocking, so neither formatting nor log output makes the other side wait.
 */
#include "sound/stream_log.h"

#include <cstring>
#include <mutex>

#include "core/shell/log.h"
#include "core/text/format.h"

namespace StreamLog {

namespace {

struct Queue {
    std::mutex lock;
    char lines[kLines][kLineSize] = {};
    u32 first = 0;
    u32 count = 0;
    u32 dropped = 0;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

}  // namespace

void PostArgs(const char* format, const Format::Arg* args, size_t count) {
    char line[kLineSize];
    Format::VSprintf(line, sizeof line, format, args, count);
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> hold(q.lock);
    if (q.count == kLines) {
        ++q.dropped;
        return;
    }
    // With first 14 and count 3 the slot is 17 % 16 = 1.
    std::memcpy(q.lines[(q.first + q.count) % kLines], line, kLineSize);
    ++q.count;
}

void Flush() {
    Queue& q = TheQueue();
    char line[kLineSize];
    for (;;) {
        u32 dropped = 0;
        {
            std::lock_guard<std::mutex> hold(q.lock);
            // The drop count is taken and cleared only when the ring is empty, so its note follows
            // the queued lines.
            if (q.count == 0) {
                dropped = q.dropped;
                q.dropped = 0;
                if (dropped == 0) return;
            } else {
                std::memcpy(line, q.lines[q.first], kLineSize);
                q.first = (q.first + 1) % kLines;
                --q.count;
            }
        }
        if (dropped) {
            Log::Printf("Music: %d more lines dropped\n", i32(dropped));
            return;
        }
        Log::Printf("%s", line);
    }
}

}  // namespace StreamLog
