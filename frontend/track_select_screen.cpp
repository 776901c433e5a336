/*
 * Lets the player choose a circuit, its variant and the weather, and answers a confirm with the
 * circuit's number. The choices and both cursors live in the screen's parameter words, and the
 * methods copy them out, change them and store them back. The object itself holds the list rows,
 * which Enter must build before Tick, Input or Draw use them. One input event goes to the circuit
 * list and then to the weather row, and confirm, back and the variant button are judged on the
 * result. Draw shrinks the list to the room between the bars and leaves the circuit's own picture
 * and panels to TrackInfoBars.
 */
#include "frontend/track_select_screen.h"

#include <cmath>

#include "career/player_profiles.h"
#include "core/shell/log.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/frontend_textures.h"
#include "frontend/track_info_bars.h"
#include "ui/bars.h"
#include "ui/button_prompts.h"
#include "ui/draw_2d.h"
#include "ui/menu_drawer.h"
#include "ui/menu_screen.h"
#include "ui/safe_area.h"
#include "ui/shapes.h"
#include "ui/ui_services.h"

namespace {

TweakFloat g_tsMenuFont("frontend/track_select/menu_font", 15.6821f, 10.0f, 30.0f);
TweakFloat g_tsMenuY("frontend/track_select/menu_y", 0.0545f, 0.0f, 0.75f);

// Leaves room for a bar of width 0.28, which then ends at 0.95.
constexpr f32 kTsColumnX = 0.67f;
constexpr i32 kTsVariants = 4;
constexpr u32 kTsMoveSample = 15;
// Seventeen rows (34 half rows): every circuit at once.
constexpr i32 kTsWindowHalf = 8;
// The room kept above the bottom bar.
constexpr f32 kTsBarGap = 0.012f;

// Guards every use of the circuit as an index here: the word can also hold 17, for no open
// circuit.
bool TsInTable(i32 circuit) { return circuit >= 0 && circuit < CircuitTable::kRows; }

// The circuits' list at a font size, laid out from its top.
UiMenuDrawer TsDrawer(const UiMenuItem* items, i32 shown, f32 scroll, f32 top, f32 font) {
    // Without a circuit to show, the drawer gets selection -1 and scroll -1 instead of the stored
    // scroll.
    UiMenuDrawer::Range range;
    range.half = kTsWindowHalf;
    UiMenuDrawer::Rows rows;
    UiMenuDrawer::Width width;
    width.minimum = 0.3f;
    UiMenuDrawer::Spacing spacing;
    // Spacing and growth follow the font, so a shrunken list keeps its proportions. At 15.6821 the
    // spacing is about 0.0047, and the selected row grows by 3 at the full menu font and by 1.5 at
    // half of it.
    spacing.spacing = 0.3f * font * 0.001f;
    UiMenuDrawer::Sizes sizes;
    sizes.textSize = font;
    sizes.selectedGrowth = 3.0f * font / g_tsMenuFont.Get();
    UiMenuDrawer drawer(items, shown, shown >= 0 ? scroll : -1.0f, Vec2{UiSafeArea::Left(false) + 0.06f, top}, range,
                        rows, width, spacing, sizes,
                        UiMenuDrawer::kScrolling | UiMenuDrawer::kArrows | UiMenuDrawer::kTextShadow);
    // Laid out here because Draw needs the position, width and extent before the list is drawn.
    drawer.Layout();
    return drawer;
}

// Reads the mark Enter left on the row, so the banner matches the list. Anything outside the table
// counts as locked.
bool TsLocked(const UiMenuItem* items, i32 circuit) {
    return !TsInTable(circuit) || (items[circuit].flags & UiMenuFlag::kDimmed) != 0;
}

}  // namespace

bool (*TrackSelectScreen::isUnlocked)(i32 circuit, i32 variant) = PlayerProfiles::IsUnlocked;
void (*TrackSelectScreen::playSample)(u32 sample) = UiCue::Play;

TrackSelectScreen::TrackSelectScreen() : FadingScreen("TrackSelect", 1, kPausesRace | kRaceBackground) {
    InitFading();
}

// Both cursors start on their selections, so nothing glides when the screen opens. A circuit of -1
// also gives a scroll of -1, and Enter replaces the two together.
ScreenParams TrackSelectScreen::Params(i32 circuit, i32 weather, i32 variant, u32 panels) {
    ScreenParams p;
    p.SetInt(kCircuit, circuit);
    p.SetInt(kWeather, weather);
    p.SetInt(kVariant, variant);
    p.SetInt(kPanels, i32(panels));
    p.SetFloat(kScroll, f32(circuit));
    p.SetFloat(kWeatherScroll, f32(weather));
    return p;
}

