#include "hud/replay_name.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/text/utf8.h"
#include "race/state/entrant.h"
#include "race/replay_files.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "track/circuit_table.h"
#include "track/track.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace ReplayUi {

char name[kNameSize] = {};

namespace replay_name {

// The bytes of s that fit in limit bytes without splitting a character.
size_t FitBytes(const char* s, size_t limit) {
    size_t used = 0;
    const char* p = s;
    while (*p) {
        const u32 n = Utf8::CharLength(p);
        if (n == 0 || used + n > limit) break;
        used += n;
        p += n;
    }
    return used;
}

// '/' and control characters become '_'.
void MakeFileSafe(char* s) {
    for (char* p = s; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '/' || c < 0x20 || c == 0x7F) *p = '_';
    }
}

// The name part: the name when no wider than "WWWWW", else the short form
// with its last characters replaced by "." until it is.
void NamePart(const NameParts& parts, char* out, size_t size) {
    const char* full = parts.name ? parts.name : "";
    const f32 widest = parts.width ? parts.width("WWWWW") : 0.0f;
    if (!parts.width || parts.width(full) <= widest) {
        std::snprintf(out, size, "%s", full);
        return;
    }
    std::snprintf(out, size, "%s", parts.secondName ? parts.secondName : "");
    // Drop the last character and end in "." until it fits (one character
    // and the dot at the least).
    size_t length = std::strlen(out);
    while (length > 1 && parts.width(out) > widest) {
        size_t last = length - 1;
        while (last > 0 && (static_cast<unsigned char>(out[last]) & 0xC0) == 0x80) --last;
        if (out[last] == '.' && last > 0) {
            // Already shortened: the character before the dot goes.
            size_t before = last - 1;
            while (before > 0 && (static_cast<unsigned char>(out[before]) & 0xC0) == 0x80) --before;
            if (before == 0) break;
            last = before;
        }
        if (last + 2 > size) break;
        out[last] = '.';
        out[last + 1] = '\0';
        length = last + 1;
    }
}

f32 DefaultWidth(const char* text) { return UiText::Width(TextStyle::Default(), text); }

}  // namespace replay_name
using namespace replay_name;

const Bike* NamedBike() {
    const Bike* first = nullptr;
    for (i32 i = 0; i < Bikes::count && i < Bikes::kMax; ++i) {
        const Bike* b = Bikes::table[i];
        if (!b || !b->entrant) continue;
        if (b->entrant->kind == kEntrantLocalPlayer) return b;
        if (!first) first = b;
    }
    return first;
}

void BuildNameFrom(const NameParts& parts, char (&out)[kNameSize]) {
    char who[kNameSize];
    NamePart(parts, who, sizeof who);
    for (i32 copy = 1;; ++copy) {
        // The copy's suffix stays whole; the tail and then the name part
        // give way to it.
        char suffix[16] = {};
        if (copy > 1) std::snprintf(suffix, sizeof suffix, " (%d)", int(copy));
        char tail[kNameSize * 2];
        std::snprintf(tail, sizeof tail, "%s%s, %d %s", who[0] ? ", " : "", parts.circuit ? parts.circuit : "",
                      int(parts.day), parts.month ? parts.month : "");
        const size_t suffixBytes = std::strlen(suffix);
        const size_t tailBytes = FitBytes(tail, kNameSize - 1 - suffixBytes);
        const size_t whoBytes = FitBytes(who, kNameSize - 1 - suffixBytes - tailBytes);
        std::memcpy(out, who, whoBytes);
        std::memcpy(out + whoBytes, tail, tailBytes);
        std::memcpy(out + whoBytes + tailBytes, suffix, suffixBytes + 1);
        MakeFileSafe(out);
        if (!parts.exists || !parts.exists(out) || copy >= 9999) return;
    }
}

void BuildName() {
    NameParts parts;
    const Bike* bike = NamedBike();
    if (bike && bike->entrant) {
        const Entrant& e = *bike->entrant;
        parts.name = e.displayName && e.displayName[0] ? e.displayName : (e.riderName ? e.riderName : "");
        parts.secondName = e.secondName ? e.secondName : parts.name;
    }
    const CircuitRow* row = Track::current ? Track::current->row : nullptr;
    parts.circuit = row && row->texts[0] ? row->texts[0] : "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    parts.day = local.tm_mday;
    const char* month = Text::Lookup(TextId(TextIds::kMonthFirst + local.tm_mon));
    parts.month = month ? month : "";
    parts.width = DefaultWidth;
    parts.exists = [](const char* n) { return Replay::Exists(n); };
    BuildNameFrom(parts, name);
}

void Reset() { name[0] = '\0'; }

}  // namespace ReplayUi
