// The lines the chat box shows: the last 30 lines said by the session's
// riders and the session's own announcements, oldest dropped first.
#pragma once

#include "core/types.h"

namespace ChatLog {

constexpr i32 kEntries = 30;
constexpr u32 kSystemColour = 0xFFD040FFu;  // 0xRRGGBBAA: the announcements' colour

struct Entry {
    char name[120] = {};
    u32 colour = 0;
    char text[96] = {};
    u32 time = 0;  // the frame counter when it was added
};

// Empties the log: head and tail -1, every entry blank.
void Reset();
// Adds a line (name null or empty for none); a full log drops its oldest.
void Add(const char* name, u32 colour, const char* text);
// A line of the session's own, in the system colour.
void AddSystem(const char* text);

// Lines held, and line i counted from the oldest (null past the end).
i32 Count();
const Entry* At(i32 i);
i32 Head();
i32 Tail();

// The frame counter the entries are stamped with (the frontend raises it).
extern u32 frameCounter;

}  // namespace ChatLog
