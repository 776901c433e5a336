/*
 * Runs the profile choice of up to four pads over one shared set of lists. BuildLists fills the
 * lists and gives the slots their menus, so a line number means the same profile in every slot;
 * selections are set or restored after it, never before. Enter sets the slots from the show words.
 * An Input pass then moves the slots pad by pad, marks lines taken by ready players, writes the
 * words, and answers the ready count once AnyReady agrees. Draw reads the same slots and changes
 * none of them.
 */
#include "frontend/sign_on_screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "career/player_profiles.h"
#include "career/profile_folders.h"
#include "career/saved_settings.h"
#include "core/input/pads.h"
#include "core/shell/log.h"
#include "core/text/str.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/owned_tweak.h"
#include "frontend/frontend_screens.h"
#include "frontend/sign_on_flow.h"
#include "ui/bars.h"
#include "ui/button_prompts.h"
#include "ui/colour.h"
#include "ui/draw_2d.h"
#include "ui/key_caps.h"
#include "ui/menu_drawer.h"
#include "ui/menu_screen.h"
#include "ui/safe_area.h"
#include "ui/screen_input.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"
#include "ui/ui_services.h"

namespace {

TweakFloat g_soWindowXGap("frontend/signonscreen/windowxgap", 0.04f, 0.0f, 0.05f);
TweakFloat g_soWindowYGap("frontend/signonscreen/windowygap", 0.01f, 0.0f, 0.05f);
TweakFloat g_soIconX("frontend/signonscreen/iconx", 0.0f, 0.0f, 0.1f);
TweakFloat g_soIconSize("frontend/signonscreen/iconsize", 0.7f, 0.0f, 1.0f);
// Also the room left for the marker column: DrawSlotWindow makes that column menux - iconx wide,
// or 0 when iconx is the larger.
TweakFloat g_soMenuX("frontend/signonscreen/menux", 0.04f, 0.0f, 0.1f);
TweakFloat g_soMenuY("frontend/signonscreen/menuy", 0.021f, 0.0f, 0.1f);
TweakFloat g_soMenuFontSize("frontend/signonscreen/menufontsize", 13.0f, 10.0f, 20.0f);
// Draw casts this to u8 for an alpha, so a value above 255 would wrap round instead of staying
// opaque.
TweakInt g_soFadeOut("frontend/signonscreen/fadeout", 100, 0, 255);

// A delete press: the delete key, or the third button.
constexpr u32 kSignOnDeleteEvent = 0x10000400;
constexpr f32 kSignOnSinglePadPoints = 18.0f;
// A lone pad's menu of up to 9 lines is centred between the bars; from 10 lines it starts near the
// top bar and scrolls.
constexpr i32 kSignOnCentredLines = 9;

// The range test comes before Pads::Get, so a negative number or one past the pad count reads as
// not connected.
bool SignOnPadConnected(i32 pad) {
    const Pad* p = pad >= 0 && pad < Pads::Count() ? Pads::Get(pad) : nullptr;
    return p && p->IsConnected();
}

u32 SignOnPadEvent(i32 pad) { return ScreenInput::ReadPad(pad); }

// A line of the marker column beside a slot's menu: a small grey square by
// every line that can be chosen, turning into a white pointer as the
// highlight reaches the line; nothing by a line that cannot.
void SignOnDrawMarker(const UiMenuItem& item, const UiMenuDrawer& drawer, const Vec2& rowMin, const Vec2& rowMax,
                      const Vec2& clipMin, const Vec2& clipMax, i32, f32 weight) {
    if (item.flags & UiMenuFlag::kUnselectable) return;
    const Vec2 centre{(rowMin.x + rowMax.x) * 0.5f, (rowMin.y + rowMax.y) * 0.5f};
    // The test is on the centre alone: a row half out of the clip area still gets its whole marker
    // as long as its centre is inside.
    if (centre.y < clipMin.y || centre.y > clipMax.y) return;
    const f32 side = std::min(rowMax.x - rowMin.x, rowMax.y - rowMin.y) * drawer.rows.iconScale;
    const f32 saved = Ui2D::alphaFactor;
    const f32 dot = 0.2f * side;
    // The square and the pointer cross-fade: a weight of 0.25 draws the square at 0.75 and the
    // pointer at 0.25. Both are multiplied by the saved factor so that the marker keeps to the
    // screen's own fade.
    Ui2D::alphaFactor = saved * (1.0f - weight);
    UiRect::Draw(Vec2{centre.x - dot, centre.y - dot}, Vec2{centre.x + dot, centre.y + dot}, Colours::grey128, 0);
    Ui2D::alphaFactor = saved * weight;
    UiMenuDrawer::DrawArrow(centre, 3, 0.5f * side, 1.0f);
    // The factor is shared by all 2D drawing, so it has to be put back before returning.
    Ui2D::alphaFactor = saved;
}

bool SignOnFindProfiles(SignOnLists::Entry out[SignOnLists::kProfiles], i32* count) {
    PlayerProfiles::ListEntry found[PlayerProfiles::kListSize];
    const bool more = PlayerProfiles::Enumerate(found);
    *count = 0;
    // The first entry that is not present ends the list. Nothing else but kListSize bounds the
    // loop, so out needs room for that many entries.
    for (i32 i = 0; i < PlayerProfiles::kListSize && found[i].present; ++i) {
        SignOnLists::Entry& e = out[(*count)++];
        std::memcpy(e.name, found[i].name, sizeof e.name);
        e.name[sizeof e.name - 1] = 0;
        // A folder without its record file is listed but cannot be chosen
        // until it is made again.
        e.usable = ProfileFolders::ProfileExists(e.name) ? 1 : 0;
        e.second = 0;
    }
    return more;
}

bool SignOnSavingOn() {
    static OwnedTweak doSave("load/do_save");
    return doSave.On(true);
}

// Supplies the saved settings record, which lets SignOnLists::Fill take a plain function of two
// names.
int SignOnCompareNames(const char* a, const char* b) { return SavedSettings::CompareProfileNames(SavedSettings::game.record, a, b); }

bool SignOnIsProfileLine(const SignOnScreen::Slot& s, i32 index) { return index >= 0 && index < s.itemCount - 2; }

}  // namespace

