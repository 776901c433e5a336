/*
 * Lets the player type an address, with a port where the caller asks for one. The IpEntry
 * functions hold the editing rules and work on an Edit alone; IpEntryScreen wraps them in a popup.
 * Enter fills the text from the caller's values, Input feeds typed keys to Type and pad events to
 * Press, and both end in Accept, which writes the result back through the caller's pointers. A
 * result of 0 means accepted, kBack cancelled, and kNotHandled that the entry goes on.
 */
#include "net/ip_entry_screen.h"

#include <cmath>
#include <cstring>

#include "core/input/input_history.h"
#include "core/shell/log.h"
#include "core/text/format.h"
#include "core/text/str.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "platform/net/net_switches.h"
#include "ui/button_prompts.h"
#include "ui/draw_2d.h"
#include "ui/popup_frame.h"
#include "ui/screen_stack.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace {

TweakFloat g_ipXSize("ui/ipentry/xsize", 0.6f, 0.0f, 1.0f);
TweakFloat g_ipYSize("ui/ipentry/ysize", 0.25f, 0.0f, 1.0f);
TweakFloat g_ipTitleGap("ui/ipentry/title_gap", 0.01f, 0.0f, 1.0f);
TweakFloat g_ipTitleSize("ui/ipentry/title_size", 20.0f, 0.0f, 30.0f);
TweakFloat g_ipTextY("ui/ipentry/text_y", 0.09f, 0.0f, 0.2f);
TweakFloat g_ipTextW("ui/ipentry/text_w", 0.5f, 0.0f, 1.0f);
TweakFloat g_ipTextH("ui/ipentry/text_h", 0.05f, 0.0f, 1.0f);
TweakFloat g_ipTextSize("ui/ipentry/text_size", 20.0f, 0.0f, 30.0f);
TweakFloat g_ipCursorXGap("ui/ipentry/cursor_xgap", 0.001f, -0.1f, 0.1f);
TweakFloat g_ipCursorYGap("ui/ipentry/cursor_ygap", -0.004f, -0.1f, 0.1f);

constexpr u32 kEscape = 27;
constexpr u32 kReturn = 10;
constexpr u32 kBackspace = 8;

}  // namespace

