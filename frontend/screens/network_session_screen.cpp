/*
 * Lists the sessions found by the direct session's search and lets the player join one, host or
 * search again. Rebuild copies the finds into menu items on entry and on each tick, and the found
 * count it leaves decides which of two menus Tick, Input and Draw use. The fade value belongs to
 * the empty case: it brings in the message and also holds back input until it is complete.
 * Joining, hosting and searching themselves are done by the installed functions.
 */
#include "frontend/screens/network_session_screen.h"

#include <cmath>
#include <cstdio>

#include "core/shell/log.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "career/mode_settings.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/screens/race_setup_panel.h"
#include "net/net.h"
#include "net/net_direct_session.h"
#include "net/net_game_session.h"
#include "net/net_machine.h"
#include "ui/button_prompts.h"
#include "ui/draw_2d.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"
#include "ui/ui_services.h"

namespace {

TweakFloat g_ssXGap("ui/network_session_screen/xgap", 0.0355f, 0.0f, 0.3f);
TweakFloat g_ssSafeYGap("ui/network_session_screen/safeygap", 0.0391f, 0.0f, 0.1f);
TweakFloat g_ssMenuY("ui/network_session_screen/menuy", 0.1939f, 0.0f, 0.3f);
TweakFloat g_ssMenuFontSize("ui/network_session_screen/menufontsize", 15.3216f, 10.0f, 25.0f);
TweakFloat g_ssTextXGap("ui/network_session_screen/textxgap", 0.01f, 0.0f, 0.3f);
TweakFloat g_ssTextYGap("ui/network_session_screen/textygap", 0.0112f, 0.0f, 0.3f);
TweakFloat g_ssTextFontSize("ui/network_session_screen/textfontsize", 16.8f, 10.0f, 25.0f);

constexpr f32 kSsFramesPerSecond = 60.0f;
// The change per tick: 1 / (8 * 60) is 1/480, so a full fade takes about 480 ticks, eight seconds
// at 60 ticks a second.
constexpr f32 kSsFadeStep = 1.0f / (8.0f * kSsFramesPerSecond);

void SsNoAction() {}
void SsNoJoin(i32) {}

// Counts riders, not machines, and passes over players that are new or have left.
i32 SsRiders(const NetSession& s) {
    i32 n = 0;
    for (int i = 0; i < s.playerCount; ++i)
        if (s.players[i]->state != 0 && s.players[i]->state != NetPlayer::kStateLeft) n += s.players[i]->riderCount;
    return n;
}

}  // namespace

void (*NetSessionScreen::host)() = SsNoAction;
void (*NetSessionScreen::join)(i32) = SsNoJoin;
void (*NetSessionScreen::search)() = SsNoAction;
NetSessionScreen* NetSessionScreen::instance = nullptr;

NetSessionScreen::~NetSessionScreen() {
    if (instance == this) instance = nullptr;
}

// The third item of fixed stays empty and ends that menu. Its order matters to Input, which hosts
// on row 0 and searches on the other.
NetSessionScreen::NetSessionScreen(const char* name) : MenuScreen(name) {
    InitFading();
    instance = this;
    fixed[0] = {UiMenuFlag::kTextId, TextIds::Lobby::kSessionHost, 0};
    fixed[1] = {UiMenuFlag::kTextId, TextIds::Lobby::kSessionSearch, 0};
}

ScreenParams NetSessionScreen::Params() {
    ScreenParams params;
    params.SetPointer(kTitle, const_cast<char*>(Text::Lookup(TextIds::Lobby::kSessionTitle)));
    return params;
}

// The count is held to 0..kMaxEntries - 1, which keeps a row for the host entry. With 26 finds the
// sessions fill items 0 to 25, hosting takes 26 and the empty end item 27, the last of the array.
i32 NetSessionScreen::Rebuild() {
    const NetDirectSession& direct = Net::Direct();
    found = direct.foundCount < kMaxEntries - 1 ? direct.foundCount : kMaxEntries - 1;
    if (found < 0) found = 0;
    for (i32 i = 0; i < found; ++i) {
        const NetFoundSession& f = direct.found[i];
        // The four bytes are printed in memory order, so the address's first number must be stored
        // at the lowest byte. A session without a name shows as a question mark.
        const u8* b = reinterpret_cast<const u8*>(&f.ip);
        std::snprintf(texts[i], sizeof texts[i], "%s   %s: %d.%d.%d.%d", f.name[0] ? f.name : "?",
                      Text::Lookup(TextIds::Lobby::kAddressLabel), b[0], b[1], b[2], b[3]);
        // The item keeps a pointer to the text, so the text lives in the texts member and not in a
        // local buffer.
        items[i] = {UiMenuFlag::kString, reinterpret_cast<std::uintptr_t>(texts[i]), 0};
    }
    if (found > 0) {
        items[found] = {UiMenuFlag::kTextId, TextIds::Lobby::kSessionHost, 0};
        items[found + 1] = {};
    } else {
        items[0] = {};
    }
    return found;
}

void NetSessionScreen::Enter(ScreenParams& params) {
    Rebuild();
    params.SetPointer(kItems, fixed);
    params.SetInt(kSelection, 0);
    params.SetFloat(kScroll, 0.0f);
    // Rebuild has to run first, as this depends on the new count. With nothing found the message
    // and its menu start fully visible and take input at once.
    fade = found == 0 ? 1.0f : 0.0f;
    Log::Printf("Frontend: session screen with %d sessions\n", found);
}

