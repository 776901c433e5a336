/*
 * Pages through the stored replays and lets the player choose or delete one. Opening the list,
 * moving past an edge row or deleting a replay leads to StartScan, which shows the pop-up; the
 * pop-up's first tick runs the scan that fills g_page and g_items. Input does nothing until that
 * scan has run and the pop-up is gone, then turns the pending row into the selection. The page,
 * cursor and pending row are shared by all these steps, so the cursor has to be settled before
 * StartScan is called.
 */
#include "frontend/replay_list_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/shell/log.h"
#include "core/shell/perf_timer.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "ui/button_prompts.h"
#include "ui/draw_2d.h"
#include "ui/popup_frame.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"
#include "ui/ui_services.h"

namespace ReplayPaging {

void SideFlags(bool forwards, bool first, bool second, bool* earlier, bool* later) {
    *earlier = forwards ? first : second;
    *later = forwards ? second : first;
}

namespace {

void ScanOnce(const Cursor& cursor, Page* page, ListFn list) {
    *page = Page();
    Replay::SlotList found;
    list(cursor.anchored ? &cursor.anchor : nullptr, !cursor.forwards, &found);
    // Keeps the copy inside the page: a count of 9 fills eight rows. Going backwards with n = 3,
    // found slots 0, 1, 2 land in rows 2, 1, 0.
    const i32 n = std::clamp(found.count, 0, kPageSize);
    // The store lists a backward page nearest first: the page shows it in
    // the store's own order.
    for (i32 i = 0; i < n; ++i) page->slots[cursor.forwards ? i : n - 1 - i] = found.slots[i];
    page->count = n;
    // Beyond the page's eight, the store found more on the far side.
    const bool beyond = found.count > kPageSize;
    if (cursor.forwards) {
        SideFlags(true, found.moreBefore, found.moreAfter || beyond, &page->earlier, &page->later);
    } else {
        // The swapped arguments and the swap inside SideFlags cancel out: earlier comes from
        // moreBefore or beyond, later from moreAfter. Beyond counts as earlier here because a
        // backward scan runs that way.
        SideFlags(false, found.moreAfter, found.moreBefore || beyond, &page->earlier, &page->later);
    }
}

}  // namespace

void Scan(Cursor* cursor, Page* page, ListFn list) {
    ScanOnce(*cursor, page, list);
    // A short backward page has run into the start of the list, so the list's first page is shown
    // in its place. The reset cursor goes forwards, so there is at most one second scan; a short
    // forward page is kept as it is.
    if (page->count < kPageSize && !cursor->forwards) {
        *cursor = Cursor();
        ScanOnce(*cursor, page, list);
    }
}

// The inner max keeps the upper bound at 0 for an empty page, since std::clamp needs bounds in
// order. Pending 7 on a page of 3 gives row 2.
i32 ClampPending(i32 pending, i32 count) { return std::clamp(pending, 0, std::max(count - 1, 0)); }

i32 PageMove(u32 event, i32 selection, const Page& page, Cursor* cursor, i32* pending) {
    if ((event & ScreenEvent::kUp) && selection == 0 && page.earlier && page.count > 0) {
        cursor->forwards = false;
        // The slot is copied out of the page still on show, because the scan that follows
        // overwrites that page.
        cursor->anchor = page.slots[0];
        cursor->anchored = true;
        *pending = kPageSize - 1;
        return -1;
    }
    // The count test guards the empty page, where count - 1 is -1 and slots[-1] would be read.
    if ((event & ScreenEvent::kDown) && selection == page.count - 1 && page.later && page.count > 0) {
        cursor->forwards = true;
        cursor->anchor = page.slots[page.count - 1];
        cursor->anchored = true;
        *pending = 0;
        return 1;
    }
    return 0;
}

// Expects the page as it was scanned before the delete, so a count of 1 means nothing is left on
// it. With other rows left the cursor stays, and the next scan reads the same place again. The
// deleted slot still serves as the anchor; if too few replays come before it, Scan falls back to
// the beginning.
void AfterDelete(const Page& page, Cursor* cursor, i32* pending) {
    if (page.count != 1) return;
    cursor->forwards = false;
    cursor->anchor = page.slots[0];
    cursor->anchored = true;
    *pending = kPageSize - 1;
}

bool ScanShownLongEnough(u32 elapsedMs) { return elapsedMs >= ReplayScanPopup::kLeastMs; }

}  // namespace ReplayPaging

