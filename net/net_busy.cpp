/*
 * Runs the network wait indicator, from showing it to reporting its result. NetBusy::Show stores
 * the caller's callback and puts the pop-up on the screen stack; Enter resets it, Tick advances
 * the signal phases, and Input closes it once neither the current nor the pending session has an
 * event. Closing runs OnBusyClosed, which hands the result to the stored callback. Draw gets its
 * marks from VisibleMarks, which derives them from the phases alone.
 */
#include "net/net_busy.h"

#include <cmath>

#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "net/net_game_session.h"
#include "net/net_machine.h"
#include "ui/frontend_icons.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/sprites.h"

namespace {

TweakFloat g_nbIconSize("ui/netbusy/iconsize", 0.059f, 0.0f, 0.3f);
// The upper limit equals kMaxSignals, so the clamped count stays inside the phases array.
TweakInt g_nbSignals("ui/netbusy/num_signals", 3, 1, 10);
TweakFloat g_nbSpeed("ui/netbusy/signal_speed", 0.02f, 0.0f, 0.2f);
// Extra phase past 1.0 during which a signal is hidden. With the defaults a cycle from 0 takes 78
// ticks, about 50 of them visible.
TweakFloat g_nbOffTime("ui/netbusy/signal_offtime", 0.5497f, 0.0f, 10.0f);
TweakFloat g_nbSignalY("ui/netbusy/signal_y", -0.034f, -0.05f, 0.05f);
TweakFloat g_nbMinDist("ui/netbusy/signal_mindist", 0.0158f, 0.001f, 0.1f);
TweakFloat g_nbDistGrow("ui/netbusy/signal_distgrow", 0.0434f, 0.001f, 0.1f);
TweakFloat g_nbDelay("ui/netbusy/signal_delay", 0.33333f, 0.0f, 1.0f);
TweakFloat g_nbMinSize("ui/netbusy/signal_misize", 0.0117f, 0.001f, 0.1f);
TweakFloat g_nbSizeGrow("ui/netbusy/signal_sizegrow", 0.0165f, 0.001f, 0.1f);

constexpr f32 kPi = 3.14159265358979f;
// Draw flag for the left-hand marks, which use the same sprite as the right-hand ones.
constexpr u32 kMirrored = 128;

NetGameSession* g_busySession = nullptr;
std::function<void(i32)> g_busyDone;

// The session the indicator waits for, and the one waiting to become current.
const NetGameSession* WaitedCurrent() { return Net::Program().current; }
const NetGameSession* WaitedPending() { return Net::Program().pending; }

void OnBusyClosed(ScreenParams*, i32 result) {
    Log::Printf("Net: busy indicator closed (%d)\n", result);
    g_busySession = nullptr;
    // Taken out of the global and the global emptied before the call, so that a callback which
    // calls Show again does not have its new callback wiped.
    std::function<void(i32)> done = std::move(g_busyDone);
    g_busyDone = nullptr;
    if (done) done(result);
}

}  // namespace

NetBusyIcon* NetBusyIcon::instance = nullptr;

NetBusyIcon::NetBusyIcon() : PopupScreen("NetBusyScreen", 6, 0) {
    InitFading();
    instance = this;
}

NetBusyIcon::~NetBusyIcon() {
    // A later object may have taken over the pointer; only the one still registered clears it.
    if (instance == this) instance = nullptr;
}

void NetBusyIcon::Enter(ScreenParams&) { Init(); }

void NetBusyIcon::Init() {
    countdown = kIgnoredEvents;
    // Fills all ten phases, not just those in use, so raising the signal count during a showing
    // finds staggered values. The defaults start at 0, 0.33, 0.67 and so on.
    for (i32 i = 0; i < kMaxSignals; ++i) phases[i] = g_nbDelay.Get() * f32(i);
    cancel = 0;
}

void NetBusyIcon::Tick(ScreenParams&) {
    const i32 n = g_nbSignals.Clamp(g_nbSignals.Get());
    for (i32 i = 0; i < n; ++i) {
        phases[i] += g_nbSpeed.Get();
        // Restarts at exactly 0, dropping the overshoot.
        if (phases[i] > g_nbOffTime.Get() + 1.0f) phases[i] = 0.0f;
    }
}

