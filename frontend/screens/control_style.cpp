/*
 * Lets one player edit three settings of the profile: the control style, an assist level and the
 * rumble strength. Input changes the profile record directly, so there is nothing to save or
 * cancel on leaving. Tick writes the values into the text buffers the menu items point at, and
 * Draw lays out those items. Restoring the defaults goes through an alert whose answer arrives
 * later in a static callback, which finds the screen through a pointer that Enter sets.
 */
#include "frontend/screens/control_style.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "career/player_profile.h"
#include "career/player_profiles.h"
#include "core/input/pads.h"
#include "core/shell/log.h"
#include "core/text/format.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "ui/alert_screen.h"
#include "ui/bars.h"
#include "ui/button_prompts.h"
#include "ui/draw_2d.h"
#include "ui/menu_drawer.h"
#include "ui/menu_screen.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/ui_services.h"

namespace control_style {

TweakFloat g_csMenuY("ui/controlstylescreen/menu_y", 0.0577f, 0.0f, 0.1f);
TweakFloat g_csMenuSize("ui/controlstylescreen/menu_size", 0.0362f, 0.0f, 0.1f);
TweakFloat g_csMenuHighlightWidth("ui/controlstylescreen/menu_highlight_width", 0.8304f, 0.0f, 1.0f);
TweakFloat g_csMenuSpacing("ui/controlstylescreen/menu_spacing", 0.0f, 0.0f, 0.1f);
TweakFloat g_csMenuIconScale("ui/controlstylescreen/menu_icon_scale", 0.8362f, 0.0f, 1.0f);
TweakFloat g_csNameWidth("ui/controlstylescreen/menu_control_name_width", 0.2075f, 0.0f, 1.0f);
TweakFloat g_csNameFontSize("ui/controlstylescreen/menu_control_name_font_size", 12.2738f, 8.0f, 20.0f);
TweakFloat g_csMappingWidth("ui/controlstylescreen/menu_control_mapping_width", 0.3428f, 0.0f, 1.0f);

// The alert's callback has no object of its own, so it reaches the screen's player through this.
// Enter has to run before a question can be answered.
ControlStyleScreen* g_csShownStyle = nullptr;

// A row's range.
struct Range {
    i32 minimum, maximum;
};
// Indexed by row, so the order must be that of the rows: style 0 to 1, assist and rumble 0 to 10.
constexpr Range kStyleRanges[ControlStyleScreen::kRows] = {{0, 1}, {0, 10}, {0, 10}};

// Any row other than the first two yields the rumble, so callers check the row's range first.
i32* StyleRowValue(PlayerProfile& profile, i32 row) {
    ProfileRecord& r = profile.record;
    switch (row) {
    case ControlStyleScreen::kStyle: return &r.controlMode;
    case ControlStyleScreen::kOption: return &r.controlOption;
    default: return &r.rumble;
    }
}

}  // namespace control_style

using namespace control_style;

ControlStyleScreen::ControlStyleScreen(const char* name) : FadingScreen(name, 1, 3) {
    InitFading();
    // The items hold the addresses of this object's own buffers. Tick can therefore change a row's
    // text without touching its item, but a copy of the screen would still point at the texts of
    // the original.
    for (i32 i = 0; i < kRows; ++i) {
        items[i] = UiMenuItem{UiMenuFlag::kString, reinterpret_cast<std::uintptr_t>(texts[i]), 0};
    }
    // The empty item after the last row ends the list.
    items[kRows] = UiMenuItem{};
}

ScreenParams ControlStyleScreen::Params(i32 player) {
    ScreenParams p;
    p.SetInt(kPlayer, player);
    return p;
}

// Null for an index outside the profiles; callers test for it before they touch a record.
PlayerProfile* ControlStyleScreen::ProfileOf(i32 player) {
    return player >= 0 && player < PlayerProfiles::kCount ? &PlayerProfiles::Get(player) : nullptr;
}