namespace replay_list {

namespace rp = ReplayPaging;

TweakFloat g_xGap("ui/replay/scanning/xgap", 0.0355f, 0.0f, 0.3f);
TweakFloat g_safeYGap("ui/replay/scanning/safeygap", 0.0391f, 0.0f, 0.1f);
TweakFloat g_textXGap("ui/replay/scanning/textxgap", 0.01f, 0.0f, 0.3f);
TweakFloat g_textYGap("ui/replay/scanning/textygap", 0.0112f, 0.0f, 0.3f);
TweakFloat g_textFontSize("ui/replay/scanning/textfontsize", 16.8f, 10.0f, 25.0f);

constexpr u32 kListFlags = 112;
constexpr f32 kTextSize = 18.0f;
constexpr f32 kRowHeight = 0.3f * kTextSize / 60.0f;
constexpr f32 kArrowGap = 0.03f;

rp::Page g_page;
rp::Cursor g_cursor;
// The row to select after the next scan, -1 for none. Confirming a replay also stores its row
// here, which is how Enter recognises a return to the list.
i32 g_pending = -1;
bool g_scanned = false;     // the scan of the page on show has run
bool g_emptyShown = false;  // the empty list's message is up
bool g_emptyTaken = false;  // and was taken
// The extra entry stays empty, so that a full page of eight still has an end mark.
UiMenuItem g_items[rp::kPageSize + 1] = {};
// A copy of the name, since the answer to the question arrives later through a callback and the
// alert's text points here.
char g_deleting[ReplayFiles::kSlotNameSize] = {};

void Scan() {
    rp::Scan(&g_cursor, &g_page, ReplayListScreen::list);
    // Clears the rows of the previous page first: after a page of eight, a page of three must not
    // keep rows 3 to 7.
    for (i32 i = 0; i <= rp::kPageSize; ++i) g_items[i] = UiMenuItem{};
    for (i32 i = 0; i < g_page.count; ++i) {
        g_items[i] = UiMenuItem{UiMenuFlag::kString, reinterpret_cast<std::uintptr_t>(g_page.slots[i].name), 0};
    }
    g_scanned = true;
    Log::Printf("Frontend: replay page of %d (earlier %d, later %d)\n", int(g_page.count), int(g_page.earlier),
                int(g_page.later));
}

// Only opens the pop-up; the store is read on the pop-up's first tick. Until then the false
// g_scanned holds back Input and the arrows.
void StartScan() {
    g_scanned = false;
    ReplayScanPopup& popup = ReplayScanPopup::Get();
    popup.scan = Scan;
    ScreenParams params;
    params.words[0] = reinterpret_cast<std::uintptr_t>("%s");
    params.words[8] = reinterpret_cast<std::uintptr_t>(Text::Lookup(TextIds::kReplayScanning));
    ScreenStack::ShowScreen(&popup, nullptr, params, -1, popup.layer, false);
}

void OnDeleteAnswered(ScreenParams*, i32 answer) {
    // Answer 0 is the first item, yes; any other answer leaves the list untouched, without a new
    // scan.
    if (answer != 0) return;
    Replay::Delete(g_deleting);
    Log::Printf("Frontend: replay \"%s\" deleted\n", g_deleting);
    rp::AfterDelete(g_page, &g_cursor, &g_pending);
    StartScan();
}

void AskDelete(i32 row) {
    std::snprintf(g_deleting, sizeof g_deleting, "%s", g_page.slots[row].name);
    static const UiMenuItem answers[] = {{UiMenuFlag::kTextId, TextIds::kYes, 0},
                                         {UiMenuFlag::kTextId, TextIds::kNo, 0},
                                         {}};
    ScreenStack::AlertText text;
    text.format = "%(%s)s";
    text.args[0] = g_deleting;
    text.args[1] = Text::Lookup(TextIds::kReplayDeleteQuestion);
    ScreenStack::AlertMenu menu;
    menu.items = answers;
    menu.flags = ScreenStack::kAlertBackAllowed | 1u;  // "no" first; back answers no
    ScreenStack::ShowAlert(text, menu, OnDeleteAnswered, 3, -1, 0, 0);
}

// Refuse has already deleted the replay and settled the cursor, so only the new scan remains.
void OnRefusalTaken(ScreenParams*, i32) { StartScan(); }

void ShowEmpty() {
    static const UiMenuItem answers[] = {{UiMenuFlag::kTextId, TextIds::kOk, 0}, {}};
    ScreenStack::AlertText text;
    text.format = "%s";
    text.args[0] = Text::Lookup(TextIds::kReplayListEmpty);
    ScreenStack::AlertMenu menu;
    menu.items = answers;
    // The answer only sets a flag; the list's next Input sees it and returns kBack.
    ScreenStack::ShowAlert(text, menu, [](ScreenParams*, i32) { g_emptyTaken = true; }, 3, -1, 0, 0);
}

// A small arrow pointing up or down, centred across.
void DrawArrow(f32 y, bool up, f32 alpha) {
    const f32 half = 0.018f, height = 0.016f;
    const f32 tip = up ? y : y + height, base = up ? y + height : y;
    // The tip is given twice, which folds the four-cornered quad into a triangle. Pointing up from
    // y = 0.05, the tip is at 0.05 and the base at 0.066.
    const Vec2 corners[4] = {{0.5f, tip}, {0.5f, tip}, {0.5f + half, base}, {0.5f - half, base}};
    Colour c = Colours::white;
    c.a = u8(255.0f * std::clamp(alpha, 0.0f, 1.0f));
    UiRect::DrawQuad(corners, c);
}

}  // namespace replay_list

