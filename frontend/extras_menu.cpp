/*
 * A menu page over one shared item table, whose rows stand in the order of the Item enum so that
 * kVideos can index its own row. Enter adjusts that row to the live setting before it settles the
 * selection.
 */
#include "frontend/extras_menu.h"

#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "graphics/device_vars.h"

namespace {

constexpr u32 kExtMenuFlags = 112;
constexpr u32 kExtOff = UiMenuFlag::kUnselectable | UiMenuFlag::kDimmed;

UiMenuItem g_extItems[ExtrasMenu::kCount + 1] = {
    {UiMenuFlag::kTextId, TextIds::Fe::kSavedReplays, 0}, {UiMenuFlag::kTextId, TextIds::Fe::kLockedRewards, 0},
    {UiMenuFlag::kTextId, TextIds::Fe::kVideos, 0},       {UiMenuFlag::kTextId, TextIds::Fe::kCredits, 0},
    {},
};

}  // namespace

ExtrasMenu::ExtrasMenu() : MenuScreen("ExtrasMenu") { InitFading(); }

ScreenParams ExtrasMenu::Params(i32 selection) {
    return MenuScreen::Params(Text::Lookup(TextIds::Fe::kExtrasTitle), g_extItems, nullptr, selection, kExtMenuFlags);
}

const UiMenuItem* ExtrasMenu::Items() { return g_extItems; }

void ExtrasMenu::Enter(ScreenParams& params) {
    if (Dx::videos.Get()) {
        g_extItems[kVideos].flags &= ~kExtOff;
    } else {
        g_extItems[kVideos].flags |= kExtOff;
    }
    // Comes after the flags, since the selection handed in may stand on the videos row just turned
    // off.
    params.SetInt(kSelection, UiMenu::FixSelection(g_extItems, params.Int(kSelection)));
}