// The loop ends because 0 is accepted without asking, which takes at most four steps. With only
// variant 2 open besides the plain one, 0 goes to 2 and 2 goes back to 0; with none open, 0 comes
// back to 0.
i32 TrackSelectScreen::NextVariant(i32 circuit, i32 variant) {
    if (!TsInTable(circuit)) return variant;
    i32 v = variant;
    do {
        v = (v + 1) % kTsVariants;
    } while (v != 0 && !isUnlocked(circuit, v));
    return v;
}

// Rebuilds the rows at each entry, since locks and the banner texture may have changed since the
// last one. A row keeps the address of the circuit table's text, not a copy.
void TrackSelectScreen::Enter(ScreenParams& params) {
    i32 lowest = kNone, open = 0;
    for (i32 i = 0; i < CircuitTable::kRows; ++i) {
        const CircuitRow* row = CircuitTable::Row(i);
        UiMenuItem& item = items[i];
        item.flags = UiMenuFlag::kString;
        item.text = std::uintptr_t(row && row->texts[0] ? row->texts[0] : "");
        if (isUnlocked(i, 0)) {
            item.value = 0;
            ++open;
            if (lowest == kNone) lowest = i;
        } else {
            // A locked row carries the banner's texture as its value and is dimmed; TsLocked later
            // reads that flag.
            item.value = std::uintptr_t(FrontendTextures::LockedBanner());
            item.flags |= UiMenuFlag::kDimmed;
        }
    }
    items[CircuitTable::kRows] = {};
    Log::Printf("Frontend: track selection, %d of %d circuits open\n", int(open), int(CircuitTable::kRows));
    // Only -1 asks for a choice. Another number is kept even if that circuit is locked, and Input
    // then refuses to confirm it. With nothing open the word becomes 17, which the table test
    // turns away everywhere.
    if (params.Int(kCircuit) == -1) {
        params.SetInt(kCircuit, lowest);
        params.SetFloat(kScroll, f32(lowest));
    }
}

// Moves both cursors a step. With no open circuit the list part is skipped, while the weather row
// still runs.
void TrackSelectScreen::Tick(ScreenParams& params) {
    i32 circuit = params.Int(kCircuit);
    if (TsInTable(circuit)) {
        f32 scroll = params.Float(kScroll);
        UiMenu::UpdateScroll(items, circuit, scroll);
        params.SetInt(kCircuit, circuit);
        params.SetFloat(kScroll, scroll);
    }
    i32 weather = params.Int(kWeather);
    f32 weatherScroll = params.Float(kWeatherScroll);
    TrackInfoBars::ScrollWeather(weather, weatherScroll);
    params.SetInt(kWeather, weather);
    params.SetFloat(kWeatherScroll, weatherScroll);
}

i32 TrackSelectScreen::Input(ScreenParams& params, u32 event) {
    const i32 before = params.Int(kCircuit);
    i32 circuit = before;
    if (TsInTable(circuit)) {
        UiMenu::HandleInput(items, circuit, params.Float(kScroll), event, false);
        params.SetInt(kCircuit, circuit);
    }
    i32 variant = params.Int(kVariant);
    // The variant is checked only after a move, against the new circuit. Coming with variant 1 to
    // a circuit where just 2 is open gives 2; coming with 3 where 3 is shut wraps to 0.
    if (circuit != before && TsInTable(circuit)) {
        // Onto a circuit where the variant is shut: on to the next open one,
        // or the plain circuit.
        while (variant != 0 && !isUnlocked(circuit, variant)) variant = (variant + 1) % kTsVariants;
        params.SetInt(kVariant, variant);
    }
    i32 weather = params.Int(kWeather);
    TrackInfoBars::HandleWeatherInput(weather, params.Float(kWeatherScroll), event, circuit);
    // Stored before confirm is looked at, so circuit, weather and variant are all in the
    // parameters when the number is returned.
    params.SetInt(kWeather, weather);

    if (event & ScreenEvent::kConfirm) {
        // Asks for the plain form's lock afresh instead of relying on the row's dimming.
        if (TsInTable(circuit) && isUnlocked(circuit, 0)) return circuit;
        return ScreenResult::kNotHandled;
    }
    if (event & ScreenEvent::kBack) return ScreenResult::kBack;
    if ((event & ScreenEvent::kThird) && TsInTable(circuit)) {
        const i32 next = NextVariant(circuit, variant);
        // A circuit with no other open variant gives the same one back, and then there is no
        // change and no sound.
        if (next != variant) {
            params.SetInt(kVariant, next);
            playSample(kTsMoveSample);
        }
    }
    return ScreenResult::kNotHandled;
}