ReplayPaging::ListFn ReplayListScreen::list = Replay::ListSlots;

ReplayScanPopup::ReplayScanPopup() { InitFading(); }

ReplayScanPopup& ReplayScanPopup::Get() {
    static ReplayScanPopup popup;
    return popup;
}

void ReplayScanPopup::Enter(ScreenParams& params) {
    // The one instance is shown again for each scan. If closing were left true from the last time,
    // Tick would return at once and the scan would not run.
    firstTick = true;
    closing = false;
    AlertScreen::Enter(params);
}

void ReplayScanPopup::Tick(ScreenParams&) {
    // Ticks go on while the pop-up fades out.
    if (closing) return;
    if (firstTick) {
        firstTick = false;
        // The time is taken before the scan, so the scan itself counts towards the second: after a
        // scan of 400 ms the pop-up stays about 600 ms more.
        scannedAt = PerfTimer::Milliseconds();
        if (scan) scan();
        return;
    }
    // The unsigned difference survives a wrap of the 32-bit count: from 0xFFFFFF00 to 0x100 is 512
    // ms.
    const u32 elapsed = PerfTimer::Milliseconds() - scannedAt;
    if (!ReplayPaging::ScanShownLongEnough(elapsed)) return;
    Log::Printf("Frontend: scanning closed after %u ms\n", unsigned(elapsed));
    // Set before closing, so that the ticks during the fade do not ask for the close again.
    closing = true;
    ScreenStack::CloseClass(this);
}

i32 ReplayScanPopup::Input(ScreenParams&, u32) { return ScreenResult::kNotHandled; }

