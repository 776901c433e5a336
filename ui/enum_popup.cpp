// The list pop-up: a description over a menu of a list's names; a changed
// selection is told at once, confirm on an enabled name stores it.
#include <cmath>

#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "ui/button_prompts.h"
#include "ui/draw_2d.h"
#include "ui/menu_drawer.h"
#include "ui/menu_screen.h"
#include "ui/popup_frame.h"
#include "ui/popups.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/text_draw.h"
#include "ui/value_items.h"

namespace {

TweakFloat g_epXGap("ui/enum_popup/xgap", 0.0355f, 0.0f, 0.3f);
TweakFloat g_epSafeYGap("ui/enum_popup/safeygap", 0.0884f, 0.0f, 0.1f);
TweakFloat g_epMenuY("ui/enum_popup/menuy", 0.104f, 0.0f, 0.3f);
TweakFloat g_epMenuFontSize("ui/enum_popup/menufontsize", 15.3216f, 10.0f, 25.0f);
TweakFloat g_epDescSize("ui/enum_popup/desc_size", 15.0f, 0.0f, 25.0f);
TweakFloat g_epDescWidth("ui/enum_popup/desc_width", 0.7f, 0.0f, 1.0f);
TweakFloat g_epDescYGap("ui/enum_popup/desc_ygap", 0.04f, 0.0f, 0.1f);

constexpr f32 kSelectedGrowth = 2.0f;
constexpr i32 kWindowHalf = 4;

NameList* ListOf(const ScreenParams& p) { return p.Pointer<NameList>(EnumPopup::kList); }

// An entry closes the list only if its id is negative as a signed number and it has no string, so
// an entry with a string may carry any id.
bool Ends(const NameEntry& e) { return i32(e.text) < 0 && !e.string; }

// The enumeration item's options, as the list pop-up shows them.
NameEntry g_epOptionEntries[EnumPopup::kMaxEntries + 1];
// Kept at file level because the screen's parameters hold a pointer to the list, which must still
// exist after ShowOptions returns. Another call overwrites it.
NameList g_epOptionList;

// Centres the list between windowMin.x and windowMax.x, so Draw must set both first. Draw calls
// this twice: at top 0 to measure the list, then at its real place.
UiMenuDrawer ListDrawer(const EnumPopup& popup, const ScreenParams& p, f32 top) {
    UiMenuDrawer::Sizes sizes;
    sizes.textSize = g_epMenuFontSize.Get();
    sizes.selectedGrowth = kSelectedGrowth;
    UiMenuDrawer::Range range;
    range.half = kWindowHalf;
    // Nine rows, the selection and four on either side, need no window; from ten entries on the
    // list scrolls and shows arrows.
    const bool window = popup.itemCount > 2 * kWindowHalf + 1;
    UiMenuDrawer drawer(popup.items, p.Int(EnumPopup::kSelection), p.Float(EnumPopup::kScroll), Vec2{0.0f, top}, range,
                        {}, {}, {}, sizes, window ? UiMenuDrawer::kScrolling | UiMenuDrawer::kArrows : 0u);
    drawer.Layout();
    // The width is read after Layout. A window from 0.1 to 0.9 has its middle at 0.5, so a list
    // 0.2 wide starts at 0.4.
    drawer.position.x = (popup.windowMin.x + popup.windowMax.x) / 2.0f - drawer.width.width / 2.0f;
    return drawer;
}

}  // namespace

EnumPopup::EnumPopup() : PopupScreen("EnumPopup", 3, kPausesRace) {}

EnumPopup& EnumPopup::Get() {
    static EnumPopup popup;
    return popup;
}

// A list without a value or entries opens nothing. The parameters hold the pointer and not a copy,
// so the caller must keep the list alive while the pop-up is open.
void EnumPopup::Show(NameList* list, bool noCancel, ScreenCallback callback) {
    if (!list || !list->value || !list->entries) return;
    ScreenParams p;
    p.SetPointer(kList, list);
    p.SetInt(kNoCancel, noCancel ? 1 : 0);
    ScreenStack::ShowScreen(&Get(), callback, p, -1, ScreenStack::kDefaultLayer, false);
}

