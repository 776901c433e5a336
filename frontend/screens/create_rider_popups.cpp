/*
 * Runs the pop-ups that edit the rider screen's draft in place, so the model behind them follows
 * each change. Enter loads the current value and, where edits go live, keeps the opening one in
 * the parameter words or in a field; Input then moves the selection, and back restores what was
 * kept. The colour grid works differently: it returns a cell number, and
 * CreateRider::OnColourChosen writes the colour to the target named in the parameters. The pop-ups
 * share one window rectangle and fade, and the strips of flags, numbers and styles share one
 * drawing routine and one set of sizes. An adjuster for one or two bytes and the list of free race
 * numbers are here too.
 */
#include "frontend/screens/create_rider_popups.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "career/nationalities.h"
#include "career/rider_styles.h"
#include "career/roster_table.h"
#include "core/input/input_history.h"
#include "core/shell/log.h"
#include "core/text/format.h"
#include "core/text/str.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/text/utf8.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "frontend/frontend_textures.h"
#include "frontend/rider_select.h"
#include "frontend/screens/create_rider.h"
#include "racers/livery/livery.h"
#include "ui/bars.h"
#include "ui/colour_picker.h"
#include "ui/draw_2d.h"
#include "ui/menu_drawer.h"
#include "ui/popup_frame.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/shapes.h"
#include "ui/sprites.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"
#include "ui/ui_services.h"