bool (*SignOnScreen::padConnected)(i32) = SignOnPadConnected;
u32 (*SignOnScreen::padEvent)(i32) = SignOnPadEvent;
bool (*SignOnScreen::findProfiles)(SignOnLists::Entry*, i32*) = SignOnFindProfiles;
bool (*SignOnScreen::savingOn)() = SignOnSavingOn;

SignOnScreen::SignOnScreen() : FadingScreen("SignOnScreen", 1, 3) { InitFading(); }

void SignOnScreen::RefreshSlotStates(SlotStates& out) {
    // The loop uses the slot number as the profile number, so the two counts have to match.
    static_assert(kSlots == PlayerProfiles::kCount);
    out = SlotStates{};
    for (i32 p = 0; p < kSlots; ++p) {
        const PlayerProfile& profile = PlayerProfiles::Get(p);
        if (!profile.inUse) continue;
        // State 1 is not produced here. A guest's name stays empty, as does that of a slot not in
        // use, because out was reset first.
        out.state[p] = profile.guest ? 2 : 3;
        if (!profile.guest) Str::CopyN(out.names[p], profile.record.name, sizeof out.names[p]);
    }
}

// Leaves the selections as they were, though the lines under them may have moved. Enter and
// RefreshProfileLists set them again right after the call.
void SignOnScreen::BuildLists() {
    SignOnLists::Entry found[SignOnLists::kProfiles];
    i32 count = 0;
    const bool more = findProfiles(found, &count);
    SignOnLists::Fill(&lists, found, count, more, Text::Lookup(TextIds::SignOn::kUnusable), SignOnCompareNames);
    BuildMenus();
}

// Each slot has its own copy of the items because MarkTaken flags different lines in different
// slots. The saving state is read once, so all the menus agree on it.
void SignOnScreen::BuildMenus() {
    const bool saving = savingOn();
    for (Slot& s : slots) {
        s.itemCount = SignOnLists::BuildMenu(lists, saving, Text::Lookup(TextIds::SignOn::kGuest),
                                             Text::Lookup(TextIds::SignOn::kNewProfile), s.items);
    }
}

i32 SignOnScreen::ConnectedCount() const {
    i32 n = 0;
    for (i32 i = 0; i < kSlots; ++i) n += padConnected(i) ? 1 : 0;
    return n;
}

