/*
 * Turns found profiles into sorted, display-ready lines, builds a slot's menu over them and works
 * out where the player windows lie. Fill prepares the Lists that BuildMenu and the lookups then
 * read, so it has to run first. Nothing is kept between calls: all state is in the caller's
 * structures.
 */
#include "frontend/sign_on_lists.h"

#include <algorithm>
#include <cstring>

#include "core/text/str.h"

namespace SignOnLists {

void FormatDisplay(char (&out)[kDisplayBytes], const char* name, bool usable, const char* unusableText) {
    std::memset(out, 0, sizeof out);
    // Every piece goes in whole characters while it fits; the terminator
    // always has its byte.
    Str::CopyN(out, name ? name : "", sizeof out);
    if (usable) return;
    const char* parts[3] = {" (", unusableText ? unusableText : "", ")"};
    for (const char* part : parts) {
        const size_t used = std::strlen(out);
        // With only the terminator's byte left, the remaining pieces are dropped, so a long name
        // can lose its closing bracket.
        if (used + 1 >= sizeof out) return;
        Str::CopyN(out + used, part, sizeof out - used);
    }
}

void Fill(Lists* lists, const Entry* found, i32 count, bool moreFound, const char* unusableText,
          int (*compare)(const char* a, const char* b)) {
    *lists = Lists{};
    // The cut to kProfiles comes before the sort, so surplus entries are dropped by their place in
    // found, not by name. A negative count gives an empty list.
    const i32 n = std::clamp(count, 0, kProfiles);
    for (i32 i = 0; i < n; ++i) {
        lists->entries[i] = found[i];
        lists->entries[i].name[kNameBytes - 1] = 0;
    }
    lists->count = n;
    lists->full = n == kProfiles || moreFound;
    if (compare) {
        std::stable_sort(lists->entries, lists->entries + n,
                         [compare](const Entry& a, const Entry& b) { return compare(a.name, b.name) < 0; });
    }
    // Formatted after the sort, so that display[i] belongs to entries[i].
    for (i32 i = 0; i < n; ++i) {
        FormatDisplay(lists->display[i], lists->entries[i].name, lists->entries[i].usable != 0, unusableText);
    }
}

i32 BuildMenu(const Lists& lists, bool saving, const char* guestText, const char* newText,
              UiMenuItem (&items)[kMenuItems]) {
    i32 n = 0;
    for (i32 i = 0; i < lists.count && i < kProfiles; ++i) {
        u32 flags = UiMenuFlag::kString;
        if (!lists.entries[i].usable && !saving) flags |= UiMenuFlag::kDimmed;
        // The item holds a pointer into lists.display, not a copy: the lists must outlive the
        // menu, and refilling them changes the text under it.
        items[n++] = UiMenuItem{flags, reinterpret_cast<std::uintptr_t>(lists.display[i]), 0};
    }
    items[n++] = UiMenuItem{UiMenuFlag::kString, reinterpret_cast<std::uintptr_t>(guestText), 0};
    items[n++] = UiMenuItem{UiMenuFlag::kString | (saving ? 0u : UiMenuFlag::kDimmed),
                            reinterpret_cast<std::uintptr_t>(newText), 0};
    for (i32 i = n; i < kMenuItems; ++i) items[i] = UiMenuItem{};
    return n;
}

i32 FindProfile(const Lists& lists, const char* name) {
    if (!name) return -1;
    for (i32 i = 0; i < lists.count && i < kProfiles; ++i) {
        if (std::strncmp(lists.entries[i].name, name, kNameBytes) == 0) return i;
    }
    return -1;
}

i32 SelectionFromChoice(const Lists& lists, i32 itemCount, bool padConnected, i32 choice, const char* name) {
    if (!padConnected || choice == 0) return -1;
    // Codes 1 and 2 count back from the menu's end: with 5 profiles there are 7 items, so 2 gives
    // index 5, the guest. Other codes go by name, since a profile's index can change when the
    // lists are refilled.
    if (choice > 0 && choice < 3) return itemCount - choice;
    return FindProfile(lists, name);
}

Layout WindowLayout(const bool connected[4], f32 left, f32 right, f32 top, f32 bottom, f32 xGap, f32 yGap) {
    Layout out;
    // Two windows and three gaps fill the span: from 0 to 640 with a gap of 20, each is 290 wide,
    // at 20 and 330.
    out.width = (right - left) * 0.5f - 1.5f * xGap;
    out.height = (bottom - top) * 0.5f - 1.5f * yGap;
    const f32 x0 = left + xGap;
    const f32 x1 = x0 + out.width + xGap;
    const f32 y0 = top + yGap;
    const f32 y1 = y0 + out.height + yGap;
    const f32 yc = top + (bottom - top) * 0.5f - out.height * 0.5f;
    i32 pads = 0;
    for (i32 i = 0; i < 4; ++i) pads += connected[i] ? 1 : 0;
    Vec2 places[4];
    if (pads == 1) {
        places[0] = Vec2{x0, y0};
    } else if (pads == 2) {
        places[0] = Vec2{x0, yc};
        places[1] = Vec2{x1, yc};
    } else {
        places[0] = Vec2{x0, y0};
        places[1] = Vec2{x1, y0};
        places[2] = Vec2{x0, y1};
        places[3] = Vec2{x1, y1};
    }
    i32 next = 0;
    for (i32 i = 0; i < 4; ++i) {
        if (!connected[i]) continue;
        // Places go to connected pads without holes: with pads 1 and 3 connected, they take places
        // 0 and 1.
        out.corner[i] = places[next++];
        out.shown[i] = true;
    }
    return out;
}

}  // namespace SignOnLists
