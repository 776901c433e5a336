// The saved replays from the extras menu: a page of eight at a time, read
// by the replay store while a "scanning" pop-up shows (for at least a
// second of the game's clock), paged by moving up from the first row or
// down from the last, a replay deleted after a question with the third
// button. Input gives the chosen row on confirm (the flow loads
// SlotName(row)), -2 on back or once the empty list's message was taken.
#pragma once

#include "core/types.h"
#include "race/replay_files.h"
#include "ui/alert_screen.h"
#include "ui/menu_screen.h"

namespace ReplayPaging {

constexpr i32 kPageSize = 8;

// The page on show and where the next scan starts from.
struct Page {
    Replay::Slot slots[kPageSize];
    i32 count = 0;
    bool earlier = false;  // a page before this one exists
    bool later = false;    // a page after it
};
struct Cursor {
    Replay::Slot anchor;  // the slot the scan starts beside
    bool anchored = false;
    bool forwards = true;
};

// The store's listing: Replay::ListSlots, or a test's.
using ListFn = i32 (*)(const Replay::Slot* anchor, bool backwards, Replay::SlotList* out);
// One scan from the cursor: a page in the store's order, the flags of the
// sides by direction; a short page met going backwards starts again
// forwards from the beginning (the cursor is left so).
void Scan(Cursor* cursor, Page* page, ListFn list);
// The earlier- and later-page flags from the store's two (before, after):
// backwards the store lists nearest first, so its sides swap.
void SideFlags(bool forwards, bool first, bool second, bool* earlier, bool* later);
// The row a pending selection lands on: the last row at most, 0 at least.
i32 ClampPending(i32 pending, i32 count);
// The move an input asks of the page (0 none): -1 back a page from row
// 0, +1 on a page from the last row. The cursor and the pending row are
// set for the scan that follows.
i32 PageMove(u32 event, i32 selection, const Page& page, Cursor* cursor, i32* pending);
// After the replay at row was deleted: when it was the page's only one,
// back a page (from the page's first slot, the last row pending).
void AfterDelete(const Page& page, Cursor* cursor, i32* pending);
// Whether the scanning pop-up may close: elapsedMs since its scan.
bool ScanShownLongEnough(u32 elapsedMs);

}  // namespace ReplayPaging

// The pop-up shown while a page of replays is read: the read runs on its
// first tick, and it closes once a second has passed since.
class ReplayScanPopup : public AlertScreen {
public:
    static constexpr u32 kLeastMs = 1000;
    ReplayScanPopup();
    static ReplayScanPopup& Get();

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // What the first tick runs (the list's scan).
    void (*scan)() = nullptr;
    bool firstTick = false;
    bool closing = false;
    u32 scannedAt = 0;
};

class ReplayListScreen : public MenuScreen {
public:
    ReplayListScreen();
    static ScreenParams Params();

    void Enter(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // The replay's name at a row of the page shown; "" outside it.
    static const char* SlotName(i32 row);
    // The replay at row could not be played: the player is told why; one
    // proven damaged (its checksum, its data file, its seal) is deleted
    // and the page read again once the message is taken; any other is
    // kept.
    static void Refuse(i32 row, ReplaySeal::Problem problem);
    // The store's listing the list reads (tests put their own).
    static ReplayPaging::ListFn list;
};