// Writes to the record at once. The row texts are not changed here and catch up at the next Tick.
void ControlStyleScreen::RestoreDefaults(PlayerProfile& profile) {
    profile.record.controlMode = kDefaultMode;
    profile.record.controlOption = kDefaultOption;
    profile.record.rumble = kDefaultRumble;
    Log::Printf("Control style: defaults restored (%d %d %d)\n", int(kDefaultMode), int(kDefaultOption),
                int(kDefaultRumble));
}

void ControlStyleScreen::PreviewRumble(i32 player, i32 value) {
    // Tenths of full strength: 7 gives 0.7, and 0 sends zero, which lets the player feel that
    // rumble is off.
    const f32 strength = f32(std::clamp(value, 0, 10)) * 0.1f;
    // The player's index picks the pad, clamped so that a player of -1 uses pad 0.
    Pad* pad = Pads::Get(std::clamp(player, 0, Pads::kMaxPads - 1));
    Pads::SendRumble(pad, strength, strength);
    Log::Printf("Control style: rumble preview %.1f on pad %d\n", double(strength), int(pad ? pad->index : -1));
}

void ControlStyleScreen::OnRestoreAnswer(ScreenParams*, i32 answer) {
    // Answer 0 is the first item of the question, yes; any other answer leaves the settings alone.
    if (answer != 0 || !g_csShownStyle) return;
    if (PlayerProfile* profile = ProfileOf(g_csShownStyle->player)) {
        RestoreDefaults(*profile);
        // Lets the player feel the restored strength, just as when the row is changed by hand.
        PreviewRumble(g_csShownStyle->player, profile->record.rumble);
    }
}

void ControlStyleScreen::Enter(ScreenParams& params) {
    g_csShownStyle = this;
    player = params.Int(kPlayer);
    params.SetInt(kSelection, 0);
    params.SetFloat(kScroll, 0.0f);
    scroll = 0.0f;
    const PlayerProfile* profile = ProfileOf(player);
    // The name is added only with two or more active players, when the title has to tell whose
    // settings these are.
    if (PlayerProfiles::activeCount >= 2 && profile) {
        Format::Sprintf(title, sizeof title, "%s (%s)", Text::Lookup(TextIds::ControlStyle::kTitle),
                        profile->record.name);
    } else {
        Format::Sprintf(title, sizeof title, "%s", Text::Lookup(TextIds::ControlStyle::kTitle));
    }
    Log::Printf("Control style: player %d\n", int(player));
    // Run once here so the rows show this player's values before the first Draw, not those of an
    // earlier visit.
    Tick(params);
}

void ControlStyleScreen::Tick(ScreenParams& params) {
    PlayerProfile* profile = ProfileOf(player);
    // Rebuilt at every tick, so a change made elsewhere, such as by the alert's callback, shows
    // without a signal. A mode other than 1 reads as standard.
    if (profile) {
        const ProfileRecord& r = profile->record;
        std::snprintf(texts[kStyle], sizeof texts[0], "%s: %s", Text::Lookup(TextIds::ControlStyle::kStyle),
                      Text::Lookup(r.controlMode == 1 ? TextIds::ControlStyle::kExpert
                                                      : TextIds::ControlStyle::kStandard));
        std::snprintf(texts[kOption], sizeof texts[0], "%s: %d", Text::Lookup(TextIds::ControlStyle::kAssist),
                      int(r.controlOption));
        std::snprintf(texts[kRumble], sizeof texts[0], "%s: %d", Text::Lookup(TextIds::ControlStyle::kRumble),
                      int(r.rumble));
    }
    i32 selection = params.Int(kSelection);
    UiMenu::UpdateScroll(items, selection, scroll);
    params.SetInt(kSelection, selection);
    params.SetFloat(kScroll, scroll);
}

