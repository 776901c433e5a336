/*
 * Keeps the chat lines in a ring of kEntries entries, where g_head is the newest and g_tail the
 * oldest, both -1 while empty. Add moves them, and Count and At turn them into positions counted
 * from the oldest.
 */
#include "net/chat_log.h"

#include "core/text/str.h"

namespace ChatLog {

u32 frameCounter = 0;

namespace {
Entry g_entries[kEntries];
i32 g_head = -1;
i32 g_tail = -1;
}  // namespace

void Reset() {
    g_head = g_tail = -1;
    for (Entry& e : g_entries) e = Entry();
}

void Add(const char* name, u32 colour, const char* text) {
    g_head = (g_head + 1) % kEntries;
    // The full test must come before the first line sets the tail, or that line would look like an
    // overflow. When full, head 29 and tail 0 become 0 and 1, and Count stays 30.
    if (g_head == g_tail) g_tail = (g_tail + 1) % kEntries;
    if (g_tail == -1) g_tail = 0;
    Entry& e = g_entries[g_head];
    Str::CopyN(e.name, name ? name : "", sizeof e.name);
    e.colour = colour;
    Str::CopyN(e.text, text ? text : "", sizeof e.text);
    e.time = frameCounter;
}

void AddSystem(const char* text) { Add(nullptr, kSystemColour, text); }

i32 Count() {
    if (g_head < 0) return 0;
    return (g_head - g_tail + kEntries) % kEntries + 1;
}

const Entry* At(i32 i) {
    if (i < 0 || i >= Count()) return nullptr;
    return &g_entries[(g_tail + i) % kEntries];
}

i32 Head() { return g_head; }
i32 Tail() { return g_tail; }

}  // namespace ChatLog
