/*
 * Shows short texts one after another, each at full strength and then fading out. The static Post
 * functions copy a text into the ring queue of the current instance; Update times the front
 * message, removes it when its time is up and stores the alpha, which Draw then uses. Draw picks a
 * box that keeps clear of the other overlays, so it reads edges those overlays publish. The tweak
 * values can also post a test message.
 */
#include "hud/messages.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/tweak/tweak_kinds.h"
#include "hud/lap_overlays.h"
#include "hud/overlays.h"
#include "hud/speedometers.h"
#include "hud/start_lights.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"

MessageOverlay* MessageOverlay::instance = nullptr;

namespace hud_messages {

TweakInt g_fullAlpha("overlays/messages/full_alpha_duration", 90, INT32_MIN, INT32_MAX);
TweakInt g_fade("overlays/messages/fade_duration", 30, INT32_MIN, INT32_MAX);
TweakFloat g_verticalShift("overlays/messages/vertical_shift", 0.0f, -1.0f, 1.0f);
TweakString g_message("overlays/messages/message", 1024, "Put message here and set trigger to true");
TweakBool g_trigger("overlays/messages/trigger", false);
TweakBool g_override("overlays/messages/override", false);
TweakBool g_debugBox("overlays/messages/debug_box", false);
TweakFloat g_fontSize("overlays/messages/font_size", 18.0f, 10.0f, 30.0f);
TweakFloat g_oneTlX("overlays/messages/1_player_TL_x", 0.1925f, 0.0f, 1.0f);
TweakFloat g_twoTlY("overlays/messages/2_player_TL_y", 0.1467f, 0.0f, 1.0f);
TweakFloat g_twoMoveDown("overlays/messages/2_player_move_down", 0.1467f, 0.0f, 1.0f);
TweakFloat g_fourMoveUp("overlays/messages/4_player_move_up", 0.05f, 0.0f, 1.0f);
TweakBool g_report("overlays/messages/report", false);

const char kOverrideText[] = "Messages appear here. This message is long enough to wrap";

MessageOverlay g_overlay;

}  // namespace hud_messages


bool HudMessageQueue::Push(const HudMessage& message) {
    if (full) return false;
    items[write] = message;
    write = (write + 1) % kSize;
    empty = false;
    // read and write are equal both when the ring is empty and when it is full, so the two flags
    // tell these cases apart. Push and Pop must each keep both up to date.
    full = write == read;
    return true;
}

void HudMessageQueue::Pop() {
    if (empty) return;
    read = (read + 1) % kSize;
    full = false;
    empty = read == write;
}

i32 HudMessageQueue::Count() const {
    if (empty) return 0;
    if (full) return kSize;
    // Adding kSize keeps the value from going negative once write has wrapped: with a size of 8,
    // write 2 and read 6 give 4.
    return (write - read + kSize) % kSize;
}

// The static Post functions reach the overlay through this pointer; anything posted before it is
// set is dropped.
MessageOverlay::MessageOverlay() { instance = this; }

void MessageOverlay::Stop() {
    queue.Clear();
    counter = 0;
    alpha = 0.0f;
}

void MessageOverlay::Update(Camera*) {
    if (hud_messages::g_trigger.Get()) {
        Post(hud_messages::g_message.Get());
        hud_messages::g_trigger.Set(false);
    }
    // This posts on every step, so the queue stays filled until PostDrawn finds it full and drops
    // the rest.
    if (hud_messages::g_override.Get()) Post(hud_messages::kOverrideText);
    if (queue.empty) {
        counter = 0;
    } else if (++counter > hud_messages::g_fullAlpha.Get() + hud_messages::g_fade.Get()) {
        queue.Pop();
        counter = 0;
    }
    alpha = Messages::AlphaAt(counter);
}

