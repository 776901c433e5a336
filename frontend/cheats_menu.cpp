/*
 * Edits a packed cheat word through three choice lines and shows the chosen visual cheat live on
 * the menu. MakeParams unpacks the word into file-level lines and points the menu items at them,
 * the pop-up list changes a line's value, and Input packs the values back on leaving. Tick clears
 * the cheat render switches and sets the previewed one again, and Draw then reads those switches
 * to prepare the renderer before the menu is drawn. The lines and items are shared, so a second
 * MakeParams call overwrites what an open menu shows.
 */
#include "frontend/cheats_menu.h"

#include "career/player_profiles.h"
#include "core/text/format.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/render_flags.h"
#include "graphics/render_frame.h"
#include "track/cheats.h"
#include "ui/draw_2d.h"
#include "ui/screen_stack.h"
#include "ui/value_items.h"

namespace CheatCodes {

namespace {
// The position is the list index, so this order must match kCheatVisualTexts below.
constexpr u32 kCodes[kChoices] = {Cheats::kNone,     Cheats::kToon,     Cheats::kWireframe, Cheats::kGrowColor,
                                  Cheats::kSketch,   Cheats::kEmboss,   Cheats::kKillColor, Cheats::kPopVideo,
                                  Cheats::kMosaic,   Cheats::kEdged,    Cheats::kKalidescope};
}  // namespace

u32 CodeOf(i32 index) { return index >= 0 && index < kChoices ? kCodes[index] : 0u; }

i32 IndexOf(u32 code) {
    // Starts at 1 because index 0 is also the answer for a number that is not found.
    for (i32 i = 1; i < kChoices; ++i) {
        if (kCodes[i] == code) return i;
    }
    return 0;
}

u32 Pack(u32 old, i32 index, bool bell, bool turbo) {
    // Clears the low half before filling it, so old choices do not linger. From old 0xABCD4003, no
    // visual cheat, no bell and turbo on give 0xABCD8000.
    u32 word = old & ~u32(0xFFFF);
    word |= CodeOf(index) & Cheats::kPackedNumberMask;
    if (bell) word |= Cheats::kPackedBrringadingding;
    if (turbo) word |= Cheats::kPackedTurbo;
    return word;
}

}  // namespace CheatCodes

namespace {

constexpr TextId kCheatVisualTexts[CheatCodes::kChoices] = {
    TextIds::Fe::kCheatNone, TextIds::kCheatToon,     TextIds::Fe::kCheatWireframe, TextIds::kCheatGrowColour,
    TextIds::kCheatSketch,   TextIds::kCheatEmboss,   TextIds::kCheatKillColour,    TextIds::kCheatPopVideo,
    TextIds::kCheatMosaic,   TextIds::kCheatEdged,    TextIds::kCheatKaleidoscope};

CheatLine g_cheatLines[CheatsMenu::kLines];
UiMenuItem g_cheatItems[CheatsMenu::kLines + 1];
constexpr u32 kCheatMenuFlags = 0x70;
constexpr u32 kCheatSceneFlags = 0x1012002u;
constexpr i32 kCheatPopupLayer = 3;

bool CheatAnyHolds(i32 cheat) { return PlayerProfiles::AnyLocalPlayerHasItem(cheat); }

// Fills a line with count enabled entries and an empty one that ends the list. The entries array
// has kChoices + 1 places, so count may be at most kChoices. The list points into the line itself,
// so the line must not be moved or copied afterwards.
void CheatSetUpLine(CheatLine& line, TextId label, const TextId* texts, i32 count) {
    line.label = label;
    for (i32 i = 0; i < count; ++i) line.entries[i] = NameEntry{texts[i], nullptr, 1};
    line.entries[count] = NameEntry{};
    line.list = NameList{};
    line.list.value = &line.value;
    line.list.entries = line.entries;
}

// The list pop-up's selection while it is open for the visual line.
bool CheatOpenListSelection(i32* selection) {
    const ScreenInstance* popup = ScreenStack::Active(kCheatPopupLayer);
    if (!popup || popup->screen != &EnumPopup::Get()) return false;
    // The same pop-up serves the bell and turbo lines, so the list pointer tells whether its
    // cursor is a visual choice.
    if (popup->params.Pointer<const NameList>(EnumPopup::kList) != &g_cheatLines[CheatsMenu::kVisual].list) return false;
    *selection = popup->params.Int(EnumPopup::kSelection);
    return true;
}

}  // namespace

void CheatLine::Activate(std::uintptr_t) { EnumPopup::Show(&list, false); }

void CheatLine::WriteText(char* out, size_t size) const {
    if (size == 0) return;
    const char* name = ValueItems::LabelOf(label, nullptr);
    // Counts up to the end entry, which has neither a text nor a string. A value outside the list
    // then prints the label and a colon alone.
    i32 count = 0;
    while (entries[count].text != TextId(-1) || entries[count].string) ++count;
    if (value < 0 || value >= count) {
        ::Format::Sprintf(out, size, "%s:", name);
        return;
    }
    ::Format::Sprintf(out, size, "%s: %s", name, ValueItems::LabelOf(entries[value].text, entries[value].string));
}

bool (*CheatsMenu::hasItem)(i32 cheat) = CheatAnyHolds;

CheatsMenu::CheatsMenu() : MenuScreen("CheatsMenu") { InitFading(); }

CheatLine& CheatsMenu::LineAt(i32 line) { return g_cheatLines[line >= 0 && line < kLines ? line : 0]; }