// Needs the lists and the slot's itemCount, so BuildLists has to run first. The words are found by
// offset: slot 2 reads its name from word 2 and its choice code from word 8.
i32 SignOnScreen::SelectionFromParams(i32 slot, const ScreenParams& params) const {
    const char* name = params.Pointer<const char>(kNames + u32(slot));
    return SignOnLists::SelectionFromChoice(lists, slots[slot].itemCount, padConnected(slot),
                                            params.Int(kChoices + u32(slot)), name);
}

void SignOnScreen::Enter(ScreenParams& params) {
    BuildLists();
    for (i32 i = 0; i < kSlots; ++i) {
        Slot& s = slots[i];
        const i32 selection = SelectionFromParams(i, params);
        if (selection == -1) {
            s.joined = 0;
            // With no saved profile the cursor starts on the new profile.
            s.selection = s.itemCount == 2 ? 1 : 0;
        } else {
            s.joined = 1;
            s.selection = selection;
        }
        // A choice brought in by the words is only preselected; the player still has to confirm
        // it.
        s.ready = 0;
        s.scroll = f32(s.selection);
    }
    refreshPending = false;
    // A lone pad skips the press to join and starts in its menu, on the selection set above.
    if (ConnectedCount() == 1) {
        for (i32 i = 0; i < kSlots; ++i) {
            if (padConnected(i)) slots[i].joined = 1;
        }
    }
    for (i32 i = 0; i < kSlots; ++i) {
        const Slot& s = slots[i];
        if (!s.joined) continue;
        const char* on = SignOnIsProfileLine(s, s.selection) ? lists.entries[s.selection].name
                         : s.selection == s.itemCount - 2     ? "the guest"
                                                              : "a new profile";
        Log::Printf("Sign-on: pad %d joined on %s\n", int(i), on);
    }
}

void SignOnScreen::Tick(ScreenParams&) {
    for (Slot& s : slots) UiMenu::UpdateScroll(s.items, s.selection, s.scroll);
}

void SignOnScreen::RefreshProfileLists() {
    // Each slot's choice: a profile's name, or the distance from the end.
    char kept[kSlots][SignOnLists::kNameBytes] = {};
    i32 fromEnd[kSlots] = {};
    for (i32 i = 0; i < kSlots; ++i) {
        const Slot& s = slots[i];
        if (SignOnIsProfileLine(s, s.selection)) {
            // The name is copied, not pointed to, because BuildLists refills the entries it comes
            // from.
            std::memcpy(kept[i], lists.entries[s.selection].name, SignOnLists::kNameBytes);
        } else {
            fromEnd[i] = s.itemCount - s.selection;
        }
    }
    BuildLists();
    for (i32 i = 0; i < kSlots; ++i) {
        Slot& s = slots[i];
        if (fromEnd[i] > 0) {
            s.selection = s.itemCount - fromEnd[i];
        } else {
            const i32 found = SignOnLists::FindProfile(lists, kept[i]);
            s.selection = found >= 0 ? found : 0;
        }
        if (s.selection < 0 || s.selection >= s.itemCount) s.selection = 0;
        s.scroll = f32(s.selection);
    }
}

// Looks the name up in the lists as they stand, so for a deletion it has to be called before the
// rebuild. An unknown name or slot changes nothing.
void SignOnScreen::SelectProfile(i32 slot, const char* name, bool neighbour) {
    if (slot < 0 || slot >= kSlots) return;
    Slot& s = slots[slot];
    const i32 found = SignOnLists::FindProfile(lists, name);
    if (found < 0) return;
    s.selection = neighbour ? found + 1 : found;
    if (s.selection >= s.itemCount) s.selection = s.itemCount - 1;
    s.scroll = f32(s.selection);
}

// A connected pad that has not joined holds nobody up, while one that has joined and is not ready
// makes the answer false whatever the others did. Unconnected pads are passed over.
bool SignOnScreen::AnyReady() const {
    bool ready = false;
    for (i32 i = 0; i < kSlots; ++i) {
        if (!padConnected(i)) continue;
        if (slots[i].ready) ready = true;
        else if (slots[i].joined) return false;
    }
    return ready;
}