void MessageOverlay::Draw(Camera*, const Vec2& tl, const Vec2& br) {
    const HudMessage* m = queue.Front();
    // Start lights hide the message but don't hold it: Update goes on counting meanwhile.
    if (!m || StartLights::showing) return;
    const i32 views = Overlays::BuiltViews();
    Vec2 p0 = tl, p1 = br;
    u32 align = UiText::kTopCentre;
    if (views <= 1) {
        // The top of the one-view box comes from 2_player_TL_y, so changing that value moves
        // messages here.
        p0 = Vec2{tl.x + hud_messages::g_oneTlX.Get(), tl.y + hud_messages::g_twoTlY.Get()};
        p1 = Vec2{br.x - hud_messages::g_oneTlX.Get(), br.y};
    } else if (views == 2 && Cameras::SideBySide()) {
        p0 = Vec2{LapOverlays::multiLeftInner, hud_messages::g_twoMoveDown.Get()};
        p1 = Vec2{LapOverlays::multiRightInner, br.y};
    } else if (views == 2) {
        // The compact speedometer's edge is the one an earlier race of
        // three or four views left (0 before any).
        const f32 cx = (tl.x + br.x) * 0.5f, half = cx - Speedometers::leftInnerEdge;
        p0 = Vec2{cx - half, tl.y};
        p1 = Vec2{cx + half, br.y};
        align = UiText::kBottomCentre;
    } else {
        p0 = Vec2{Speedometers::leftInnerEdge, tl.y};
        p1 = Vec2{Speedometers::rightInnerEdge, br.y - hud_messages::g_fourMoveUp.Get()};
        align = UiText::kBottomCentre;
    }
    if (hud_messages::g_debugBox.Get()) UiRect::Draw(p0, p1, Colour{0, 255, 0, 64}, 0);
    // A message with its own draw function gets the box and the alpha and must apply the fade
    // itself, as its colour is passed unfaded.
    if (m->draw) {
        m->draw(*m, p0, p1, alpha);
        return;
    }
    Colour ink = m->colour;
    // The fade scales the colour's own alpha, so a half-transparent text never becomes more solid:
    // 128 at alpha 0.5 gives 64.
    ink.a = u8(std::clamp(alpha, 0.0f, 1.0f) * f32(m->colour.a));
    UiText::Draw(p0, p1, TextStyle::Sized(hud_messages::g_fontSize.Get(), ink), m->text, align | UiText::kWrap);
}

void MessageOverlay::Post(const char* text) { PostDrawn(text, Colours::white, nullptr); }

void MessageOverlay::PostColoured(const char* text, const Colour& colour) { PostDrawn(text, colour, nullptr); }

void MessageOverlay::PostDrawn(const char* text, const Colour& colour, HudMessageDraw draw) {
    // A message that finds the queue full is dropped without notice to the caller.
    if (!instance || instance->queue.full) return;
    HudMessage m;
    // The text is copied, so the caller's buffer need not outlive the call. A null text becomes an
    // empty message that still takes its turn.
    Messages::CopyText(m.text, sizeof m.text, text ? text : "");
    m.colour = colour;
    m.draw = draw;
    instance->queue.Push(m);
}

namespace Messages {

HudOverlay* Overlay() { return &hud_messages::g_overlay; }

void CopyText(char* out, u32 size, const char* text) {
    if (size == 0) return;
    // One byte is kept for the terminator. With a size of 4, "ab" plus a two-byte character is cut
    // at 3, in the middle of that character, and backs off to "ab".
    size_t n = std::min<size_t>(std::strlen(text), size - 1);
    // Back off continuation bytes so that a character is never cut.
    if (n < std::strlen(text)) {
        while (n > 0 && (u8(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(out, text, n);
    out[n] = '\0';
}

f32 AlphaAt(i32 counter) {
    const i32 full = hud_messages::g_fullAlpha.Get(), fade = hud_messages::g_fade.Get();
    if (counter < full) return 1.0f;
    // A fade of no length (or less) ends the message at once.
    if (fade <= 0 || counter >= full + fade) return 0.0f;
    // With the defaults, counter 90 still gives 1, 105 gives 0.5 and 120 gives 0.
    return 1.0f - f32(counter - full) / f32(fade);
}

}  // namespace Messages