namespace IpEntry {

// An address of 0 leaves that part empty, and the port is written when it differs from the
// default, so a text without a port stands for kDefaultPort.
void Open(Edit& edit, u32 ip, const u16* port) {
    edit = Edit();
    if (ip != 0) {
        // The bytes are taken in memory order, so the first byte in memory is the first number
        // shown, whatever the machine's byte order.
        u8 b[4];
        std::memcpy(b, &ip, 4);
        Format::Sprintf(edit.text, sizeof edit.text, "%d.%d.%d.%d", i32(b[0]), i32(b[1]), i32(b[2]), i32(b[3]));
    }
    if (port && *port != 0 && *port != kDefaultPort) {
        const size_t n = std::strlen(edit.text);
        Format::Sprintf(edit.text + n, sizeof edit.text - n, ":%d", i32(*port));
    }
    // The first digit, dot or colon typed now replaces the whole prefilled text.
    edit.replace = 1;
}

// Both outputs are written after every check has passed, so a refused text leaves the caller's
// values as they were.
bool Accept(const char* text, u32* ip, u16* port) {
    const char* colon = std::strchr(text, ':');
    const size_t addressLength = colon ? size_t(colon - text) : std::strlen(text);
    u32 address;
    if (!Plat::NetSwitches::ParseIpv4(text, addressLength, &address)) return false;
    // Nobody can be joined at these two.
    if (address == 0 || address == 0xFFFFFFFFu) return false;
    u16 newPort = kDefaultPort;
    // A colon with nothing after it counts as no port and gives the default.
    if (colon && colon[1]) {
        if (!port) return false;
        long v = 0;
        const char* p = colon + 1;
        // Reads six digits at most, which keeps v far from overflow. A seventh digit or any other
        // character is left at p and refused below, as are 0 and 70000.
        for (; *p >= '0' && *p <= '9' && p - colon <= 6; ++p) v = v * 10 + (*p - '0');
        if (*p || v < 1 || v > 65535) return false;
        newPort = u16(v);
    }
    *ip = address;
    if (port) *port = newPort;
    return true;
}

i32 Type(Edit& edit, u32 code, u32* ip, u16* port) {
    // A colon is accepted when the caller takes a port; otherwise it is ignored like a letter.
    const bool digitLike = (code >= '0' && code <= '9') || code == '.' || (code == ':' && port);
    if (code == kEscape) return ScreenResult::kBack;
    if (code == kReturn) return Accept(edit.text, ip, port) ? 0 : ScreenResult::kNotHandled;
    if (code == kBackspace) {
        // Backspace keeps the prefilled text for editing: later characters are added to it instead
        // of replacing it.
        edit.replace = 0;
        const size_t n = std::strlen(edit.text);
        if (n > 0) edit.text[n - 1] = 0;
        return ScreenResult::kNotHandled;
    }
    if (!digitLike) return ScreenResult::kNotHandled;
    if (edit.replace) {
        edit.text[0] = 0;
        edit.replace = 0;
    }
    const size_t n = std::strlen(edit.text);
    // Keeps one byte for the end of the string; once the text is full, further characters are
    // dropped.
    if (n + 1 < kTextSize) {
        edit.text[n] = char(code);
        edit.text[n + 1] = 0;
    }
    return ScreenResult::kNotHandled;
}

// Maps pad events to the keys Type knows, so both ways of answering follow the same rules. Back
// wins when both bits are set.
i32 Press(Edit& edit, u32 event, u32* ip, u16* port) {
    if (event & ScreenEvent::kBack) return Type(edit, kEscape, ip, port);
    if (event & ScreenEvent::kConfirm) return Type(edit, kReturn, ip, port);
    return ScreenResult::kNotHandled;
}

}  // namespace IpEntry

IpEntryScreen* IpEntryScreen::instance = nullptr;

namespace {
// Half a second of frames after a typed key in which the pad's confirm and
// back are the keyboard's own Return and Escape.
constexpr u32 kTypingFrames = 30;
}  // namespace

IpEntryScreen::IpEntryScreen() : PopupScreen("IpEntryScreen", 3, kPausesRace) {
    InitFading();
    instance = this;
}

IpEntryScreen::~IpEntryScreen() {
    // A newer screen may have taken the pointer already, and it must keep it.
    if (instance == this) instance = nullptr;
}

void IpEntryScreen::Enter(ScreenParams& params) {
    const u32* ip = params.Pointer<u32>(kAddress);
    IpEntry::Open(edit, ip ? *ip : 0, params.Pointer<u16>(kPort));
    frames = 0;
    typedAt = 0;
    InputHistory::Reset();
}

i32 IpEntryScreen::Input(ScreenParams& params, u32 event) {
    // Counted before the keys are read, so typedAt is at least 1 after a key and 0 can mean that
    // nothing has been typed.
    ++frames;
    u32* ip = params.Pointer<u32>(kAddress);
    u16* port = params.Pointer<u16>(kPort);
    // Gives Accept somewhere to write when the caller passed no address pointer. A missing port
    // pointer stays null, since that is what turns ports off.
    u32 scratchIp = 0;
    const auto finish = [&](i32 result) {
        Log::Printf("IpEntry: %s \"%s\"\n", result == 0 ? "accepted" : "cancelled", edit.text);
        ScreenStack::CloseClass(this);
        return result;
    };
    bool entered = false;
    for (u32 code = InputHistory::Pop(); code != 0; code = InputHistory::Pop()) {
        // Every code restarts the wait, even one Type ignores. A key at frame 100 holds pad events
        // back through frame 129, and they answer again from 130.
        typedAt = frames;
        const i32 result = IpEntry::Type(edit, code, ip ? ip : &scratchIp, port);
        if (result == ScreenResult::kBack || result == 0) return finish(result);
        // Reached with Return when Accept has refused the text; the screen stays open for a
        // correction.
        if (code == 10) {
            Log::Printf("IpEntry: \"%s\" is no address to join\n", edit.text);
            entered = true;
        }
    }
    // A key that typed Enter or Escape has had its say already. The
    // keyboard's Return and Escape also reach the screen as the pad's confirm
    // and back, possibly ahead of the characters typed just before them: while
    // someone types, only the typed keys answer.
    if (entered || (typedAt != 0 && frames - typedAt < kTypingFrames)) return ScreenResult::kNotHandled;
    const i32 result = IpEntry::Press(edit, event, ip ? ip : &scratchIp, port);
    if (result == ScreenResult::kBack || result == 0) return finish(result);
    if (event & ScreenEvent::kConfirm) Log::Printf("IpEntry: \"%s\" is no address to join\n", edit.text);
    return ScreenResult::kNotHandled;
}

