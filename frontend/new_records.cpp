// The notices of new best times and scores after a race, one at a time:
// each notice's close comes back through Frontend::ShowTopMenu, which asks
// for the next.
#include <cstdio>

#include "career/player_profiles.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "frontend/frontend_flow.h"
#include "frontend/frontend_screens.h"
#include "track/circuit_table.h"
#include "ui/alert_screen.h"
#include "ui/screen_stack.h"
#include "ui/time_format.h"

namespace Frontend {

namespace {

using FrontendScreens::kAlertLayer;
// Caps the extras loop together with kMiniGameCount; the smaller of the two bounds the index into
// miniGameScores.
constexpr u32 kExtraScores = 6;

// The notice's arguments live until the next notice.
char g_value[32];
// One byte more than the name field, so a name that fills the field still gets its terminator.
char g_name[ProfileLayout::kNameSize + 1];

const char* CircuitName(i32 track) {
    const CircuitRow* row = CircuitTable::Row(track);
    return row ? row->texts[0] : "";
}

// The localised text (its "%1".."%3") over two or three values.
void ShowNotice(TextId format, const char* a, const char* b, const char* c) {
    static const UiMenuItem ok[] = {{UiMenuFlag::kTextId, TextIds::kOk, 0}, {}};
    ScreenStack::AlertText text;
    // The values come first and the localised text last, so that text sits in args[3] with three
    // values and moves down to args[2] when c is null.
    text.format = c ? "%(%s%s%s)s" : "%(%s%s)s";
    text.args[0] = a;
    text.args[1] = b;
    text.args[2] = c ? c : Text::Lookup(format);
    text.args[3] = c ? Text::Lookup(format) : nullptr;
    ScreenStack::AlertMenu menu;
    menu.items = ok;
    menu.flags = ScreenStack::kAlertOneButton;
    ScreenStack::ShowAlert(text, menu, [](ScreenParams*, i32) { ShowTopMenu(); }, kAlertLayer, -1, 0, 0);
}

}  // namespace

// Shows the first record still marked new and returns true, or returns false when none is left.
// The scan starts over on each call: active players in order, then circuits, the time before the
// score, then the extras. A player with a new time and a new score on one circuit gets two notices
// over two calls, and the third call moves on.
bool ShowNewRecords() {
    const bool several = PlayerProfiles::activeCount > 1;
    for (i32 i = 0; i < PlayerProfiles::activeCount && i < PlayerProfiles::kCount; ++i) {
        PlayerProfile& profile = PlayerProfiles::Get(PlayerProfiles::active[i]);
        ProfileRecord& r = profile.record;
        // The precision stops the read at the field's size, so a stored name without a terminator
        // is not overrun.
        std::snprintf(g_name, sizeof g_name, "%.*s", int(sizeof r.name), r.name);
        for (i32 track = 0; track < i32(ProfileRecord::kCircuits); ++track) {
            if (r.bestTimes[track].isNew) {
                TimeFormat::FormatTime(g_value, sizeof g_value, r.bestTimes[track].time, 2, 0);
                if (several) {
                    ShowNotice(TextIds::Fe::kNewBestTimeOf, g_value, CircuitName(track), g_name);
                } else {
                    ShowNotice(TextIds::Fe::kNewBestTime, g_value, CircuitName(track), nullptr);
                }
                // Clearing the mark is what moves the scan on; left set, the next call would show
                // this same notice again.
                r.bestTimes[track].isNew = 0;
                return true;
            }
            if (r.bestScores[track].isNew) {
                std::snprintf(g_value, sizeof g_value, "%d", int(r.bestScores[track].score));
                ShowNotice(TextIds::Fe::kNewBestScore, g_value, CircuitName(track), nullptr);
                r.bestScores[track].isNew = 0;
                return true;
            }
        }
        // The extras' scores, one notice a pass like the others.
        for (u32 k = 0; k < kExtraScores && k < ProfileLayout::kMiniGameCount; ++k) {
            if (!r.miniGameScores[k].isNew) continue;
            std::snprintf(g_value, sizeof g_value, "%d", int(r.miniGameScores[k].score));
            // The extras' names are consecutive text ids, so k = 2 reads kExtraScoreFirst + 2.
            ShowNotice(TextIds::Fe::kNewExtraScore, g_value, Text::Lookup(TextIds::Fe::kExtraScoreFirst + k), nullptr);
            r.miniGameScores[k].isNew = 0;
            return true;
        }
    }
    return false;
}

}  // namespace Frontend