// Clears the marks and sets them afresh from the ready slots, so a line comes free as soon as its
// player steps back. The guest and new profile lines are not marked, which lets several players be
// guests.
void SignOnScreen::MarkTaken() {
    for (i32 i = 0; i < kSlots; ++i) {
        Slot& s = slots[i];
        for (i32 k = 0; k < s.itemCount; ++k) s.items[k].flags &= ~UiMenuFlag::kUnselectable;
        for (i32 j = 0; j < kSlots; ++j) {
            const Slot& other = slots[j];
            if (j == i || !other.ready || !SignOnIsProfileLine(other, other.selection)) continue;
            if (other.selection < s.itemCount) s.items[other.selection].flags |= UiMenuFlag::kUnselectable;
        }
        // A player still choosing is moved off a line that has just been taken. A ready slot is
        // left alone, as its selection is its answer.
        if (!s.ready) s.selection = UiMenu::FixSelection(s.items, s.selection);
    }
}

void SignOnScreen::WriteParams(ScreenParams& params) {
    for (i32 i = 0; i < kSlots; ++i) {
        const Slot& s = slots[i];
        // The words point into this member array, so the text stays readable after the call but
        // changes with the next pass. Clearing it first is what gives the guest and new profile
        // lines their empty name.
        std::memset(names[i], 0, sizeof names[i]);
        if (!s.joined || !padConnected(i)) {
            params.SetPointer(kNames + u32(i), static_cast<char*>(nullptr));
            params.SetInt(kChoices + u32(i), 0);
            continue;
        }
        if (SignOnIsProfileLine(s, s.selection)) {
            std::memcpy(names[i], lists.entries[s.selection].name, SignOnLists::kNameBytes);
        }
        params.SetPointer(kNames + u32(i), names[i]);
        params.SetInt(kChoices + u32(i), SignOnLists::ChoiceCode(s.itemCount, s.selection));
    }
}

i32 SignOnScreen::Input(ScreenParams& params, u32) {
    const bool confirmMode = params.words[kTitle] != 0;
    // With players already active, the screen ignores its pads unless a title word puts it in
    // confirm mode.
    if (PlayerProfiles::activeCount > 0 && !confirmMode) return ScreenResult::kNotHandled;
    // Set by the pass that answered the ready count. If input comes here again, the lists are read
    // anew and everyone has to confirm again; with the ready flags left on, AnyReady would answer
    // at once.
    if (refreshPending) {
        RefreshProfileLists();
        for (Slot& s : slots) s.ready = 0;
        refreshPending = false;
    }
    const i32 connected = ConnectedCount();
    bool becameReady = false, unjoined = false, backPressed = false;
    for (i32 i = 0; i < kSlots; ++i) {
        Slot& s = slots[i];
        // A pad that is unplugged loses its place but keeps its selection for when it joins again.
        if (!padConnected(i)) {
            s.joined = s.ready = 0;
            continue;
        }
        const u32 e = padEvent(i);
        // Noted before the slot's state is looked at, so that a back press from a pad that has not
        // joined counts in the test after the loop.
        if (e & ScreenEvent::kBack) backPressed = true;
        if (s.ready) {
            if (e & ScreenEvent::kBack) {
                s.ready = 0;
                UiCue::Play(UiCue::kSelect);
            }
            // A ready slot listens to back alone. Stopping here keeps the same press from also
            // taking the player out of the screen.
            continue;
        }
        if (!s.joined) {
            // The press that joins ends here, so it does not also choose the highlighted line.
            if (e & ScreenEvent::kConfirm) s.joined = 1;
            continue;
        }
        UiMenu::HandleInput(s.items, s.selection, s.scroll, e, false);
        // Guards the index into items; a selection outside the menu confirms nothing.
        const bool onLine = s.selection >= 0 && s.selection < s.itemCount;
        if ((e & ScreenEvent::kConfirm) && onLine) {
            const UiMenuItem& item = s.items[s.selection];
            if ((item.flags & (UiMenuFlag::kDimmed | UiMenuFlag::kUnselectable)) != 0) continue;
            if (s.selection == s.itemCount - 1) {
                if (lists.full) {
                    SignOnFlow::ShowListFull();
                } else {
                    SignOnFlow::EnterName(i);
                }
            } else if (s.selection == s.itemCount - 2 || lists.entries[s.selection].usable) {
                // The guest is tested first in the condition, so lists.entries is indexed by
                // profile lines only.
                s.ready = 1;
                becameReady = true;
            } else {
                // The entry has a folder but no record file, so the press starts making the
                // profile under that name and the slot does not become ready.
                SignOnFlow::NewProfile(i, lists.entries[s.selection].name, true);
            }
        } else if (e & ScreenEvent::kBack) {
            // A lone player's back leaves at once, before WriteParams, so the words stay as the
            // last pass left them.
            if (connected == 1) return ScreenResult::kBack;
            s.joined = 0;
            // Keeps the test after the loop from taking this press as leaving the screen too; that
            // needs another back press.
            unjoined = true;
            UiCue::Play(UiCue::kSelect);
        } else if ((e & kSignOnDeleteEvent) && SignOnIsProfileLine(s, s.selection)) {
            UiCue::Play(UiCue::kSelect);
            SignOnFlow::AskDeleteProfile(i, lists.entries[s.selection]);
        }
    }
    // Runs after all the pads, so that a player made ready in this pass is seen by the lower slots
    // as well, and before WriteParams, because it can move selections that the words report.
    MarkTaken();
    if (backPressed && !unjoined) {
        bool anyone = false;
        // A player who has just stopped being ready is still joined, so that press does not leave
        // the screen either.
        for (i32 i = 0; i < kSlots; ++i) anyone = anyone || (padConnected(i) && (slots[i].joined || slots[i].ready));
        if (!anyone) return ScreenResult::kBack;
    }
    // Written before the answer below, so the words match the count that is returned.
    WriteParams(params);
    if (AnyReady()) {
        refreshPending = true;
        i32 ready = 0;
        // With pads 0 and 2 ready and pad 1 connected but not joined, the answer is 2.
        for (i32 i = 0; i < kSlots; ++i) ready += padConnected(i) && slots[i].ready ? 1 : 0;
        return ready;
    }
    // Reached when someone else is still choosing; the press that completes the sign-on returns
    // above without this cue.
    if (becameReady) UiCue::Play(UiCue::kSelect);
    return ScreenResult::kNotHandled;
}