void NetSessionScreen::Tick(ScreenParams& params) {
    Rebuild();
    params.SetPointer(kItems, found > 0 ? items : fixed);
    Ui::ScrollMenuWords(params, kItems, kSelection, kScroll);
    if (found > 0) {
        fade = fade - kSsFadeStep > 0.0f ? fade - kSsFadeStep : 0.0f;
        return;
    }
    NetDirectSession& direct = Net::Direct();
    const bool searching = direct.IsCurrent() && direct.search.framesLeft > 0;
    // While a search is running the fade holds its value, so the message does not grow before the
    // result is known. The clamp ends on exactly 1.0, the value Input compares with.
    if (!searching) fade = fade + kSsFadeStep < 1.0f ? fade + kSsFadeStep : 1.0f;
}

i32 NetSessionScreen::Input(ScreenParams& params, u32 event) {
    // Without a current session no event is handled, Back included.
    if (!Net::Program().current) return ScreenResult::kNotHandled;
    i32 selection = params.Int(kSelection);
    if (found > 0) {
        if (UiMenu::HandleInput(items, selection, params.Float(kScroll), event, false)) params.SetInt(kSelection, selection);
        if (event & ScreenEvent::kConfirm) {
            // Rows 0 to found - 1 match the indices of the direct session's finds, which is what
            // join expects. The row after them hosts.
            if (selection >= 0 && selection < found) {
                Log::Printf("Frontend: joining found session %d\n", selection);
                join(selection);
            } else {
                Log::Printf("Frontend: hosting from the session screen\n");
                host();
            }
            return 0;
        }
        if (event & ScreenEvent::kBack) return ScreenResult::kBack;
        if (event & ScreenEvent::kThird) UiCue::Play(UiCue::kSelect);
        return ScreenResult::kNotHandled;
    }
    // Until the empty menu has faded in completely it takes no event at all, not even Back.
    if (fade != 1.0f) return ScreenResult::kNotHandled;
    if (UiMenu::HandleInput(fixed, selection, params.Float(kScroll), event, false)) params.SetInt(kSelection, selection);
    if (event & ScreenEvent::kConfirm) {
        if (selection == 0) {
            Log::Printf("Frontend: hosting from the session screen\n");
            host();
            return 0;
        }
        Log::Printf("Frontend: searching again\n");
        search();
        return ScreenResult::kNotHandled;
    }
    if (event & ScreenEvent::kBack) return ScreenResult::kBack;
    return ScreenResult::kNotHandled;
}

// Does nothing unless the screen is on the stack. The selection is kept; the fade and the scroll
// are what start again.
void NetSessionScreen::OnSearchDone() {
    if (!instance) return;
    ScreenInstance* shown = ScreenStack::FindClassLayer(instance, nullptr, false);
    if (!shown) return;
    instance->fade = 0.0f;
    shown->params.SetFloat(kScroll, 0.0f);
    Log::Printf("Frontend: the search found %d sessions\n", Net::Direct().foundCount);
}

void NetSessionScreen::Draw(ScreenParams& params, f32 transition, bool isTop) {
    const f32 alpha = 1.0f - std::fabs(transition);
    if (found > 0) {
        MenuScreen::Draw(params, transition, isTop);
    } else {
        Ui::DrawFadeBox(params.Pointer<const char>(kTitle), transition);
        // The box saying nothing was found, and the menu under it, fade in.
        const f32 saved = Ui2D::alphaFactor;
        // The factor also covers MenuScreen::Draw below, so the menu fades with the box; the title
        // box above was drawn before it and follows the transition alone. The saved factor must be
        // put back, or later 2D drawing would stay dimmed.
        Ui2D::alphaFactor = saved * (alpha > 0.0f ? alpha : 0.0f) * fade;
        const Vec2 min{UiSafeArea::Left(false) + g_ssXGap.Get(), UiSafeArea::Top() + g_ssMenuY.Get() + 0.06f};
        const Vec2 max{RaceSetupPanel::Min().x - g_ssXGap.Get(), min.y + 0.09f};
        UiRect::Draw(min, max, Colour{0, 0, 0, 170}, 0);
        UiText::Draw(Vec2{min.x + g_ssTextXGap.Get(), min.y + g_ssTextYGap.Get()},
                     Vec2{max.x - g_ssTextXGap.Get(), max.y - g_ssTextYGap.Get()},
                     TextStyle::Sized(g_ssTextFontSize.Get(), Colours::white), Text::Lookup(TextIds::Lobby::kSessionNone),
                     UiText::kWrap);
        MenuScreen::Draw(params, transition, isTop);
        Ui2D::alphaFactor = saved;
    }
    const NetGameSession* current = Net::Program().current;
    const NetSession* s = current ? &current->session : nullptr;
    ModeSettings rules = RaceSetupPanel::SessionRules(s);
    i32 riders = s ? SsRiders(*s) : 0;
    // Places are the riders present plus the free slots: 6 riders with 10 free give 16.
    i32 places = current ? riders + current->FreeRiderSlots() : 0;
    // A found session's own options, as its reply carried them.
    const i32 selection = params.Int(kSelection);
    // On the host row the selection equals found, so the panel keeps the current session's rules
    // and counts.
    if (found > 0 && selection >= 0 && selection < found) {
        const NetFoundSession& f = Net::Direct().found[selection];
        rules = RaceSetupPanel::FoundRules(f);
        riders = i32(f.riders);
        places = riders + i32(f.freeSlots);
    }
    RaceSetupPanel::Draw(RaceSetupPanel::Lines(rules, riders, places), RaceSetupPanel::Min(), RaceSetupPanel::Max(),
                         alpha);
}