// Wraps the options in a name list over the item's own value, so a confirm writes straight into
// the item. Options past kMaxEntries are left out.
void EnumPopup::ShowOptions(EnumValueItem* item) {
    if (!item || !item->value) return;
    const i32 count = item->OptionCount();
    const i32 shown = count < kMaxEntries ? count : kMaxEntries;
    for (i32 i = 0; i < shown; ++i) g_epOptionEntries[i] = NameEntry{item->options[i].text, item->options[i].string, 1};
    // The array has one place more than kMaxEntries, so the closing entry fits behind a full list
    // too.
    g_epOptionEntries[shown] = NameEntry{};
    g_epOptionList = NameList{};
    g_epOptionList.value = item->value;
    g_epOptionList.base = item->offset;
    g_epOptionList.entries = g_epOptionEntries;
    g_epOptionList.description = item->description;
    Show(&g_epOptionList, false);
}

// Returns the moved value without storing it; an empty list gives the value back unchanged.
// list.value is read unchecked and must not be null.
i32 EnumPopup::Step(const NameList& list, i32 step) {
    // The entries as menu items, and one move of the selection.
    UiMenuItem menu[kMaxEntries + 1] = {};
    i32 n = 0;
    // Only the number of rows matters here, so a dummy non-zero string stands for each name, and
    // the zeroed item behind them ends the menu.
    for (; n < kMaxEntries && list.entries && !Ends(list.entries[n]); ++n) menu[n] = UiMenuItem{UiMenuFlag::kString, 1, 0};
    const i32 index = UiMenu::MoveSelection(menu, *list.value + list.base, step);
    return n == 0 ? *list.value : index - list.base;
}

// Builds the menu and puts the selection on the current value. The row is value + base: with base
// 1, value -1 is row 0 and value 2 is row 3. Input takes base off again.
void EnumPopup::Enter(ScreenParams& params) {
    const NameList* list = ListOf(params);
    itemCount = 0;
    // A longer list is cut at the most the pop-up shows.
    for (; itemCount < kMaxEntries && list && list->entries && !Ends(list->entries[itemCount]); ++itemCount) {
        const NameEntry& e = list->entries[itemCount];
        UiMenuItem& item = items[itemCount];
        item = e.string ? UiMenuItem{UiMenuFlag::kString, reinterpret_cast<std::uintptr_t>(e.string), 0}
                        : UiMenuItem{UiMenuFlag::kTextId, std::uintptr_t(e.text), 0};
        // A disabled name keeps its row, so rows and entries stay in step; Input refuses to
        // confirm it.
        if (!e.enabled) item.flags |= UiMenuFlag::kDimmed;
    }
    items[itemCount] = UiMenuItem{};
    params.SetPointer(kItems, items);
    i32 selection = list && list->value ? *list->value + list->base : 0;
    // A value outside the list starts on row 0. With an empty list that row is the closing item.
    if (selection < 0 || selection >= itemCount) selection = 0;
    selection = UiMenu::FixSelection(items, selection);
    params.SetInt(kSelection, selection);
    // The scroll starts at the selected row, so the list opens there and not at its top.
    params.SetFloat(kScroll, f32(selection));
}

void EnumPopup::Tick(ScreenParams& params) { Ui::ScrollMenuWords(params, kItems, kSelection, kScroll); }

// Movement is handled before confirm and back, so an event that carries both confirms the new row.
// A move alone still returns kNotHandled.
i32 EnumPopup::Input(ScreenParams& params, u32 event) {
    NameList* list = ListOf(params);
    if (!list || !list->value) return ScreenResult::kNotHandled;
    i32 selection = params.Int(kSelection);
    if (UiMenu::HandleInput(items, selection, params.Float(kScroll), event, false)) {
        params.SetInt(kSelection, selection);
        if (list->onChange) list->onChange(list, selection - list->base);
    }
    if (event & ScreenEvent::kConfirm) {
        // With an empty list itemCount is 0, so the range test refuses the confirm before an item
        // is read.
        if (selection < 0 || selection >= itemCount || (items[selection].flags & UiMenuFlag::kDimmed)) {
            return ScreenResult::kNotHandled;
        }
        *list->value = selection - list->base;
        ScreenStack::CloseClass(this);
        return 0;
    }
    if (event & ScreenEvent::kBack) {
        // Back leaves the list's value as it was; with kNoCancel it is refused.
        if (params.Int(kNoCancel)) return ScreenResult::kNotHandled;
        ScreenStack::CloseClass(this);
        return ScreenResult::kBack;
    }
    return ScreenResult::kNotHandled;
}