i32 NetBusyIcon::Input(ScreenParams&, u32 event) {
    // Back cancels the wait from the first event on.
    if (event & ScreenEvent::kBack) {
        // The flag stays set until the next Init, so repeated back presses log only once.
        if (!cancel) Log::Printf("Net: the wait is cancelled\n");
        cancel = 1;
        // Cancelling does not close the pop-up by itself. Control falls through, and the countdown
        // and event checks below still decide when it goes.
        if (NetGameSession* s = Net::Program().current) s->CancelWait();
    }
    // Otherwise the first events after the indicator appears are not taken:
    // the press that started the wait must not end it.
    if (countdown > 0) {
        --countdown;
        return ScreenResult::kNotHandled;
    }
    const NetGameSession* current = WaitedCurrent();
    const NetGameSession* pending = WaitedPending();
    // An event on either session means there is still something to wait for, or to show, so the
    // pop-up stays.
    if (current && current->CurrentEvent()) return ScreenResult::kNotHandled;
    if (pending && pending->CurrentEvent()) return ScreenResult::kNotHandled;
    // A session that has just joined keeps running: only the wait is over.
    return ScreenResult::kClose;
}

void NetBusyIcon::Draw(ScreenParams&, f32 transition, bool) {
    // Full at transition 0 and fading out in both directions, whichever sign the transition has.
    const f32 fade = 1.0f - std::fabs(transition);
    const f32 cx = 0.5f;
    const f32 cy = (UiSafeArea::Top() + UiSafeArea::Bottom()) * 0.5f;
    const f32 half = g_nbIconSize.Get() * 0.5f;
    Colour white;
    // A transition beyond 1 in size makes the fade negative, which must not reach the cast to u8.
    Colour::Set(white, 255, 255, 255, u8(255.0f * (fade < 0 ? 0 : fade)));
    UiSprite::Draw(Vec2{cx - half, cy - half}, Vec2{cx + half, cy + half}, FrontendIcons::networkTransmitter, white, 0);
    NetBusy::Mark left[kMaxSignals], right[kMaxSignals];
    const i32 n = NetBusy::VisibleMarks(*this, left, right, kMaxSignals);
    for (i32 i = 0; i < n; ++i) {
        Colour c;
        // The white already carries the pop-up's fade, so each mark fades with both the transition
        // and its own phase.
        Colour::CopyScaledAlpha(c, white, left[i].alpha);
        const f32 h = left[i].size * 0.5f;
        UiSprite::Draw(Vec2{left[i].x - h, left[i].y - h}, Vec2{left[i].x + h, left[i].y + h},
                       FrontendIcons::networkSignal, c, kMirrored);
        UiSprite::Draw(Vec2{right[i].x - h, right[i].y - h}, Vec2{right[i].x + h, right[i].y + h},
                       FrontendIcons::networkSignal, c, 0);
    }
}

namespace NetBusy {

// Hidden signals are skipped and the rest packed from index 0, so the caller can draw the first
// count entries of both arrays. Each array must hold max marks. At phase 0.5 the defaults give
// distance 0.0375, size about 0.02 and alpha 1: marks at x 0.4625 and 0.5375.
i32 VisibleMarks(const NetBusyIcon& screen, Mark* left, Mark* right, i32 max) {
    const f32 cy = (UiSafeArea::Top() + UiSafeArea::Bottom()) * 0.5f;
    const i32 n = g_nbSignals.Clamp(g_nbSignals.Get());
    i32 count = 0;
    for (i32 i = 0; i < n && count < max; ++i) {
        const f32 phase = screen.phases[i];
        if (phase < 0.0f || phase > 1.0f) continue;
        const f32 distance = g_nbDistGrow.Get() * phase + g_nbMinDist.Get();
        const f32 size = g_nbSizeGrow.Get() * phase + g_nbMinSize.Get();
        // Half a sine wave: invisible at phase 0 and 1, brightest midway, so marks do not pop in
        // or out.
        const f32 alpha = std::sin(phase * kPi);
        const f32 y = cy + g_nbSignalY.Get();
        left[count] = {0.5f - distance, y, size, alpha};
        right[count] = {0.5f + distance, y, size, alpha};
        ++count;
    }
    return count;
}

void Show(NetGameSession& session, std::function<void(i32 result)> done) {
    g_busySession = &session;
    // Kept at file level because OnBusyClosed has no parameter through which to receive it.
    g_busyDone = std::move(done);
    if (!NetBusyIcon::instance || !ScreenStack::Initialised()) return;
    ScreenStack::ShowScreen(NetBusyIcon::instance, OnBusyClosed, ScreenParams{}, -1, ScreenStack::kDefaultLayer,
                            false);
    Log::Printf("Net: busy indicator shown\n");
}

bool Shown() { return NetBusyIcon::instance && ScreenStack::IsClassShown(NetBusyIcon::instance); }

}  // namespace NetBusy