void IpEntryScreen::Draw(ScreenParams& params, f32 transition, bool isTop) {
    // Full at a transition of 0 and gone at 1 or -1. Beyond those it turns negative, which is why
    // it is clamped before each conversion to a byte below.
    const f32 alpha = 1.0f - std::fabs(transition);
    const f32 w = g_ipXSize.Get(), h = g_ipYSize.Get();
    // Centred on 0.5, 0.375: the default sizes give 0.2 to 0.8 across and 0.25 to 0.5 down.
    const Vec2 min{0.5f - w * 0.5f, 0.375f - h * 0.5f};
    const Vec2 max{0.5f + w * 0.5f, 0.375f + h * 0.5f};
    const TextId title = TextId(params.Int(kTitle));
    Popup::DrawWindow(min, max, Text::Lookup(title), alpha, alpha, 0);

    const f32 boxTop = min.y + g_ipTextY.Get();
    const Vec2 box0{0.5f - g_ipTextW.Get() * 0.5f, boxTop};
    const Vec2 box1{0.5f + g_ipTextW.Get() * 0.5f, boxTop + g_ipTextH.Get()};
    Colour fill;
    Colour::Set(fill, 20, 24, 40, u8(255.0f * 0.7f * (alpha > 0 ? alpha : 0)));
    UiRect::Draw(box0, box1, fill, 0);
    Colour ink;
    Colour::Set(ink, 255, 255, 255, u8(255.0f * (alpha > 0 ? alpha : 0)));
    const TextStyle style = TextStyle::Sized(g_ipTextSize.Get(), ink);
    // Measured on each draw, so the text stays centred as it grows and the cursor follows its
    // right end.
    const f32 textWidth = UiText::Width(style, edit.text);
    const f32 middle = (box0.y + box1.y) * 0.5f;
    UiText::DrawLine(Vec2{0.5f - textWidth * 0.5f, middle - g_ipTextSize.Get() * 0.001f}, style, edit.text, 0);
    // The cursor is hidden for 32 frames and shown for the next 32. The count rises in Input, so
    // the blink stops when Input is not called.
    if (frames & 32) {
        UiText::DrawLine(Vec2{0.5f + textWidth * 0.5f + g_ipCursorXGap.Get(),
                              middle + g_ipCursorYGap.Get() - g_ipTextSize.Get() * 0.001f},
                         style, "|", 0);
    }
    if (!isTop) return;
    // The factor is shared by other drawing, so it is multiplied for the prompts and put back
    // afterwards; otherwise this popup's fade would carry over to whatever is drawn next.
    const f32 saved = Ui2D::alphaFactor;
    Ui2D::alphaFactor = saved * (alpha > 0.0f ? alpha : 0.0f);
    ButtonPrompts::SetArea(max.y - 0.04f, min.x + 0.01f, max.x - 0.01f, 1.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptSelect), 'A', 0.0f);
    ButtonPrompts::Draw();
    Ui2D::alphaFactor = saved;
}