void ReplayScanPopup::Draw(ScreenParams& params, f32 transition, bool) {
    namespace rl = replay_list;
    // The sign of the transition does not matter: 0 is fully shown, and -0.25 and 0.25 both give
    // 0.75.
    const f32 alpha = 1.0f - std::fabs(transition);
    const TextStyle style = TextStyle::Sized(rl::g_textFontSize.Get(), Colours::white);
    const Vec2 min{UiSafeArea::Left(false) + rl::g_xGap.Get(), UiSafeArea::Top() + rl::g_safeYGap.Get()};
    const Vec2 max{UiSafeArea::Right(false) - rl::g_xGap.Get(),
                   min.y + 2.0f * rl::g_textYGap.Get() + TextStyle::LineHeight(style) + 0.02f};
    Popup::DrawFrame(min, max, alpha, Popup::kNoButtonBar);
    const f32 saved = Ui2D::alphaFactor;
    Ui2D::alphaFactor = saved * (alpha > 0.0f ? alpha : 0.0f);
    const char* format = params.Pointer<const char>(0);
    const char* arg = params.Pointer<const char>(8);
    char text[256];
    // The text in word 8 wins over the format in word 0. It is passed as an argument, so a percent
    // sign in a translation is printed as it stands.
    std::snprintf(text, sizeof text, "%s", arg ? arg : (format ? format : ""));
    UiText::DrawLine(Vec2{min.x + rl::g_textXGap.Get(), min.y + rl::g_textYGap.Get()}, style, text, 0);
    Ui2D::alphaFactor = saved;
}

ReplayListScreen::ReplayListScreen() : MenuScreen("ReplayList") { InitFading(); }

ScreenParams ReplayListScreen::Params() {
    // The menu gets the address of g_items, so each later scan changes the rows it shows without
    // new parameters.
    return MenuScreen::Params(Text::Lookup(TextIds::kReplayListTitle), replay_list::g_items, nullptr, 0,
                              replay_list::kListFlags);
}

// The name belongs to the page on show, so use or copy it before another scan replaces the page.
const char* ReplayListScreen::SlotName(i32 row) {
    namespace rl = replay_list;
    return row >= 0 && row < rl::g_page.count ? rl::g_page.slots[row].name : "";
}

void ReplayListScreen::Refuse(i32 row, ReplaySeal::Problem problem) {
    namespace rl = replay_list;
    using ReplaySeal::Problem;
    // Only a replay proven damaged (its header's checksum, its data file,
    // its seal) leaves the disk; one that did not open, or is whole but
    // holds what the game does not take, is kept.
    const bool deleted = problem == Problem::kDamaged;
    if (deleted && row >= 0 && row < rl::g_page.count) {
        std::snprintf(rl::g_deleting, sizeof rl::g_deleting, "%s", rl::g_page.slots[row].name);
        Replay::Delete(rl::g_deleting);
        Log::Printf("Frontend: replay \"%s\" deleted: %s\n", rl::g_deleting, ReplaySeal::Name(problem));
        ReplayPaging::AfterDelete(rl::g_page, &rl::g_cursor, &rl::g_pending);
    }
    static const UiMenuItem answers[] = {{UiMenuFlag::kTextId, TextIds::kOk, 0}, {}};
    ScreenStack::AlertText text;
    text.format = "%s";
    text.args[0] = Text::Lookup(deleted                                 ? TextIds::kReplayDamaged
                                : problem == Problem::kOtherVersion ? TextIds::kReplayOtherVersion
                                : problem == Problem::kUnplayable   ? TextIds::kReplayUnplayable
                                                                    : TextIds::kReplayUnreadable);
    ScreenStack::AlertMenu menu;
    menu.items = answers;
    // Only a deletion needs the page read again; otherwise the rows are still right and no
    // callback is given. The pending row from the confirm is kept, unless AfterDelete has changed
    // it.
    ScreenStack::ShowAlert(text, menu, deleted ? rl::OnRefusalTaken : nullptr, 3, -1, 0, 0);
    Log::Printf("Frontend: replay refused: %s\n", ReplaySeal::Name(problem));
}