i32 ControlStyleScreen::Input(ScreenParams& params, u32 event) {
    i32 selection = params.Int(kSelection);
    UiMenu::HandleInput(items, selection, scroll, event, false);
    params.SetInt(kSelection, selection);
    PlayerProfile* profile = ProfileOf(player);
    // The selection is checked before it indexes the ranges, and without a profile left and right
    // do nothing here.
    if (profile && selection >= 0 && selection < kRows && (event & (ScreenEvent::kLeft | ScreenEvent::kRight))) {
        i32* value = StyleRowValue(*profile, selection);
        const i32 before = *value;
        // Right wins when both directions arrive in one event.
        const i32 step = (event & ScreenEvent::kRight) ? 1 : -1;
        *value = std::clamp(*value + step, kStyleRanges[selection].minimum, kStyleRanges[selection].maximum);
        // The clamp can leave the value as it was: right at 10 stays at 10, and then there is no
        // sound and no rumble. After a real change, Tick refreshes the text at once.
        if (*value != before) {
            UiCue::Play(UiCue::kItemChanged);
            if (selection == kRumble) PreviewRumble(player, *value);
            Tick(params);
        }
    }
    if (event & ScreenEvent::kBack) {
        // The screen takes itself off the stack, so no result is passed on. Changes made so far
        // remain in the profile.
        ScreenStack::Back(1);
        return ScreenResult::kNotHandled;
    }
    if (event & ScreenEvent::kThird) {
        UiCue::Play(UiCue::kSelect);
        // Static because the alert is still showing these items after this call has returned.
        static const UiMenuItem answers[] = {
            {UiMenuFlag::kTextId, TextIds::kYes, 0}, {UiMenuFlag::kTextId, TextIds::kNo, 0}, {}};
        ScreenStack::AlertText t;
        t.format = Text::Lookup(TextIds::ControlStyle::kRestoreQuestion);
        ScreenStack::AlertMenu menu;
        menu.items = answers;
        menu.flags = ScreenStack::kAlertBackAllowed | 1u;  // "no" first; back answers no
        ScreenStack::ShowAlert(t, menu, OnRestoreAnswer, 3, -1, 0, 0);
    }
    return ScreenResult::kNotHandled;
}

void ControlStyleScreen::Draw(ScreenParams& params, f32 transition, bool isTop) {
    Ui::DrawFadeBox(title, transition);
    if (isTop) {
        ButtonPrompts::AddAt(0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::kPromptMove), 'u', 0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::kPromptSelect), 'A', 0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::ControlStyle::kPromptDefaults), 'Y', 0.0f);
        ButtonPrompts::Draw();
    }
    const f32 saved = Ui2D::alphaFactor;
    // The shared factor fades the whole menu, bar included, and has to be put back at the end or
    // later drawing would fade with it.
    Ui2D::alphaFactor = saved * std::max(0.0f, 1.0f - std::fabs(transition));
    UiMenuDrawer::Sizes sizes;
    sizes.textSize = 18.0f;
    sizes.selectedGrowth = 2.0f;
    UiMenuDrawer::Spacing spacing;
    // Three tenths of the 18 point text size, scaled by 0.002 to screen units: 0.0108 between
    // rows.
    spacing.spacing = 0.3f * 18.0f * 0.002f;
    UiMenuDrawer::Width width;
    width.minimum = 0.5f;
    UiMenuDrawer drawer(items, params.Int(kSelection), scroll, Vec2{UiSafeArea::Left(false) + 0.05f, 0.0f},
                        UiMenuDrawer::Range{}, UiMenuDrawer::Rows{}, width, spacing, sizes, 0);
    // Laid out twice: the first pass gives the height needed for centring, the second places the
    // rows at the new position. Between bars at 0.1 and 0.65, a menu 0.15 high starts at 0.375 -
    // 0.075 = 0.3.
    drawer.Layout();
    drawer.position.y = (UiBars::topBarYBottom.Get() + UiBars::bottomBarDrawYTop.Get()) * 0.5f - drawer.Extent() * 0.5f;
    drawer.Layout();
    // While the transition is above 0 the rows fade without the selection bar.
    if (transition <= 0.0f) drawer.DrawSelectionBar();
    drawer.Draw();
    Ui2D::alphaFactor = saved;
}