namespace CreateRiderPopups {

namespace create_rider_popups {

// Layout values, each with a default and its limits. The drawing code reads them with Get on each
// draw, so a changed value shows on the next frame.
TweakFloat g_windowCol("frontend/create_rider_screen/popup_window_col", 0.1055f, 0.0f, 1.0f);
TweakFloat g_windowX("frontend/create_rider_screen/popup_window_x", 0.0209f, 0.0f, 1.0f);
TweakFloat g_windowWidth("frontend/create_rider_screen/popup_window_width", 0.42f, 0.0f, 1.0f);
TweakFloat g_windowYGap("frontend/create_rider_screen/popup_window_ygap", 0.0272f, 0.0f, 1.0f);
TweakFloat g_windowTeY("frontend/create_rider_screen/popup_window_tey", 0.0791f, 0.0f, 1.0f);
TweakFloat g_windowTeSize("frontend/create_rider_screen/popup_window_tesize", 0.3577f, 0.0f, 1.0f);
TweakFloat g_textPoints("frontend/create_rider_screen/popup_textfontsize", 18.0f, 10.0f, 25.0f);
TweakFloat g_flagX("frontend/create_rider_screen/nationality/flag_x", 0.0528f, 0.0f, 1.0f);
TweakFloat g_flagY("frontend/create_rider_screen/nationality/flag_y", 0.1231f, 0.0f, 0.75f);
TweakFloat g_flagSize("frontend/create_rider_screen/nationality/flag_size", 0.0681f, 0.0f, 0.1f);
TweakFloat g_flagGrow("frontend/create_rider_screen/nationality/flag_grow", 0.0558f, 0.0f, 0.1f);
TweakFloat g_flagSpacing("frontend/create_rider_screen/nationality/flag_spacing", 0.02f, 0.0f, 0.1f);
TweakFloat g_numberY("frontend/create_rider_screen/number/number_y", 0.136f, 0.0f, 0.75f);
TweakFloat g_ieXGap("frontend/create_rider_screen/initials/ie_xgap", 0.05f, 0.0f, 0.2f);
TweakFloat g_ieY("frontend/create_rider_screen/initials/ie_y", 0.133f, 0.0f, 1.0f);
TweakFloat g_colourBoxX("frontend/create_rider_screen/color_box_x", 0.445f, 0.0f, 1.0f);
TweakFloat g_colourBoxMin("frontend/create_rider_screen/color_box_min", 0.0165f, 0.0f, 0.1f);
TweakFloat g_colourBoxRatio("frontend/create_rider_screen/color_box_height_ratio", 0.6803f, 0.0f, 1.0f);
TweakFloat g_colourTopGap("frontend/create_rider_screen/color_select/top_gap", 0.08f, 0.0f, 1.0f);

const Colour kStandard{255, 255, 255, 255};
const Colour kSecondary{170, 170, 170, 255};
const Colour kBadge{255, 220, 80, 255};

constexpr i32 kStrip = 7;  // cells of a strip either side shown

const char* PopupText(TextId id) { return Text::Lookup(id); }

// Null until a rider screen has been entered once, so callers test it or rely on a draft pointer
// that is only non-null with an owner.
CreateRider* Owner() { return CreateRider::current; }

// Points into the live screen, not at a copy: whatever is written here is seen by the next
// CreateRider::Refresh.
Season* Draft() { return Owner() ? &Owner()->draft : nullptr; }

void ClosePopup(Screen* popup) { ScreenStack::CloseClass(popup); }

// Only the top pop-up asks for prompts. The owner works out which ones to show from the screens on
// layers 3 and 4.
void DrawPrompts(bool isTop) {
    if (isTop && Owner()) Owner()->DrawPrompts();
}

// The other pop-ups' window grey, set to this one's while it draws.
TweakFloat* PopupWindowColour() {
    // Looked up on the first call only and then kept. DrawWindow allows for a null result.
    static TweakFloat* found = static_cast<TweakFloat*>(TweakRegistry::Find("ui/popup/window_col"));
    return found;
}

// The word is 0xRRGGBB: 0xFF8000 gives red 255, green 128, blue 0, and the top byte is ignored.
// Alpha is clamped so that its conversion to a byte cannot wrap.
Colour ColourOfWord(u32 word, f32 alpha) {
    return Colour{u8(word >> 16), u8(word >> 8), u8(word), u8(255.0f * std::clamp(alpha, 0.0f, 1.0f))};
}

// A strip of cells across the window, the selected one grown, centred on
// the scroll: the cell's centre and half size for each index shown.
template <typename DrawCell>
void DrawStrip(i32 count, i32 selection, f32 scroll, f32 y, const DrawCell& draw) {
    const Window w = WindowRect();
    const f32 size = g_flagSize.Get(), grow = g_flagGrow.Get(), gap = g_flagSpacing.Get();
    const f32 middle = (w.min.x + w.max.x) * 0.5f;
    // Looks at no more than seven cells on either side, cut to the list: selection 3 of 100 gives
    // cells 0 to 10.
    for (i32 i = std::max(0, selection - kStrip); i < std::min(count, selection + kStrip + 1); ++i) {
        // 1 for the cell at the scroll position, falling to 0 one cell away. At scroll 4.25, cell
        // 4 gets 0.75 and cell 5 gets 0.25, so the growth passes smoothly from one to the next.
        const f32 highlight = std::max(0.0f, 1.0f - std::fabs(f32(i) - scroll));
        const f32 x = middle + (f32(i) - scroll) * (size + gap);
        const f32 half = (size + grow * highlight) * 0.5f;
        // Nothing clips the strip to the window, so a cell that would come within 0.005 of a side
        // is left out whole.
        if (x - half < w.min.x + 0.005f || x + half > w.max.x - 0.005f) continue;
        // The centre line is placed for a fully grown cell, so cells grow evenly up and down and
        // the row does not shift.
        draw(i, Vec2{x, y + (size + grow) * 0.5f}, half, highlight);
    }
}

// Stops at both ends without wrapping, and the sound plays only on a real move. With a count of 0
// a right press gives -1, so NumberPopup tests its count before it uses the selection as an index.
void StripMove(u32 event, i32 count, i32* selection) {
    const i32 before = *selection;
    if (event & ScreenEvent::kLeft) *selection = std::max(0, *selection - 1);
    if (event & ScreenEvent::kRight) *selection = std::min(count - 1, *selection + 1);
    if (*selection != before) UiCue::Play(UiCue::kCursorMoved);
}

// Covers a quarter of the remaining way per call: from 0 towards 1 it gives 0.25, then 0.4375.
// Within 0.01 it lands exactly on the selection, which it would otherwise only approach. The speed
// depends on the calls, so each pop-up calls it from one place.
f32 Glide(f32 scroll, i32 selection) {
    const f32 d = f32(selection) - scroll;
    if (std::fabs(d) < 0.01f) return f32(selection);
    return scroll + d * 0.25f;
}

void DrawCentredLine(f32 y, f32 points, const Colour& colour, const char* text) {
    const Window w = WindowRect();
    UiText::DrawLine(Vec2{(w.min.x + w.max.x) * 0.5f, y}, TextStyle::Sized(points, colour), text, 64);
}

}  // namespace create_rider_popups

using namespace create_rider_popups;

// A vertical list in the window: rows 3.2 high in 16-point text, centred
// between the bars and moved down by the offset.
void DrawList(const UiMenuItem* items, i32 selection, f32 scroll, f32 offset) {
    const Window w = WindowRect();
    UiMenuDrawer::Sizes sizes;
    sizes.textSize = 16.0f;
    sizes.selectedGrowth = 2.0f;
    UiMenuDrawer::Width width;
    // A fixed width, the window less 0.02 on each side, with the drawer's own measuring turned
    // off.
    width.width = w.max.x - w.min.x - 0.04f;
    width.compute = false;
    UiMenuDrawer::Spacing spacing;
    spacing.spacing = 0.002f;
    UiMenuDrawer drawer(items, selection, scroll, Vec2{w.min.x + 0.02f, 0.0f}, UiMenuDrawer::Range{},
                        UiMenuDrawer::Rows{}, width, spacing, sizes, UiMenuDrawer::kFitText);
    // Laid out twice: the first pass at y 0 is only there to learn the list's height, and the
    // second places the rows once y is known.
    drawer.Layout();
    const f32 h = drawer.Extent();
    drawer.position.y = (UiBars::topBarYBottom.Get() + UiBars::bottomBarYTop.Get()) * 0.5f - h * 0.5f + offset;
    drawer.Layout();
    drawer.DrawSelectionBar();
    drawer.Draw();
}

// Stores the address of the text, not the text, so the buffer must live as long as the item.
void SetString(UiMenuItem& item, const char* text, bool selectable) {
    item = UiMenuItem{UiMenuFlag::kString | (selectable ? 0u : UiMenuFlag::kUnselectable),
                      reinterpret_cast<std::uintptr_t>(text), 0};
}


// Worked out afresh on each call from the safe area and the bars, so callers within one frame
// agree and the window follows the bars when they move.
Window WindowRect() {
    const f32 left = UiSafeArea::Left(false) + g_windowX.Get();
    return Window{Vec2{left, UiBars::topBarYBottom.Get() + g_windowYGap.Get()},
                  Vec2{left + g_windowWidth.Get(), UiBars::bottomBarYTop.Get() - g_windowYGap.Get()}};
}

f32 DrawWindow(const char* title, f32 transition, const Window& w) {
    const f32 t = std::min(1.0f, std::fabs(transition));
    const f32 previous = Ui2D::alphaFactor;
    Ui2D::alphaFactor = previous * (1.0f - t);
    // The window grey belongs to other pop-ups as well, so it is borrowed for this one frame
    // drawing and put back at once.
    TweakFloat* grey = PopupWindowColour();
    const f32 oldGrey = grey ? grey->Get() : 0.0f;
    if (grey) grey->Set(g_windowCol.Get());
    Popup::DrawFrame(w.min, w.max, 1.0f, Popup::kNoButtonBar);
    if (grey) grey->Set(oldGrey);
    if (title) {
        UiText::Draw(Vec2{w.min.x + 0.01f, w.min.y + 0.01f},
                     Vec2{w.max.x - 0.01f, UiBars::topBarYBottom.Get() + g_windowTeY.Get() - 0.01f},
                     TextStyle::Sized(g_textPoints.Get(), kStandard), title, 2 | 8);
    }
    return previous;
}

// Fills the array in rising order with the numbers from 0 to 99 that no roster rider has, and
// returns how many there are. If the roster held only 5 and 7, the list would run 0 to 4, 6, then
// 8 to 99.
i32 FreeNumbers(i32 out[100]) {
    bool used[100] = {};
    for (i32 i = 0; i < RosterTable::kRiders; ++i) {
        const i32 n = RosterTable::Get(i).number;
        // The range test keeps a roster number outside 0 to 99 from indexing past the table.
        if (n >= 0 && n < 100) used[n] = true;
    }
    i32 count = 0;
    for (i32 n = 0; n < 100; ++n) {
        if (!used[n]) out[count++] = n;
    }
    return count;
}

// --- the adjuster ----------------------------------------------------------

void Adjuster::Open(u8* a, u8* b, i32 lo, i32 hi, i32 yFactorIn, bool wrapIn) {
    // Keeps the pointers, so the bytes must stay valid until the last Apply or Restore. A null
    // second byte makes this a single-value adjuster.
    first = a;
    second = b;
    minimum = lo;
    maximum = hi;
    xFactor = 1;
    yFactor = yFactorIn;
    wrap = wrapIn;
    // A negative lower limit marks the bytes as signed: the byte 246 is then read as -10,
    // otherwise as 246.
    const bool isSigned = lo < 0;
    u8* bytes[2] = {a, b};
    for (i32 k = 0; k < 2; ++k) {
        const i32 v = bytes[k] ? (isSigned ? i32(i8(*bytes[k])) : i32(*bytes[k])) : 0;
        value[k] = f32(v);
        opened[k] = v;
    }
}

// Sums the button steps of the pads, but the first pad with its stick off centre decides alone:
// its values replace any steps gathered so far and later pads are not read. A stick value of 100
// moves 0.2 per call.
void Adjuster::Steps(const Pad* const* pads, i32 count, f32* x, f32* y) {
    i32 dx = 0, dy = 0;
    for (i32 i = 0; i < count; ++i) {
        const Pad* pad = pads[i];
        if (!pad) continue;
        if (pad->state.stick[0] != 0 || pad->state.stick[1] != 0) {
            *x = f32(pad->state.stick[0]) * 0.002f;
            *y = f32(pad->state.stick[1]) * 0.002f;
            return;
        }
        // A fresh press moves by 1 and a held button's repeat by 5. The press is tested first, so
        // one button never adds both in a call.
        const auto step = [&](u32 bit, i32 sign, i32& into) {
            if (pad->pressed & bit) {
                into += sign;
            } else if (pad->repeat & bit) {
                into += 5 * sign;
            }
        };
        step(PadButton::kLeft, -1, dx);
        step(PadButton::kRight, 1, dx);
        step(PadButton::kUp, 1, dy);
        step(PadButton::kDown, -1, dy);
    }
    *x = f32(dx);
    *y = f32(dy);
}

void Adjuster::Apply(f32 x, f32 y) {
    x *= f32(xFactor);
    y *= f32(yFactor);
    // With a single byte both axes drive it, so up and down work as well as left and right.
    if (!second) x += y;
    u8* bytes[2] = {first, second};
    const f32 steps[2] = {x, y};
    for (i32 k = 0; k < 2; ++k) {
        if (!bytes[k]) continue;
        f32 v = value[k] + steps[k];
        // For values that go round, such as angles. With a maximum of 256, 258 becomes 2. fmod
        // keeps the sign of its input, so -2 stays -2 and needs the maximum added to become 254.
        if (wrap && maximum > 0) {
            v = std::fmod(v, f32(maximum));
            if (v < 0.0f) v += f32(maximum);
        } else {
            v = std::clamp(v, f32(minimum), f32(maximum));
        }
        // The fraction stays here and the byte gets only the whole part. Without it, stick steps
        // smaller than 1 would be lost on each call. Going through i32 lets a negative value keep
        // its bit pattern, -10 being stored as 246.
        value[k] = v;
        *bytes[k] = u8(i32(v));
    }
}

// Puts back only the bytes, as read in Open. The running values keep the edited position until the
// next Open.
void Adjuster::Restore() {
    if (first) *first = u8(opened[0]);
    if (second) *second = u8(opened[1]);
}

void Adjuster::Shown(char* out, size_t size) const {
    // The fraction is cut first so that the text agrees with the byte actually stored.
    f32 a = f32(i32(value[0])), b = f32(i32(value[1]));
    if (wrap) {
        // 1.40625 is 360 / 256, which turns a byte step into degrees: 64 shows as 90.
        a *= 1.40625f;
        b *= 1.40625f;
    } else if (maximum != 0) {
        // Scales to a share of the maximum and pins the ends: with limits of -128 and 127, -128
        // would give -1.008 and shows as -1.
        const auto unit = [&](f32 v) {
            v /= f32(maximum);
            if (v < -0.998f) return -1.0f;
            if (v > 0.998f) return 1.0f;
            return v;
        };
        a = unit(a);
        b = unit(b);
        // For signed pairs the second value is shown with its sign turned; the stored byte is not
        // affected.
        if (minimum < 0) b = -b;
    }
    if (second) {
        std::snprintf(out, size, "%.3f / %.3f", double(a), double(b));
    } else {
        std::snprintf(out, size, "%.0f", double(a));
    }
}

// --- the text entry ----------------------------------------------------------

TextWindow::TextWindow() : PopupScreen("CreateRiderText", 3, kPausesRace) { InitFading(); }

// A logo slot holds eight characters and an end. For names the character limit equals the byte
// limit, as a character takes at least one byte, so the bytes are what really bounds them.
i32 TextWindow::MaxChars(i32 target) { return target == kLogoText ? 8 : CreateRider::kNameBytes; }

i32 TextWindow::MaxBytes(i32 target) {
    // A logo's text is stored one byte a character.
    return target == kLogoText ? TextEntry::kMaxChars : CreateRider::kNameBytes;
}

// Names go through the rider object's setters, while a logo's text is written straight into its
// slot. A missing draft, a null text or a slot out of range changes nothing.
void TextWindow::Store(i32 target, i32 slot, const char* text) {
    Season* s = Draft();
    if (!s || !text) return;
    switch (target) {
    case kName: Owner()->rider.SetName(text); break;
    case kNickname: Owner()->rider.SetNickname(text); break;
    case kLogoText: {
        if (slot < 0 || slot >= i32(SeasonLayout::kLiverySlots)) return;
        // Zero-filled and copied whole, so a short text leaves no tail of a longer one: "AB" over
        // "RACING" does not leave "CING" behind.
        char latin1[9] = {};
        Utf8::ToLatin1(latin1, sizeof latin1, text);
        std::memcpy(s->rider.livery[slot].text, latin1, sizeof latin1);
        break;
    }
    default: break;
    }
}

void TextWindow::Enter(ScreenParams& params) {
    const i32 target = params.Int(kTarget);
    // The pop-up object is reused, so a fresh entry drops the limits and cursor of the last text
    // edited.
    entry = TextEntry();
    entry.SetMaxChars(MaxChars(target));
    entry.SetMaxBytes(MaxBytes(target));
    // A name or nickname stops where it would run past the text line; a
    // logo's eight characters keep the keyboard's own width.
    if (target != kLogoText) entry.SetMaxWidth(kNameWidth * TextEntry::GridWidth());
    const Season* s = Draft();
    const char* text = "";
    if (s) {
        if (target == kName) text = s->rider.name;
        if (target == kNickname) text = s->rider.nickname;
    }
    char logo[TextEntry::kTextBytes + 1] = {};
    if (s && target == kLogoText) {
        // Clamped here so that there is always a slot to read from; Store refuses a bad slot
        // instead of writing to another one.
        const i32 slot = std::clamp(params.Int(kSlot), 0, i32(SeasonLayout::kLiverySlots) - 1);
        // One byte more than is copied, so the text has an end even if all nine stored bytes are
        // used.
        char latin1[10] = {};
        std::memcpy(latin1, s->rider.livery[slot].text, 9);
        Utf8::FromLatin1(logo, sizeof logo, latin1);
        text = logo;
    }
    entry.SetText(text);
    entry.replaceOnType = params.Int(kReplace) ? 1 : 0;
    // The cursor starts on the done key, so confirming straight away keeps the text as it is.
    entry.row = TextEntry::kRows - 1;
    entry.column = TextEntry::kDoneColumn;
    // Stays set while the keyboard is open; Leave clears it, whichever way the window closes.
    Pads::textEntry = 1;
}

void TextWindow::Tick(ScreenParams&) { entry.Tick(); }

i32 TextWindow::Input(ScreenParams& params, u32 event) {
    // The draft is written only when the entry reports done, so cancelling has nothing to undo.
    switch (entry.HandleInput(event)) {
    case TextEntry::kDone:
        Store(params.Int(kTarget), params.Int(kSlot), entry.text);
        Log::Printf("Frontend: rider text %d set (%d bytes)\n", int(params.Int(kTarget)),
                    int(Str::Length(entry.text)));
        ClosePopup(this);
        return 0;
    case TextEntry::kCancelled: ClosePopup(this); return ScreenResult::kBack;
    default: return ScreenResult::kNotHandled;
    }
}

void TextWindow::Leave(ScreenParams&) {
    Pads::textEntry = 0;
    TextEntry::ClearKeyboardFlag();
}

void TextWindow::Draw(ScreenParams& params, f32 transition, bool isTop) {
    // The window ends a margin below the keyboard (as the title starts
    // below its top), not at the bottom bar.
    Window w = WindowRect();
    // The keyboard's height follows from its width by the grid's proportions, and the window is
    // cut to end just below it. The minimum keeps it from growing past the usual bottom edge.
    const f32 size = g_windowTeSize.Get(), top = UiBars::topBarYBottom.Get() + g_windowYGap.Get() + g_windowTeY.Get();
    w.max.y = std::min(w.max.y, top + size * TextEntry::GridHeight() / TextEntry::GridWidth() + 0.005f);
    const f32 saved = DrawWindow(params.Pointer<const char>(kTitle), transition, w);
    entry.Draw(Vec2{(w.min.x + w.max.x) * 0.5f - size * 0.5f, top}, size, 1.0f);
    Ui2D::alphaFactor = saved;
    DrawPrompts(isTop);
}

// --- nationality ---------------------------------------------------------------

NationalityPopup::NationalityPopup() : PopupScreen("CreateRiderNationality", 3, kPausesRace) { InitFading(); }

void NationalityPopup::Enter(ScreenParams& params) {
    const i32 n = Draft() ? Draft()->stats.nationality : 0;
    // The stored value is clamped because it is used as an index into the nationalities. Word 6 is
    // the selection and word 12 the scroll, which starts on the selection so that the strip opens
    // at rest.
    params.SetInt(6, std::clamp(n, 0, Nationalities::kCount - 1));
    params.SetFloat(12, f32(params.Int(6)));
}

// Moving changes only the parameter words. The draft gets the nationality on confirm, so back
// simply closes.
i32 NationalityPopup::Input(ScreenParams& params, u32 event) {
    i32 selection = params.Int(6);
    StripMove(event, Nationalities::kCount, &selection);
    params.SetInt(6, selection);
    params.SetFloat(12, Glide(params.Float(12), selection));
    if (event & ScreenEvent::kConfirm) {
        if (Owner()) Owner()->rider.SetNationality(selection);
        Log::Printf("Frontend: rider nationality %d\n", int(selection));
        ClosePopup(this);
        return selection;
    }
    if (event & ScreenEvent::kBack) {
        ClosePopup(this);
        return ScreenResult::kBack;
    }
    return ScreenResult::kNotHandled;
}

void NationalityPopup::Draw(ScreenParams& params, f32 transition, bool isTop) {
    const f32 saved = DrawWindow(PopupText(TextIds::Rider::kNationalityTitle), transition);
    const f32 y = UiBars::topBarYBottom.Get() + g_flagY.Get();
    const i32 selection = params.Int(6);
    DrawStrip(Nationalities::kCount, selection, params.Float(12), y, [](i32 i, Vec2 c, f32 half, f32) {
        // Flags are drawn 0.66 times as high as they are wide, about the cell's centre. One
        // without a texture becomes a grey box, so its place stays visible.
        const Vec2 a{c.x - half, c.y - half * 0.66f}, b{c.x + half, c.y + half * 0.66f};
        if (const Texture* flag = FrontendTextures::Flag(i)) {
            UiSprite::Draw(a, b, flag, kStandard, 0);
        } else {
            UiRect::Draw(a, b, kSecondary, 0);
        }
    });
    DrawCentredLine(y + 0.17f, 18.0f, kStandard, Nationalities::Get(selection).name);
    Ui2D::alphaFactor = saved;
    DrawPrompts(isTop);
}

// --- race number -----------------------------------------------------------------

NumberPopup::NumberPopup() : PopupScreen("CreateRiderNumber", 3, kPausesRace) {
    InitFading();
    // The list is made once, when the object is built, so the roster's numbers must be readable by
    // then.
    count = FreeNumbers(numbers);
}

void NumberPopup::Enter(ScreenParams& params) {
    const i32 current = Draft() ? Draft()->stats.number : 0;
    // Word 2 keeps the opening number for back, since moving along the strip changes the draft at
    // once.
    params.SetInt(2, current);
    i32 selection = 0;
    for (i32 i = 0; i < count; ++i) {
        // If the current number is not in the list, the cursor stays on the first free one while
        // the draft keeps its number until a move or a confirm.
        if (numbers[i] == current) selection = i;
    }
    params.SetInt(6, selection);
    params.SetFloat(12, f32(selection));
}

void NumberPopup::Tick(ScreenParams& params) { params.SetFloat(12, Glide(params.Float(12), params.Int(6))); }

i32 NumberPopup::Input(ScreenParams& params, u32 event) {
    i32 selection = params.Int(6);
    const i32 before = selection;
    StripMove(event, count, &selection);
    params.SetInt(6, selection);
    // Applied on each move so that the bike shows the number while the player is still choosing.
    if (selection != before && Owner() && count > 0) Owner()->rider.SetRaceNumber(numbers[selection]);
    if (event & ScreenEvent::kConfirm) {
        // Set again because the player may confirm without moving while the draft holds a number
        // that is not in the list; the number shown is then the one taken.
        if (Owner() && count > 0) Owner()->rider.SetRaceNumber(numbers[selection]);
        Log::Printf("Frontend: rider number %02d\n", int(count > 0 ? numbers[selection] : 0));
        ClosePopup(this);
        return 0;
    }
    if (event & ScreenEvent::kBack) {
        if (Owner()) Owner()->rider.SetRaceNumber(params.Int(2));
        ClosePopup(this);
        return ScreenResult::kBack;
    }
    return ScreenResult::kNotHandled;
}

void NumberPopup::Draw(ScreenParams& params, f32 transition, bool isTop) {
    const f32 saved = DrawWindow(PopupText(TextIds::Rider::kNumberTitle), transition);
    const f32 y = UiBars::topBarYBottom.Get() + g_numberY.Get();
    const Texture* ellipse = FrontendTextures::Ellipse();
    DrawStrip(count, params.Int(6), params.Float(12), y, [&](i32 i, Vec2 c, f32 half, f32) {
        const Vec2 a{c.x - half, c.y - half}, b{c.x + half, c.y + half};
        if (ellipse) {
            UiSprite::Draw(a, b, ellipse, kBadge, 0);
        } else {
            UiRect::Draw(a, b, kBadge, 0);
        }
        char text[8];
        std::snprintf(text, sizeof text, "%02d", int(numbers[i]));
        // The text grows with its badge: at the default sizes about 12.8 points in a plain cell
        // and 23.2 in the selected one.
        UiText::DrawLine(c, TextStyle::Sized(half * 375.0f, Colour{0, 0, 0, 255}), text, 64);
    });
    Ui2D::alphaFactor = saved;
    DrawPrompts(isTop);
}

// --- initials ---------------------------------------------------------------------

InitialsPopup::InitialsPopup() : PopupScreen("CreateRiderInitials", 3, kPausesRace) { InitFading(); }

void InitialsPopup::Enter(ScreenParams&) {
    // Holds the letters exactly as found, zero bytes included, so back restores them unchanged.
    // The entry gets a separate text with spaces in place of the zeros.
    std::memset(saved, 0, sizeof saved);
    if (Season* s = Draft()) std::memcpy(saved, s->rider.initials.code, 3);
    entry.Clear();
    char text[4] = {};
    for (i32 i = 0; i < 3; ++i) text[i] = saved[i] ? saved[i] : ' ';
    entry.SetText(text);
    InputHistory::Reset();
}

void InitialsPopup::Tick(ScreenParams&) { entry.Update(); }

i32 InitialsPopup::Input(ScreenParams&, u32 event) {
    Season* s = Draft();
    // Back and confirm are dealt with first and return, so the entry does not see those events.
    // The draft already follows the entry letter by letter, so confirm only closes.
    if (event & ScreenEvent::kBack) {
        if (s) std::memcpy(s->rider.initials.code, saved, 3);
        ClosePopup(this);
        return ScreenResult::kBack;
    }
    if (event & ScreenEvent::kConfirm) {
        Log::Printf("Frontend: rider initials \"%.3s\"\n", s ? s->rider.initials.code : "");
        ClosePopup(this);
        return 0;
    }
    entry.HandleInput(event);
    if (s) {
        // The buffer has the entry's own number of slots, but only three letters go into the
        // record, and its fourth byte is kept as the end.
        char letters[InitialsEntry::kSlots];
        entry.GetText(letters);
        std::memcpy(s->rider.initials.code, letters, 3);
        s->rider.initials.code[3] = '\0';
    }
    return ScreenResult::kNotHandled;
}

void InitialsPopup::Draw(ScreenParams&, f32 transition, bool isTop) {
    const f32 saved = DrawWindow(PopupText(TextIds::Rider::kInitialsTitle), transition);
    const Window w = WindowRect();
    const f32 gap = g_ieXGap.Get();
    // The window less the gap on both sides: 0.42 - 2 x 0.05 gives 0.32 by default, and 0.4 of
    // that, 0.128, is the height.
    const f32 width = g_windowWidth.Get() - 2.0f * gap;
    const Vec2 a{w.min.x + gap, UiBars::topBarYBottom.Get() + g_ieY.Get()};
    entry.Draw(a, Vec2{a.x + width, a.y + width * 0.4f}, 1.0f);
    Ui2D::alphaFactor = saved;
    DrawPrompts(isTop);
}

// --- a key's design ----------------------------------------------------------------

StyleBox::StyleBox() : PopupScreen("CreateRiderStyleBox", 3, kPausesRace) {
    InitFading();
    for (i32 i = 0; i < kLines; ++i) SetString(items[i], texts[i], true);
    items[kLines] = UiMenuItem{};
}

// Mode 1 is the number's design and any other value the initials' one. The pointer leads into the
// draft, so writing through it edits the rider directly.
RiderKey* StyleBox::KeyOf(i32 mode) {
    Season* s = Draft();
    if (!s) return nullptr;
    return mode == 1 ? &s->rider.number : &s->rider.initials;
}

void StyleBox::Enter(ScreenParams& params) {
    params.SetInt(6, 0);
    params.SetFloat(12, 0.0f);
    // Fills the line texts right away, so the first draw does not show those of the key edited
    // before.
    Tick(params);
}

void StyleBox::Tick(ScreenParams& params) {
    const i32 mode = params.Int(0);
    const RiderKey* key = KeyOf(mode);
    // Rebuilt on each tick because the style list on the layer above changes the style while this
    // box is still open.
    std::snprintf(texts[kStyle], sizeof texts[kStyle], "%s: %s", PopupText(TextIds::Rider::kStyle),
                  RiderStyles::StyleName(key ? i32(key->style) : 0));
    std::snprintf(texts[kColour1], sizeof texts[0], "%s", PopupText(TextIds::Rider::kColourFirst));
    std::snprintf(texts[kColour2], sizeof texts[0], "%s", PopupText(TextIds::Rider::kColourSecond));
    std::snprintf(texts[kColour3], sizeof texts[0], "%s", PopupText(TextIds::Rider::kColourThird));
    std::snprintf(texts[kRandom], sizeof texts[0], "%s", PopupText(TextIds::Rider::kRandomColours));
    // The line names the other key, the one the colours would come from.
    std::snprintf(texts[kCopy], sizeof texts[0], "%s",
                  PopupText(mode == 1 ? TextIds::Rider::kCopyInitialsColours : TextIds::Rider::kCopyNumberColours));
    i32 selection = params.Int(6);
    f32 scroll = params.Float(12);
    UiMenu::UpdateScroll(items, selection, scroll);
    params.SetInt(6, selection);
    params.SetFloat(12, scroll);
}

i32 StyleBox::Input(ScreenParams& params, u32 event) {
    const i32 mode = params.Int(0);
    i32 selection = params.Int(6);
    UiMenu::HandleInput(items, selection, params.Float(12), event, false);
    params.SetInt(6, selection);
    RiderKey* key = KeyOf(mode);
    // A non-null key also means there is an owner, so the calls below can use Owner() without
    // testing it.
    if ((event & ScreenEvent::kConfirm) && key) {
        Log::Printf("Frontend: rider design line %d\n", int(selection));
        switch (selection) {
        case kStyle: {
            ScreenParams p;
            p.SetInt(0, mode);
            ScreenStack::ShowScreen(&Owner()->styleList, nullptr, p, -1, ScreenStack::kDefaultLayer, false);
            UiCue::Play(UiCue::kSelect);
            break;
        }
        case kColour1:
        case kColour2:
        case kColour3:
            // The three colour lines must stay in a row, as the line number less the first gives
            // the index 0 to 2. The grid gets the address of the colour inside the draft.
            ColourGrid::ShowForWord(&key->colours[selection - kColour1]);
            UiCue::Play(UiCue::kSelect);
            break;
        case kRandom:
            for (u32& c : key->colours) {
                Colour colour;
                ColourPicker::RandomColour(colour);
                // Packed as 0xRRGGBB, the form ColourOfWord unpacks; the alpha is dropped.
                c = (u32(colour.r) << 16) | (u32(colour.g) << 8) | colour.b;
            }
            UiCue::Play(UiCue::kItemChanged);
            break;
        case kCopy: {
            const RiderKey* other = KeyOf(mode == 1 ? 0 : 1);
            // Takes the three colours only; the style of this key stays as it was.
            if (other) std::copy(std::begin(other->colours), std::end(other->colours), key->colours);
            UiCue::Play(UiCue::kItemChanged);
            break;
        }
        default: break;
        }
    }
    // Enter keeps no old values here, so random or copied colours stay in the draft after back.
    if (event & ScreenEvent::kBack) {
        ClosePopup(this);
        return ScreenResult::kBack;
    }
    return ScreenResult::kNotHandled;
}

void StyleBox::Draw(ScreenParams& params, f32 transition, bool isTop) {
    const i32 mode = params.Int(0);
    const f32 saved = DrawWindow(
        PopupText(mode == 1 ? TextIds::Rider::kNumberKeyTitle : TextIds::Rider::kInitialsKeyTitle), transition);
    DrawList(items, params.Int(6), params.Float(12), 0.0f);
    // The three colours' swatches beside their lines.
    if (const RiderKey* key = KeyOf(mode)) {
        const Window w = WindowRect();
        const TextStyle style = TextStyle::Sized(16.0f, kStandard);
        // The swatches are not part of the list, so their rows are worked out again here with its
        // 16-point text and centring. A change to DrawList's sizes or spacing has to be matched
        // here, or the swatches drift away from their lines.
        const f32 row = TextStyle::LineHeight(style) * 1.2f;
        const f32 h = std::max(g_colourBoxMin.Get(), row * g_colourBoxRatio.Get());
        const f32 top = (UiBars::topBarYBottom.Get() + UiBars::bottomBarYTop.Get()) * 0.5f - row * f32(kLines) * 0.5f;
        const f32 x = w.min.x + g_colourBoxX.Get() * (w.max.x - w.min.x) + 0.12f;
        for (i32 k = 0; k < 3; ++k) {
            // One row is skipped because the style line stands above the three colours.
            const f32 y = top + row * f32(k + 1) + row * 0.5f;
            // The black box is 0.002 larger on each side and drawn first, which leaves a border
            // that keeps a swatch visible on a similar background.
            UiRect::Draw(Vec2{x - 0.002f, y - h * 0.5f - 0.002f}, Vec2{x + h * 2.0f + 0.002f, y + h * 0.5f + 0.002f},
                         Colour{0, 0, 0, 255}, 0);
            UiRect::Draw(Vec2{x, y - h * 0.5f}, Vec2{x + h * 2.0f, y + h * 0.5f}, ColourOfWord(key->colours[k], 1.0f),
                         0);
        }
    }
    Ui2D::alphaFactor = saved;
    DrawPrompts(isTop);
}

// --- the style list -----------------------------------------------------------------

StyleList::StyleList() : PopupScreen("CreateRiderStyleList", 4, kPausesRace) { InitFading(); }

void StyleList::SetStyle(i32 mode, i32 style) {
    RiderKey* key = StyleBox::KeyOf(mode);
    if (!key) return;
    key->style = u32(std::clamp(style, 0, RiderStyles::kCount - 1));
    if (mode == 1 && Owner()) {
        // A number style may belong to a bike. When the lookup gives one, 0 or more, the bike is
        // changed with the style; a negative result leaves it alone, and so does an initials
        // style.
        const i32 bike = Livery::IsCustom(key->style);
        if (bike >= 0) Owner()->rider.SetBike(bike);
    }
}

void StyleList::Enter(ScreenParams& params) {
    const RiderKey* key = StyleBox::KeyOf(params.Int(0));
    const i32 style = key ? i32(key->style) : 0;
    // The style is kept unclamped for back, while the strip's selection below is clamped to the
    // table. The bike is kept as well, since SetStyle may change it.
    params.SetInt(2, style);
    params.SetInt(3, Draft() ? Draft()->stats.bike : 0);
    params.SetInt(6, std::clamp(style, 0, RiderStyles::kCount - 1));
    params.SetFloat(12, f32(params.Int(6)));
}

i32 StyleList::Input(ScreenParams& params, u32 event) {
    const i32 mode = params.Int(0);
    i32 selection = params.Int(6);
    const i32 before = selection;
    StripMove(event, RiderStyles::kCount, &selection);
    params.SetInt(6, selection);
    params.SetFloat(12, Glide(params.Float(12), selection));
    // Each move goes into the draft at once, so the model shows the style before it is confirmed.
    if (selection != before) SetStyle(mode, selection);
    if (event & ScreenEvent::kConfirm) {
        SetStyle(mode, selection);
        Log::Printf("Frontend: rider style %d of key %d\n", int(selection), int(mode));
        ClosePopup(this);
        return selection;
    }
    if (event & ScreenEvent::kBack) {
        // Both opening values go straight into the draft. Calling SetStyle would clamp the style
        // and could choose a bike from it instead of restoring the one kept.
        if (RiderKey* key = StyleBox::KeyOf(mode)) key->style = u32(params.Int(2));
        if (mode == 1 && Draft()) Draft()->stats.bike = params.Int(3);
        ClosePopup(this);
        return ScreenResult::kBack;
    }
    return ScreenResult::kNotHandled;
}

void StyleList::Draw(ScreenParams& params, f32 transition, bool isTop) {
    const i32 mode = params.Int(0);
    const f32 saved = DrawWindow(
        PopupText(mode == 1 ? TextIds::Rider::kNumberKeyTitle : TextIds::Rider::kInitialsKeyTitle), transition);
    const f32 y = UiBars::topBarYBottom.Get() + g_flagY.Get();
    const RiderKey* key = StyleBox::KeyOf(mode);
    // White stands in when there is no key, so the colour choice below always has three values to
    // work on.
    u32 colours[3] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    if (key) {
        // Handed over in reverse, the third colour first.
        colours[0] = key->colours[2];
        colours[1] = key->colours[1];
        colours[2] = key->colours[0];
    }
    const RiderSelect::ColourPair pair = RiderSelect::PickContrastingColours(colours);
    Colour tint = ColourOfWord(pair.edge, 1.0f);
    // Half of each channel, so 200 becomes 100: the logo is drawn in a darker shade of the edge
    // colour.
    tint.r = u8(tint.r / 2);
    tint.g = u8(tint.g / 2);
    tint.b = u8(tint.b / 2);
    const i32 selection = params.Int(6);
    DrawStrip(RiderStyles::kCount, selection, params.Float(12), y, [&](i32 i, Vec2 c, f32 half, f32) {
        const Vec2 a{c.x - half, c.y - half}, b{c.x + half, c.y + half};
        UiRect::Draw(a, b, ColourOfWord(pair.fill, 1.0f), 0);
        // A style without a logo keeps its plain coloured cell.
        if (const Texture* logo = FrontendTextures::BikeLogo(i, true)) UiSprite::Draw(a, b, logo, tint, 0);
    });
    // For the number's design the lines name the bike and its engine, because choosing a style
    // there can change the bike; for the initials the style's name is enough.
    if (mode == 1) {
        DrawCentredLine(y + 0.17f, 18.0f, kStandard, RiderStyles::BikeName(selection));
        DrawCentredLine(y + 0.21f, 15.0f, kSecondary, RiderStyles::EngineOf(Livery::IsCustom(u32(selection))));
    } else {
        DrawCentredLine(y + 0.17f, 18.0f, kStandard, RiderStyles::StyleName(selection));
    }
    Ui2D::alphaFactor = saved;
    DrawPrompts(isTop);
}

// --- the colour grid ---------------------------------------------------------------

ColourGrid::ColourGrid() : PopupScreen("CreateRiderColours", 4, kPausesRace) { InitFading(); }

// Finds the nearest cell by the sum of the three channel differences: against 0xFF0000 a cell of
// 250, 10, 0 scores 5 + 10 + 0 = 15. On a tie the first cell in row order wins. The starting score
// is far above the largest possible sum, 765, so the first cell always sets both results.
void ColourGrid::CellOf(u32 rgb, i32* column, i32* row) {
    i32 best = 1 << 30;
    for (i32 r = 0; r < ColourPicker::kRows; ++r) {
        for (i32 c = 0; c < ColourPicker::kColumns; ++c) {
            Colour cell;
            ColourPicker::CellColour(cell, r, c);
            const i32 d = std::abs(i32(cell.r) - i32((rgb >> 16) & 255)) + std::abs(i32(cell.g) - i32((rgb >> 8) & 255)) +
                          std::abs(i32(cell.b) - i32(rgb & 255));
            if (d < best) {
                best = d;
                *column = c;
                *row = r;
            }
        }
    }
}

// The target is a single 0xRRGGBB word. Its address is used again when the answer comes, so it
// must stay valid while the grid is open. An owner is required.
void ColourGrid::ShowForWord(u32* word) {
    ScreenParams p;
    p.SetPointer(kTarget, word);
    p.SetInt(kBytes, 0);
    ScreenStack::ShowScreen(&Owner()->colourGrid, CreateRider::OnColourChosen, p, -1,
                            ScreenStack::kDefaultLayer, false);
}

// As above for a colour held as separate bytes, red first. Four bytes are needed, because
// WriteTarget fills in the fourth as well.
void ColourGrid::ShowForBytes(u8* bytes) {
    ScreenParams p;
    p.SetPointer(kTarget, bytes);
    p.SetInt(kBytes, 1);
    ScreenStack::ShowScreen(&Owner()->colourGrid, CreateRider::OnColourChosen, p, -1,
                            ScreenStack::kDefaultLayer, false);
}

namespace {

// Brings both kinds of target to one 0xRRGGBB value, so the rest of the grid need not know which
// it has. A null target reads as black.
u32 ReadTarget(const ScreenParams& params) {
    if (params.Int(ColourGrid::kBytes)) {
        const u8* b = params.Pointer<const u8>(ColourGrid::kTarget);
        return b ? (u32(b[0]) << 16) | (u32(b[1]) << 8) | b[2] : 0;
    }
    const u32* w = params.Pointer<const u32>(ColourGrid::kTarget);
    return w ? *w : 0;
}

void WriteTarget(const ScreenParams& params, u32 rgb) {
    if (params.Int(ColourGrid::kBytes)) {
        if (u8* b = params.Pointer<u8>(ColourGrid::kTarget)) {
            b[0] = u8(rgb >> 16);
            b[1] = u8(rgb >> 8);
            b[2] = u8(rgb);
            // The grid has no alpha of its own, so a chosen colour is made fully opaque.
            b[3] = 255;
        }
        return;
    }
    if (u32* w = params.Pointer<u32>(ColourGrid::kTarget)) *w = rgb;
}

}  // namespace

void ColourGrid::Enter(ScreenParams& params) {
    const u32 old = ReadTarget(params);
    // The exact colour is kept beside the cursor's cell, which is only the nearest match. Back can
    // so restore a colour that is not in the grid at all.
    params.SetInt(kOld, i32(old));
    i32 column = 0, row = 0;
    CellOf(old, &column, &row);
    params.SetInt(kColumn, column);
    params.SetInt(kRow, row);
}

i32 ColourGrid::Input(ScreenParams& params, u32 event) {
    i32 column = params.Int(kColumn), row = params.Int(kRow);
    const i32 c0 = column, r0 = row;
    ColourPicker::Move(event, &row, &column);
    params.SetInt(kColumn, column);
    params.SetInt(kRow, row);
    if (column != c0 || row != r0) UiCue::Play(UiCue::kCursorMoved);
    if (event & ScreenEvent::kConfirm) {
        ClosePopup(this);
        // Row and column travel as one number that OnColourChosen takes apart again: with ten
        // columns, row 2 and column 3 would be 23. The grid itself writes nothing to its target.
        return row * ColourPicker::kColumns + column;
    }
    if (event & ScreenEvent::kBack) {
        ClosePopup(this);
        return ScreenResult::kBack;
    }
    return ScreenResult::kNotHandled;
}

void ColourGrid::Draw(ScreenParams& params, f32 transition, bool isTop) {
    TextId title = TextIds::Rider::kLogoColour;
    // The title is found by comparing the target's address with the draft's six key colours, and
    // the text ids of each key's colours must follow one another. A byte target keeps the logo
    // title.
    if (const Season* s = Draft(); s && !params.Int(kBytes)) {
        const u32* target = params.Pointer<const u32>(kTarget);
        for (i32 k = 0; k < 3; ++k) {
            if (target == &s->rider.number.colours[k]) title = TextId(TextIds::Rider::kNumberColourFirst + u32(k));
            if (target == &s->rider.initials.colours[k]) {
                title = TextId(TextIds::Rider::kInitialsColourFirst + u32(k));
            }
        }
    }
    const f32 saved = DrawWindow(PopupText(title), transition);
    const Window w = WindowRect();
    const Vec2 a{w.min.x + 0.02f, w.min.y + g_colourTopGap.Get()};
    const f32 width = g_windowWidth.Get() - 0.04f;
    // The height follows from the width by rows over columns, which makes the cells square.
    ColourPicker::Draw(a, Vec2{a.x + width, a.y + width * f32(ColourPicker::kRows) / f32(ColourPicker::kColumns)},
                       params.Int(kRow), params.Int(kColumn), 1.0f);
    Ui2D::alphaFactor = saved;
    DrawPrompts(isTop);
}

}  // namespace CreateRiderPopups

// Defined here and not with the other methods of the screen because WriteTarget is visible only
// inside this source. A result that is neither a valid cell nor back leaves the target as it is.
void CreateRider::OnColourChosen(ScreenParams* params, i32 result) {
    using CreateRiderPopups::ColourGrid;
    if (!params) return;
    if (result >= 0 && result < ColourPicker::kRows * ColourPicker::kColumns) {
        Colour cell;
        ColourPicker::CellColour(cell, result / ColourPicker::kColumns, result % ColourPicker::kColumns);
        const u32 rgb = (u32(cell.r) << 16) | (u32(cell.g) << 8) | cell.b;
        CreateRiderPopups::WriteTarget(*params, rgb);
        Log::Printf("Frontend: rider colour %06X\n", unsigned(rgb));
    } else if (result == ScreenResult::kBack) {
        // The old colour was stored as a signed word; converting it back gives the same bits.
        CreateRiderPopups::WriteTarget(*params, u32(params->Int(ColourGrid::kOld)));
    }
}