SignOnLists::Layout SignOnScreen::Windows() const {
    bool connected[kSlots];
    for (i32 i = 0; i < kSlots; ++i) connected[i] = padConnected(i);
    return SignOnLists::WindowLayout(connected, UiSafeArea::Left(false), UiSafeArea::Right(false),
                                     UiBars::topBarYBottom.Get(), UiBars::bottomBarYTop.Get(), g_soWindowXGap.Get(),
                                     g_soWindowYGap.Get());
}

// Shows a ready player's choice, the prompt to join, or the menu. With more than one pad connected
// it draws into the given window; a lone pad's menu is placed from the safe area and the bars
// instead. The alpha argument reaches the pane and the large text, while the menu relies on
// Ui2D::alphaFactor.
void SignOnScreen::DrawSlotWindow(i32 slot, const Vec2& corner, f32 width, f32 height, i32 connected,
                                  f32 alpha) const {
    const Slot& s = slots[slot];
    const Vec2 far{corner.x + width, corner.y + height};
    if (connected > 1) {
        // The window: a dark pane with a light rim.
        UiRect::Draw(corner, far, Colour{8, 10, 16, u8(170.0f * alpha)}, 0);
        const Colour rim{200, 200, 210, u8(200.0f * alpha)};
        UiRect::Draw(corner, Vec2{far.x, corner.y + 0.003f}, rim, 0);
        UiRect::Draw(Vec2{corner.x, far.y - 0.003f}, far, rim, 0);
        UiRect::Draw(corner, Vec2{corner.x + 0.003f, far.y}, rim, 0);
        UiRect::Draw(Vec2{far.x - 0.003f, corner.y}, far, rim, 0);
    }
    const TextStyle big = TextStyle::Sized(20.0f, Colour{255, 255, 255, u8(255.0f * alpha)});
    if (s.ready) {
        // Input makes no slot ready on the new profile line, so a ready slot that is not on a
        // profile is a guest.
        const char* text = SignOnIsProfileLine(s, s.selection) ? lists.entries[s.selection].name
                                                         : Text::Lookup(TextIds::SignOn::kGuest);
        UiText::Draw(corner, far, big, text, UiText::kWrap | UiText::kMiddleCentre);
        return;
    }
    if (!s.joined) {
        UiText::Draw(corner, far, big, Text::Lookup(TextIds::SignOn::kPressToJoin),
                     UiText::kWrap | UiText::kMiddleCentre);
        return;
    }
    UiMenuDrawer::Range range;
    range.half = 4;
    UiMenuDrawer::Spacing spacing;
    UiMenuDrawer::Width menuWidth;
    UiMenuDrawer::Sizes sizes;
    UiMenuDrawer::Rows rows;
    Vec2 at;
    u32 flags = UiMenuDrawer::kFitText;
    if (connected > 1) {
        const f32 points = g_soMenuFontSize.Get();
        sizes.textSize = points;
        sizes.selectedGrowth = 2.0f;
        spacing.spacing = 0.3f * points * 0.001f;
        at = Vec2{corner.x + g_soMenuX.Get(), corner.y + g_soMenuY.Get()};
        menuWidth.width = width - 2.0f * g_soMenuX.Get();
        menuWidth.compute = false;
        const f32 rowGuess = points * 0.0024f + spacing.spacing;
        // Estimates how many lines fit on either side of the highlight. At 13 points a row is
        // 0.0312 + 0.0039 = 0.0351; a window 0.4 high with a menuy of 0.021 holds 0.358 / 0.0351,
        // cut to 10, so half is 10 / 2 - 1 = 4, which is 9 lines. At least one line is kept on
        // either side.
        range.half = std::max(1, i32((height - 2.0f * g_soMenuY.Get()) / rowGuess) / 2 - 1);
        if (s.itemCount > 2 * range.half + 1) flags |= UiMenuDrawer::kScrolling | UiMenuDrawer::kArrows;
    } else {
        sizes.textSize = kSignOnSinglePadPoints;
        spacing.spacing = 0.3f * kSignOnSinglePadPoints * 0.001f;
        const f32 top = UiBars::topBarYBottom.Get();
        const f32 bottom = UiBars::bottomBarYTop.Get();
        at = Vec2{UiSafeArea::Left(false) + 0.05f, top};
        menuWidth.minimum = 0.45f;
        range.half = 5;
        if (s.itemCount > kSignOnCentredLines) {
            static OwnedTweak scrollingY("ui/menu_screen/scrolling_y");
            at.y = top + scrollingY.Float(0.0303f);
            flags |= UiMenuDrawer::kScrolling | UiMenuDrawer::kArrows;
        } else {
            // The menu's height is known only after a layout, so a throwaway drawer measures it.
            // With bars at 0.1 and 0.9 and an extent of 0.3, the menu starts at 0.1 + 0.5 * 0.5 =
            // 0.35.
            UiMenuDrawer probe(s.items, s.selection, s.scroll, at, range, rows, menuWidth, spacing, sizes, flags);
            probe.Layout();
            at.y = top + (bottom - top - probe.Extent()) * 0.5f;
        }
    }
    UiMenuDrawer drawer(s.items, s.selection, s.scroll, at, range, rows, menuWidth, spacing, sizes, flags);
    drawer.Layout();
    drawer.Draw();
    // The marker column: one line for each of the menu's, laid out as the
    // menu's are, in the gap before it.
    UiMenuItem markers[SignOnLists::kMenuItems];
    for (i32 i = 0; i < SignOnLists::kMenuItems; ++i) {
        // The unselectable flag is carried over because SignOnDrawMarker reads it from the
        // marker's own item to leave the line bare. Places past the menu's count stay empty.
        markers[i] = i < drawer.range.count ? UiMenuItem{UiMenuFlag::kCustom | (s.items[i].flags & UiMenuFlag::kUnselectable),
                                                         reinterpret_cast<std::uintptr_t>(&SignOnDrawMarker), 0}
                                            : UiMenuItem{};
    }
    // Copied after Layout, so the column starts from the menu's own rows and scroll position.
    UiMenuDrawer column = drawer;
    column.items = markers;
    // Both cases put the column menux to the left of the menu, before iconx is added: a window's
    // menu starts at corner.x + menux, so the column starts at corner.x.
    column.position.x = (connected > 1 ? corner.x : at.x - g_soMenuX.Get()) + g_soIconX.Get();
    column.width.width = std::max(g_soMenuX.Get() - g_soIconX.Get(), 0.0f);
    column.rows.iconScale = g_soIconSize.Get();
    // Scrolling is carried over so that the markers move with their lines; the arrows flag is not,
    // as the menu already has it.
    column.flags = (drawer.flags & UiMenuDrawer::kScrolling) | UiMenuDrawer::kNoBar | UiMenuDrawer::kIconFromCentre;
    column.Draw();
}