void TrackSelectScreen::Draw(ScreenParams& params, f32 transition, bool isTop) {
    const i32 circuit = params.Int(kCircuit);
    const i32 variant = params.Int(kVariant);
    const f32 saved = Ui2D::alphaFactor;
    // Full at rest and fading to either side: a transition of -0.25 gives 0.75.
    const f32 alpha = 1.0f - std::fabs(transition);
    if (isTop) {
        ButtonPrompts::AddAt(0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::kPromptMove), 'U', 0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
        if (TsInTable(circuit) && isUnlocked(circuit, 0)) {
            ButtonPrompts::Add(Text::Lookup(TextIds::kPromptSelect), 'A', 0.0f);
        }
        if (TsInTable(circuit) && isUnlocked(circuit, 1)) {
            ButtonPrompts::Add(Text::Lookup(TextIds::Fe::kPromptVariant), 'Y', 0.0f);
        }
    }
    Ui::DrawFadeBox(Text::Lookup(TextIds::Fe::kChooseCircuit), transition);
    // The factor is shared by all 2D drawing, so it is multiplied into the value found on entry
    // and put back at the end. The fade box above is drawn before this, with the transition passed
    // to it directly.
    Ui2D::alphaFactor = saved * (alpha > 0.0f ? alpha : 0.0f);

    // Every row at once, from menu_y below the safe area's top and below
    // the top bar's strip; a list taller than the room above the bottom
    // bar is drawn smaller until it fits.
    const i32 shown = TsInTable(circuit) ? circuit : -1;
    const f32 top = MenuScreen::BelowTopBar(UiSafeArea::Top() + g_tsMenuY.Get());
    const f32 room = UiBars::bottomBarYTop.Get() - kTsBarGap - top;
    f32 font = g_tsMenuFont.Get();
    UiMenuDrawer drawer = TsDrawer(items, shown, params.Float(kScroll), top, font);
    // The extent need not shrink exactly with the font, so the result is measured again, up to
    // three times. With room 0.6 and extent 0.75 the factor is 0.995 * 0.8 = 0.796, taking 15.6821
    // to about 12.48. Without the test on room a negative room would make the font negative.
    for (i32 tries = 0; tries < 3 && MenuScreen::belowTopBar && room > 0.0f && drawer.Extent() > room; ++tries) {
        font *= 0.995f * room / drawer.Extent();
        drawer = TsDrawer(items, shown, params.Float(kScroll), top, font);
    }
    // The list's own dark pane, over the page's background video.
    UiRect::Draw(Vec2{drawer.position.x - 0.012f, drawer.position.y - 0.006f},
                 Vec2{drawer.position.x + drawer.width.width + 0.012f, drawer.position.y + drawer.Extent() + 0.006f},
                 Colour{0, 0, 0, 200}, 0);
    // The order is pane, highlight, rows, so that the text lies on top. The drawer's own bar is
    // turned off next, as the highlight is already there.
    MenuScreen::DrawHighlight(drawer, transition);
    drawer.flags |= UiMenuDrawer::kNoBar;
    drawer.Draw();

    if (TsInTable(circuit)) {
        TrackInfoBars::DrawTrack(circuit, (variant & 1) != 0, (variant & 2) != 0, TsLocked(items, circuit));
        f32 y = UiBars::topBarYBottom.Get() + 0.01f;
        const u32 panels = u32(params.Int(kPanels));
        // The circuit panel moves y down for the weather panel; without it the weather panel takes
        // the top place. The row is used without a null check, under the table test above.
        if (panels & kCircuitPanel) y = TrackInfoBars::DrawCircuitPanel(kTsColumnX, y, *CircuitTable::Row(circuit));
        if (panels & kWeatherPanel) {
            TrackInfoBars::DrawWeatherPanel(kTsColumnX, y, params.Int(kWeather), params.Float(kWeatherScroll),
                                            circuit);
        }
    }
    // Restored before the prompts, so they are not faded with the page.
    Ui2D::alphaFactor = saved;
    if (isTop) ButtonPrompts::Draw();
}
