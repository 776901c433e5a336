// What the sign-on screen lists and how its four player windows lie: the
// saved profiles found in the save folder (at most 24, sorted as the
// settings record's recent names say), each with the text its menu line
// shows, and every player slot's menu built from them: one line per
// profile, then the guest, then a new profile, then the end.
#pragma once

#include <cstddef>

#include "core/types.h"
#include "ui/menu.h"

namespace SignOnLists {

constexpr i32 kProfiles = 24;
// Profiles, the guest, the new profile and the end item.
constexpr i32 kMenuItems = kProfiles + 3;
constexpr size_t kNameBytes = 120;
constexpr size_t kDisplayBytes = 152;

struct Entry {
    char name[kNameBytes] = {};
    u8 usable = 0;
    u8 second = 0;
};

struct Lists {
    Entry entries[kProfiles];
    i32 count = 0;
    bool full = false;  // every place is taken: no new profile fits
    char display[kProfiles][kDisplayBytes] = {};
};

// The line a profile shows: its name, and for one that cannot be used
// " (unusable)" after it; cut at a whole character to fit the field.
void FormatDisplay(char (&out)[kDisplayBytes], const char* name, bool usable, const char* unusableText);

// Takes count entries (at most kProfiles; more mean the list is full),
// sorts them with compare (a strcmp-like order; null keeps them) and writes
// their display texts.
void Fill(Lists* lists, const Entry* found, i32 count, bool moreFound, const char* unusableText,
          int (*compare)(const char* a, const char* b));

// A slot's menu over the lists: each profile's line (dimmed when it cannot
// be used and nothing can be saved), the guest, the new profile (dimmed
// when nothing can be saved), the end item. Returns the item count n:
// indices 0..n-3 are profiles, n-2 the guest, n-1 the new profile.
i32 BuildMenu(const Lists& lists, bool saving, const char* guestText, const char* newText,
              UiMenuItem (&items)[kMenuItems]);

// The index of the saved profile of that name (at most kNameBytes bytes
// compared), or -1.
i32 FindProfile(const Lists& lists, const char* name);

// A slot's choice code from its menu's item count and selection: 1 the new
// profile, 2 the guest, 3 and more a saved profile.
inline i32 ChoiceCode(i32 itemCount, i32 selection) { return itemCount - selection; }

// The selection a choice code and name give: -1 when the pad is not
// connected, the code is 0, or the named profile is not listed.
i32 SelectionFromChoice(const Lists& lists, i32 itemCount, bool padConnected, i32 choice, const char* name);

// The player windows: their size and the top-left corner of each
// connected pad's window (pads in order take the places; a pad that is not
// connected gets none, and its corner is left as it is).
struct Layout {
    f32 width = 0, height = 0;
    Vec2 corner[4] = {};
    bool shown[4] = {};
};
// left and right: the safe area's edges; top and bottom: the bars' inner
// edges; gaps: the space round the windows.
Layout WindowLayout(const bool connected[4], f32 left, f32 right, f32 top, f32 bottom, f32 xGap, f32 yGap);

}  // namespace SignOnLists