void ReplayListScreen::Enter(ScreenParams& params) {
    namespace rl = replay_list;
    // Back from a replay the list opens where it was, on the row watched.
    const bool returning = rl::g_scanned && rl::g_page.count > 0 && rl::g_pending >= 0;
    // Decided before g_page is emptied below, as the test needs the old count. Input sets the
    // pending row back to -1 once used, so a list left with back starts from the beginning next
    // time.
    if (!returning) {
        rl::g_cursor = ReplayPaging::Cursor();
        rl::g_pending = -1;
    }
    rl::g_page = ReplayPaging::Page();
    rl::g_emptyShown = rl::g_emptyTaken = false;
    params.SetPointer(kItems, rl::g_items);
    rl::StartScan();
}

i32 ReplayListScreen::Input(ScreenParams& params, u32 event) {
    namespace rl = replay_list;
    // Until the pop-up is gone the rows may be missing or about to change, so no event may act on
    // them.
    if (!rl::g_scanned || ScreenStack::IsClassShown(&ReplayScanPopup::Get())) return ScreenResult::kNotHandled;
    if (rl::g_emptyTaken) return ScreenResult::kBack;
    if (rl::g_page.count == 0) {
        // Asked for once only, or each further input would open another alert.
        if (!rl::g_emptyShown) rl::ShowEmpty();
        rl::g_emptyShown = true;
        return ScreenResult::kNotHandled;
    }
    if (rl::g_pending >= 0) {
        params.SetInt(kSelection, ReplayPaging::ClampPending(rl::g_pending, rl::g_page.count));
        rl::g_pending = -1;
    }
    // A delete can shorten the page without setting a pending row: selection 7 on a page now of
    // seven rows becomes 6. The count is at least 1 here, so the bounds are in order.
    const i32 selection = std::clamp(params.Int(kSelection), 0, rl::g_page.count - 1);
    params.SetInt(kSelection, selection);
    // Comes before MenuScreen::Input, so that up on the first row or down on the last turns the
    // page when there is one to turn to.
    if (ReplayPaging::PageMove(event, selection, rl::g_page, &rl::g_cursor, &rl::g_pending) != 0) {
        UiCue::Play(UiCue::kCursorMoved);
        rl::StartScan();
        return ScreenResult::kNotHandled;
    }
    if (event & ScreenEvent::kConfirm) {
        rl::g_pending = selection;
        UiCue::Play(UiCue::kSelect);
        return selection;
    }
    if (event & ScreenEvent::kBack) return ScreenResult::kBack;
    if (event & ScreenEvent::kThird) {
        UiCue::Play(UiCue::kSelect);
        rl::AskDelete(selection);
        return ScreenResult::kNotHandled;
    }
    return MenuScreen::Input(params, event);
}

void ReplayListScreen::Draw(ScreenParams& params, f32 transition, bool) {
    namespace rl = replay_list;
    Ui::DrawFadeBox(params.Pointer<const char>(kTitle), transition);
    const f32 saved = Ui2D::alphaFactor;
    const f32 alpha = 1.0f - std::fabs(transition);
    Ui2D::alphaFactor = saved * (alpha > 0.0f ? alpha : 0.0f);
    UiMenuDrawer drawer = Drawer(params);
    DrawHighlight(drawer, transition);
    drawer.flags |= UiMenuDrawer::kNoBar;
    drawer.Draw();
    // During a new scan the flags are still those of the old page, so the arrows wait for
    // g_scanned.
    if (rl::g_scanned && rl::g_page.earlier) rl::DrawArrow(UiSafeArea::Top() + rl::kArrowGap, true, alpha);
    // The 0.016 is the arrow's height, which puts its tip kArrowGap above the safe bottom.
    if (rl::g_scanned && rl::g_page.later) rl::DrawArrow(UiSafeArea::Bottom() - rl::kArrowGap - 0.016f, false, alpha);
    ButtonPrompts::AddAt(0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptMove), 'u', 0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
    if (rl::g_page.count > 0) {
        ButtonPrompts::Add(Text::Lookup(TextIds::kPromptSelect), 'A', 0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::Fe::kPromptDelete), 'Y', 0.0f);
    }
    ButtonPrompts::Draw();
    Ui2D::alphaFactor = saved;
    (void)rl::kRowHeight;
}