void EnumPopup::Draw(ScreenParams& params, f32 transition, bool) {
    const NameList* list = ListOf(params);
    if (!list) return;
    // A transition of 0 is fully shown, and either sign fades: -0.25 and 0.25 both give 0.75.
    const f32 alpha = 1.0f - std::fabs(transition);
    Vec2 safeMin, safeMax;
    UiSafeArea::Get(safeMin, safeMax, false);
    windowMin.x = safeMin.x + g_epXGap.Get();
    windowMax.x = safeMax.x - g_epXGap.Get();
    windowMax.y = safeMax.y - g_epSafeYGap.Get() / 2.0f;
    const f32 width = windowMax.x - windowMin.x;
    const char* description = list->descriptionText ? list->descriptionText : Text::Lookup(list->description);
    if (!description) description = "";
    i32 lines = 0;
    const f32 descWidth = g_epDescWidth.Get() * width;
    const f32 descHeight = description[0] ? Popup::DescriptionHeight(description, g_epDescSize.Get(), descWidth, &lines) : 0.0f;
    // The window grows with the list and the description, up to the safe
    // area's top less its gap.
    UiMenuDrawer probe = ListDrawer(*this, params, 0.0f);
    // The description, or else the list, starts half a gap below the
    // window's top: the window holds its text and no empty band above it.
    const f32 topGap = g_epDescYGap.Get() / 2.0f;
    // With the default gaps, a description 0.05 high puts the list 0.02 + 0.05 + 0.052 = 0.122
    // below the window's top. A list 0.3 high then makes the content 0.462.
    const f32 aboveList = description[0] ? topGap + descHeight + g_epMenuY.Get() / 2.0f : topGap;
    const f32 content = aboveList + probe.Extent() + g_epDescYGap.Get();
    windowMin.y = Popup::ButtonBarTop() - content;
    if (windowMin.y < safeMin.y + g_epSafeYGap.Get()) windowMin.y = safeMin.y + g_epSafeYGap.Get();
    // The frame takes the fade as an argument, so it is drawn before the global factor is changed.
    Popup::DrawFrame(windowMin, windowMax, alpha, 0);

    // The list, texts and prompts fade through the global factor, which must be restored at the
    // end or later drawing would stay faded.
    const f32 saved = Ui2D::alphaFactor;
    Ui2D::alphaFactor = saved * (alpha > 0.0f ? alpha : 0.0f);
    const f32 descTop = windowMin.y + topGap;
    const f32 centre = (windowMin.x + windowMax.x) / 2.0f;
    const f32 listTop = windowMin.y + aboveList;
    // The description's box reaches the list: a wrapped layout keeps a
    // line's room below its last line.
    if (description[0]) {
        UiText::Draw(Vec2{centre - descWidth / 2.0f, descTop}, Vec2{centre + descWidth / 2.0f, listTop},
                     TextStyle::Sized(g_epDescSize.Get(), Colours::white), description, Popup::DescriptionFlags(lines));
    }
    UiMenuDrawer drawer = ListDrawer(*this, params, listTop);
    drawer.Draw();
    // These members describe the list as last drawn.
    listAt = drawer.position;
    listWidth = drawer.width.width;
    rowSize = drawer.rows.size;
    selectedExtra = drawer.rows.selectedExtra;
    rowGap = drawer.spacing.spacing;

    const f32 gap = 0.01f;
    ButtonPrompts::SetArea(ButtonPrompts::StandardLineY(), windowMin.x + gap, windowMax.x - gap, 1.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptMove), 'u', 0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptSelect), 'A', 0.0f);
    if (!params.Int(kNoCancel)) ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
    ButtonPrompts::Draw();
    Ui2D::alphaFactor = saved;
}