void SignOnScreen::Draw(ScreenParams& params, f32 transition, bool isTop) {
    i32 ready = 0, choosing = 0, waiting = 0, connected = 0;
    for (i32 i = 0; i < kSlots; ++i) {
        if (!padConnected(i)) continue;
        ++connected;
        if (slots[i].ready) ++ready;
        else if (slots[i].joined) ++choosing;
        else ++waiting;
    }
    const char* title = params.Pointer<const char>(kTitle);
    // The prompts go once AnyReady holds, since nobody is left choosing.
    if (isTop && !AnyReady()) {
        ButtonPrompts::AddAt(0.0f);
        if (ready + choosing > 0) {
            ButtonPrompts::Add(Text::Lookup(TextIds::kPromptMove), 'u', 0.0f);
            ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
            ButtonPrompts::Add(Text::Lookup(TextIds::kPromptSelect), 'A', 0.0f);
            ButtonPrompts::Add(Text::Lookup(TextIds::SignOn::kPromptDelete), 'd', 0.0f);
        } else if (title) {
            ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
            if (waiting > 0) ButtonPrompts::Add(Text::Lookup(TextIds::SignOn::kPromptJoin), 'A', 0.0f);
        } else if (waiting > 0) {
            ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
            ButtonPrompts::Add(Text::Lookup(TextIds::SignOn::kPromptJoin), 'A', 0.0f);
        }
        ButtonPrompts::Draw();
    }
    // Drawn before the alpha factor is changed, as it is given the transition itself.
    Ui::DrawFadeBox(title ? title : Text::Lookup(TextIds::SignOn::kTitle), transition);
    // The sign of the transition does not matter: 0.25 and -0.25 both give 0.75, and 1 or beyond
    // gives 0.
    const f32 a = 1.0f - std::fabs(transition);
    const f32 alpha = a > 0.0f ? a : 0.0f;
    const f32 saved = Ui2D::alphaFactor;
    Ui2D::alphaFactor = saved * alpha;
    const f32 top = UiBars::topBarYBottom.Get();
    const f32 bottom = UiBars::bottomBarYTop.Get();
    if (connected > 1) {
        UiRect::DrawEx(Vec2{0.5f, top}, Vec2{1.0f, bottom}, Colour{0, 0, 0, u8(g_soFadeOut.Get())},
                       Colour{0, 0, 0, 0}, 0.0f, 0);
    }
    const SignOnLists::Layout layout = Windows();
    // Each window's buttons are its own pad's: a keyboard's keys or a
    // controller's buttons.
    for (i32 i = 0; i < kSlots; ++i) {
        if (!layout.shown[i]) continue;
        KeyCaps::FollowPad(i);
        DrawSlotWindow(i, layout.corner[i], layout.width, layout.height, connected, 1.0f);
        // Ends the window's pad choice, so that key caps drawn later do not follow the last
        // window's pad.
        KeyCaps::FollowPad(-1);
    }
    if (connected > 1) {
        UiRect::Draw(Vec2{0.498f, top}, Vec2{0.502f, bottom}, Colour{0, 0, 0, 255}, 0);
        if (connected > 2) {
            const f32 mid = (top + bottom) * 0.5f;
            UiRect::Draw(Vec2{-0.125f, mid - 0.002f}, Vec2{1.125f, mid + 0.002f}, Colour{0, 0, 0, 255}, 0);
        }
    }
    Ui2D::alphaFactor = saved;
}

namespace SignOnScreens {

// The cast is unchecked, so the kSignOn entry has to be a SignOnScreen; a null stays null.
SignOnScreen* Get() { return static_cast<SignOnScreen*>(FrontendScreens::Get(FrontendScreens::kSignOn)); }

}  // namespace SignOnScreens
