/*
 * Keeps the codes in a ring of 16 slots, where g_tail is the next slot to write, g_head the next
 * to read, and equal indices mean empty.
 */
#include "core/input/input_history.h"

#include <cstring>

#include "core/input/keyboard.h"
#include "core/shell/perf_timer.h"

namespace InputHistory {

namespace {
u32 g_codes[16];
u32 g_head = 0;
u32 g_tail = 0;
bool g_fresh = false;
u32 g_resetTime = 0;
}  // namespace

void Push(u32 code) {
    if (g_fresh) {
        if (PerfTimer::Milliseconds() - g_resetTime < 200) return;
        g_fresh = false;
    }
    const u32 next = g_tail == 15 ? 0 : g_tail + 1;
    // Moving the tail onto the head would make a full ring look empty, so one slot stays unused.
    if (next == g_head) return;
    g_codes[g_tail] = code;
    g_tail = next;
}

u32 Pop() {
    if (g_head == g_tail) return 0;
    const u32 code = g_codes[g_head];
    g_head = g_head == 15 ? 0 : g_head + 1;
    return code;
}

void Reset() {
    std::memset(Keyboard::down, 0, sizeof(Keyboard::down));
    g_head = g_tail = 0;
    g_fresh = true;
    g_resetTime = PerfTimer::Milliseconds();
}

}  // namespace InputHistory
