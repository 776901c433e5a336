// The create-rider screen's logo pop-up: the eight slots, a slot's editing
// page, and the kind list or value adjuster of the line chosen there.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "career/season_record.h"
#include "core/shell/log.h"
#include "core/text/format.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/text/utf8.h"
#include "frontend/screens/create_rider.h"
#include "frontend/screens/create_rider_popups.h"
#include "ui/bars.h"
#include "ui/draw_2d.h"
#include "ui/menu_drawer.h"
#include "ui/screen_stack.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"
#include "ui/ui_services.h"

namespace CreateRiderPopups {

namespace livery_popup {

const char* LiveryText(TextId id) { return Text::Lookup(id); }


// The kinds' names are consecutive text ids, so the kind is an offset from the first. A kind past
// the end shows the last name instead of running into unrelated texts.
TextId KindText(u32 kind) {
    return TextId(TextIds::Rider::kKindFirst + std::min<u32>(kind, LiveryPopup::kKinds - 1));
}

}  // namespace livery_popup

using namespace livery_popup;

LiveryPopup::LiveryPopup() : PopupScreen("CreateRiderLivery", 3, kPausesRace) { InitFading(); }

// One clipboard serves every instance and keeps its content while the program runs, since the
// static is built once, on first use. It starts filled, so a paste before any copy writes a slot
// of kind 0. The copy of 7 bytes takes the six letters and their closing zero.
LiverySlot& LiveryPopup::Clipboard() {
    static LiverySlot clip = [] {
        LiverySlot s;
        s.kind = 0;
        std::memcpy(s.text, "Velkor", 7);
        s.colour[0] = s.colour[1] = s.colour[2] = s.colour[3] = 255;
        s.pair[0] = s.pair[1] = 64;
        return s;
    }();
    return clip;
}

// Returns a reference into the owner's draft, so whatever is written through it changes the rider
// being edited at once. Without an owner, callers get a shared scratch slot and need no null
// check. The index is clamped to the slots that exist.
LiverySlot& LiveryPopup::Slot() const {
    static LiverySlot none;
    CreateRider* owner = CreateRider::current;
    if (!owner) return none;
    return owner->draft.rider.livery[std::clamp(slot, 0, i32(SeasonLayout::kLiverySlots) - 1)];
}

// Makes all three lists again from the draft. Tick calls it each time, so a change made by Input,
// the colour grid or the text window shows up without any of them having to report it.
void LiveryPopup::BuildLists() {
    CreateRider* owner = CreateRider::current;
    for (i32 i = 0; i < 8; ++i) {
        const u32 k = owner ? owner->draft.rider.livery[i].kind : 0;
        std::snprintf(slotTexts[i], sizeof slotTexts[i], "%d: %s", int(i + 1), LiveryText(KindText(k)));
        SetString(slotItems[i], slotTexts[i], true);
    }
    // The menu calls take no count; the empty entry after the last line ends the list, here and in
    // the two lists below.
    slotItems[8] = UiMenuItem{};
    const LiverySlot& s = Slot();
    // A slot of kind 0 has no logo to adjust, so the lines from kColour up to kText get false, and
    // kText gets true for kind 1 alone. The kind line gets true in either case, or an empty slot
    // could not be given a logo.
    const bool any = s.kind != 0;
    std::snprintf(editTexts[kKind], sizeof editTexts[0], "%s: %s", LiveryText(TextIds::Rider::kKind),
                  LiveryText(KindText(s.kind)));
    // The order has to match the edit lines counted up from kColour, because the loop below pairs
    // them by position.
    const TextId lines[] = {TextIds::Rider::kLogoColourLine, TextIds::Rider::kLogoPosition, TextIds::Rider::kLogoSize,
                            TextIds::Rider::kLogoAngle, TextIds::Rider::kLogoSlant};
    for (i32 i = 0; i < 5; ++i) std::snprintf(editTexts[kColour + i], sizeof editTexts[0], "%s", LiveryText(lines[i]));
    char text[10] = {};
    // Nine bytes go into a zeroed buffer of ten, so the text is terminated even when it fills all
    // nine. As UTF-8 a Latin-1 character takes at most two bytes, so 18 and the closing zero fit
    // the 40.
    std::memcpy(text, s.text, 9);
    char utf8[40] = {};
    Utf8::FromLatin1(utf8, sizeof utf8, text);
    std::snprintf(editTexts[kText], sizeof editTexts[0], "%s: %s", LiveryText(TextIds::Rider::kLogoText),
                  s.kind == 1 ? utf8 : "");
    SetString(editItems[kKind], editTexts[kKind], true);
    for (i32 i = kColour; i < kText; ++i) SetString(editItems[i], editTexts[i], any);
    SetString(editItems[kText], editTexts[kText], s.kind == 1);
    editItems[kEditLines] = UiMenuItem{};
    for (i32 i = 0; i < kKinds; ++i) {
        kindItems[i] = UiMenuItem{UiMenuFlag::kTextId, std::uintptr_t(TextIds::Rider::kKindFirst + u32(i)), 0};
    }
    kindItems[kKinds] = UiMenuItem{};
}

// Changes the target only; Tick then slides pagePosition towards it. Input goes by page, so the
// new page takes presses while the old one is still fading out.
void LiveryPopup::ToPage(i32 newPage) {
    page = newPage;
    UiCue::Play(UiCue::kSelect);
}

// Page and position are set together, so the window opens on the slots without a slide. The
// selected slot is left as it was.
void LiveryPopup::Enter(ScreenParams&) {
    page = kSlots;
    pagePosition = 0.0f;
    edit = 0;
    editScroll = 0.0f;
    BuildLists();
}

void LiveryPopup::Tick(ScreenParams&) {
    BuildLists();
    UiMenu::UpdateScroll(slotItems, slot, slotScroll);
    UiMenu::UpdateScroll(editItems, edit, editScroll);
    UiMenu::UpdateScroll(kindItems, kind, kindScroll);
    const f32 target = f32(page);
    // One page takes eight ticks at 0.125 each. The min and max stop the move at the target, so it
    // cannot swing past it and back.
    if (pagePosition < target) pagePosition = std::min(target, pagePosition + 0.125f);
    if (pagePosition > target) pagePosition = std::max(target, pagePosition - 0.125f);
}

i32 LiveryPopup::Input(ScreenParams&, u32 event) {
    CreateRider* owner = CreateRider::current;
    if (!owner) return ScreenResult::kNotHandled;
    // The pads' C and V keys copy and paste a slot on the first page.
    u32 pressed = 0;
    for (i32 i = 0; i < Pads::Count(); ++i) {
        if (const Pad* pad = Pads::Get(i)) pressed |= pad->pressed;
    }
    switch (page) {
    case kSlots:
        UiMenu::HandleInput(slotItems, slot, slotScroll, event, false);
        // Comes after the menu has handled the event, so it acts on the slot selected now. Whole
        // slots are copied by value, and later edits of the source leave the clipboard alone. If
        // both keys go down together, copy wins.
        if (pressed & PadButton::kC) {
            Clipboard() = Slot();
            UiCue::Play(UiCue::kItemChanged);
            Log::Printf("Frontend: logo slot %d copied\n", int(slot + 1));
        } else if (pressed & PadButton::kV) {
            Slot() = Clipboard();
            UiCue::Play(UiCue::kItemChanged);
            Log::Printf("Frontend: logo slot %d pasted\n", int(slot + 1));
        }
        if (event & ScreenEvent::kConfirm) {
            edit = 0;
            editScroll = 0.0f;
            // The edit lines still describe the slot from the last tick; building them here gives
            // the page the right texts from its first frame.
            BuildLists();
            ToPage(kEdit);
        } else if (event & ScreenEvent::kBack) {
            ScreenStack::CloseClass(this);
            return ScreenResult::kBack;
        }
        break;
    case kEdit:
        UiMenu::HandleInput(editItems, edit, editScroll, event, false);
        if (event & ScreenEvent::kBack) {
            ToPage(kSlots);
        } else if (event & ScreenEvent::kConfirm) {
            LiverySlot& s = Slot();
            switch (edit) {
            case kKind:
                // Keeps the kind exactly as stored, while the list's selection is clamped to a
                // valid line. Backing out can therefore put back even a value the list has no line
                // for.
                kindAtOpen = i32(s.kind);
                kind = std::clamp(i32(s.kind), 0, kKinds - 1);
                kindScroll = f32(kind);
                ToPage(kDetail);
                break;
            case kColour: ColourGrid::ShowForBytes(s.colour); break;
            case kPosition:
                // The adjuster gets pointers to the slot's own values and so edits the draft
                // directly; they must stay valid while the page is open. Angle has a single value,
                // so its second pointer is null.
                adjuster.Open(&s.tail[3], &s.tail[4], -127, 127, -1, false);
                adjusterText = TextIds::Rider::kAdjustPosition;
                ToPage(kDetail);
                break;
            case kSize:
                adjuster.Open(&s.pair[0], &s.pair[1], 9, 255, 1, false);
                adjusterText = TextIds::Rider::kAdjustSize;
                ToPage(kDetail);
                break;
            case kAngle:
                adjuster.Open(&s.tail[0], nullptr, 0, 256, 1, true);
                adjusterText = TextIds::Rider::kAdjustAngle;
                ToPage(kDetail);
                break;
            case kSlant:
                adjuster.Open(&s.tail[1], &s.tail[2], -127, 127, -1, false);
                adjusterText = TextIds::Rider::kAdjustSlant;
                ToPage(kDetail);
                break;
            case kText: {
                ScreenParams p;
                p.SetPointer(TextWindow::kTitle, LiveryText(TextIds::Rider::kLogoTextTitle));
                p.SetInt(TextWindow::kTarget, TextWindow::kLogoText);
                // The window is told the slot by number, not by pointer. The page stays kEdit, so
                // the player is back on the same line afterwards.
                p.SetInt(TextWindow::kSlot, slot);
                // Over the slots' window, which stays open under it.
                ScreenStack::ShowScreen(&owner->textWindow, nullptr, p, -1, 4, false);
                UiCue::Play(UiCue::kSelect);
                break;
            }
            default: break;
            }
            Log::Printf("Frontend: logo line %d\n", int(edit));
        }
        break;
    case kDetail:
        if (edit == kKind) {
            const i32 before = kind;
            UiMenu::HandleInput(kindItems, kind, kindScroll, event, false);
            // The draft follows the selection as it moves, so the new kind can be seen before it
            // is confirmed.
            if (kind != before) Slot().kind = u32(kind);
            // Comes after the write above, so that an event that both moves and backs out still
            // ends with the kind from when the list was opened.
            if (event & ScreenEvent::kBack) Slot().kind = u32(kindAtOpen);
            if (event & (ScreenEvent::kBack | ScreenEvent::kConfirm)) ToPage(kEdit);
        } else {
            const Pad* pads[Pads::kMaxPads] = {};
            i32 players[4] = {};
            // Without the service, or with no local players reported, pad 0 drives the adjuster,
            // so the page never lacks a pad to read.
            const i32 n = UiServices::localPlayers ? UiServices::localPlayers(players) : 0;
            i32 count = 0;
            for (i32 i = 0; i < n; ++i) pads[count++] = Pads::Get(players[i]);
            if (count == 0) pads[count++] = Pads::Get(0);
            f32 x = 0.0f, y = 0.0f;
            Adjuster::Steps(pads, count, &x, &y);
            adjuster.Apply(x, y);
            // Restore follows Apply, so that stick movement in the same call as the back press is
            // undone too.
            if (event & ScreenEvent::kBack) adjuster.Restore();
            if (event & (ScreenEvent::kBack | ScreenEvent::kConfirm)) ToPage(kEdit);
        }
        break;
    default: break;
    }
    return ScreenResult::kNotHandled;
}

void LiveryPopup::Draw(ScreenParams&, f32 transition, bool isTop) {
    char title[96];
    if (page == kSlots) {
        std::snprintf(title, sizeof title, "%s", LiveryText(TextIds::Rider::kLiveryTitle));
    } else {
        Format::Sprintf(title, sizeof title, "%(%d)s", int(slot + 1), LiveryText(TextIds::Rider::kLiverySlotTitle));
    }
    // The value DrawWindow returns is put back into the shared alpha factor at the end; a return
    // in between would leave later drawing faded. The factor read next is the base for each page's
    // share.
    const f32 saved = DrawWindow(title, transition);
    const f32 fade = Ui2D::alphaFactor;
    const f32 p = pagePosition;
    if (p < 1.0f) {
        Ui2D::alphaFactor = fade * (1.0f - p);
        DrawList(slotItems, slot, slotScroll, 0.02f);  // 0.02 below the centre
    }
    if (p > 0.0f && p < 2.0f) {
        Ui2D::alphaFactor = fade * (1.0f - std::fabs(p - 1.0f));
        DrawList(editItems, edit, editScroll, 0.02f);
    }
    if (p > 1.0f) {
        Ui2D::alphaFactor = fade * (p - 1.0f);
        if (edit == kKind) {
            DrawList(kindItems, kind, kindScroll, 0.02f);
        } else {
            const Window w = WindowRect();
            char description[256];
            Format::Sprintf(description, sizeof description, "%(%s)s", LiveryText(adjusterText),
                            LiveryText(TextIds::Rider::kAdjustTitle));
            UiText::Draw(Vec2{w.min.x + 0.05f, w.min.y + 0.05f}, Vec2{w.max.x - 0.05f, w.max.y - 0.1f},
                         TextStyle::Sized(18.0f, Colour{255, 255, 255, 255}), description, 0x42);
            char values[64];
            adjuster.Shown(values, sizeof values);
            UiText::DrawLine(Vec2{(w.min.x + w.max.x) * 0.5f, w.max.y - 0.1f},
                             TextStyle::Sized(14.0f, Colour{255, 255, 255, 255}), values, 64);
        }
    }
    Ui2D::alphaFactor = saved;
    if (isTop && CreateRider::current) CreateRider::current->DrawPrompts();
}

}  // namespace CreateRiderPopups