ScreenParams CheatsMenu::MakeParams(u32* word, bool checkUnlocks) {
    static const TextId kOffOn[2] = {TextIds::kOff, TextIds::kOn};
    CheatSetUpLine(g_cheatLines[kVisual], TextIds::Fe::kVisualCheat, kCheatVisualTexts, CheatCodes::kChoices);
    CheatSetUpLine(g_cheatLines[kBell], TextIds::Fe::kCheatBell, kOffOn, 2);
    CheatSetUpLine(g_cheatLines[kTurbo], TextIds::Fe::kCheatTurbo, kOffOn, 2);
    // A null word opens the menu with no visual cheat and both switches off, and Input then has
    // nothing to write back.
    const u32 w = word ? *word : 0u;
    g_cheatLines[kVisual].value = CheatCodes::IndexOf(w & Cheats::kPackedNumberMask);
    g_cheatLines[kBell].value = (w & Cheats::kPackedBrringadingding) ? 1 : 0;
    g_cheatLines[kTurbo].value = (w & Cheats::kPackedTurbo) ? 1 : 0;
    // Must follow the set-up calls, which enable all entries again. Entry 0 of each line is left
    // enabled, so a cheat can be turned off even when its unlock is gone.
    if (checkUnlocks) {
        for (i32 i = 1; i < CheatCodes::kChoices; ++i) {
            g_cheatLines[kVisual].entries[i].enabled = hasItem(i32(CheatCodes::CodeOf(i))) ? 1 : 0;
        }
        g_cheatLines[kBell].entries[1].enabled = hasItem(Cheats::kBrringadingding) ? 1 : 0;
        g_cheatLines[kTurbo].entries[1].enabled = hasItem(Cheats::kTurbo) ? 1 : 0;
    }
    for (i32 i = 0; i < kLines; ++i) g_cheatItems[i] = {UiMenuFlag::kValueItem, std::uintptr_t(&g_cheatLines[i]), 0};
    g_cheatItems[kLines] = {};
    ScreenParams p = MenuScreen::Params(Text::Lookup(TextIds::Fe::kCheatsTitle), g_cheatItems, nullptr, 0, kCheatMenuFlags);
    p.SetPointer(kWordPointer, word);
    return p;
}

// Tick leaves the previewed cheat switched on, so it is switched off here or it would outlast the
// menu.
void CheatsMenu::Leave(ScreenParams&) { Cheats::ResetInitAndRender(); }

u32 CheatsMenu::PreviewCode() {
    i32 selection = 0;
    if (CheatOpenListSelection(&selection)) return CheatCodes::CodeOf(selection);
    return CheatCodes::CodeOf(g_cheatLines[kVisual].value);
}

void CheatsMenu::Tick(ScreenParams& params) {
    MenuScreen::Tick(params);
    // Resetting on each tick keeps one preview at most; without it, moving through the list would
    // pile the effects up. It comes before the early return, so a covered menu shows no preview.
    Cheats::ResetInitAndRender();
    if (!ScreenStack::IsClassShown(this) || ScreenStack::Active(6) || ScreenStack::Active(7)) return;
    const u32 code = PreviewCode();
    // The upper bound keeps the code inside the render array.
    if (code != Cheats::kNone && code < Cheats::kCount) Cheats::render[code].Set(true);
}

i32 CheatsMenu::Input(ScreenParams& params, u32 event) {
    const i32 r = MenuScreen::Input(params, event);
    // A chosen row opens its pop-up and is reported as not handled, so the row number does not
    // reach the caller as a result.
    if (r >= 0) {
        UiMenu::Activate(g_cheatItems[r], 0);
        return ScreenResult::kNotHandled;
    }
    if (r == ScreenResult::kBack) {
        if (u32* word = params.Pointer<u32>(kWordPointer)) {
            *word = CheatCodes::Pack(*word, g_cheatLines[kVisual].value, g_cheatLines[kBell].value != 0,
                                     g_cheatLines[kTurbo].value != 0);
        }
        ScreenStack::Back(1);
        return ScreenResult::kBack;
    }
    return r;
}

void CheatsMenu::Draw(ScreenParams& params, f32 transition, bool isTop) {
    using Cheats::render;
    if (render[Cheats::kWireframe].Get()) {
        Ui2D::End();
        // The wireframe bit leaves the shared mask before the flags are set again for drawing the
        // menu.
        RenderFlags::orMask &= ~RenderFlags::kWireframe;
        Render::SetRenderFlags(kCheatSceneFlags, RenderFlags::kAll);
    }
    const bool composed = render[Cheats::kMosaic].Get() || render[Cheats::kKalidescope].Get() ||
                          render[Cheats::kGrowColor].Get() || render[Cheats::kToon].Get();
    if (composed) {
        // 2D drawing is ended so that the scene can be rendered ahead of the menu; the flags and
        // the 2D projection are then set up again for the menu itself.
        Ui2D::End();
        Render::RenderSceneNow();
        Render::SetRenderFlags(kCheatSceneFlags, RenderFlags::kAll);
        Ui2D::SetOrtho43();
    }
    MenuScreen::Draw(params, transition, isTop);
    if (render[Cheats::kToon].Get()) {
        // The toon look: the menu once more, without its title and prompts.
        const std::uintptr_t title = params.words[kTitle];
        params.words[kTitle] = 0;
        MenuScreen::Draw(params, transition, false);
        // The words belong to the open screen and last beyond this frame, so the title has to be
        // put back.
        params.words[kTitle] = title;
    }
}
