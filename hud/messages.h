// The race messages: short lines (overtakes, lap records, network events)
// shown one at a time over the race, each fully visible for a while and
// then fading, in the free space between the other overlays. Posters queue
// at most three; a message offered to a full queue is dropped.
#pragma once

#include "core/types.h"
#include "hud/hud_overlay.h"
#include "ui/colour.h"

struct HudMessage;
// Draws a message in its box instead of plain text.
using HudMessageDraw = void (*)(const HudMessage& message, const Vec2& topLeft, const Vec2& bottomRight, f32 alpha);

struct HudMessage {
    // At most kTextBytes - 1 bytes of UTF-8 and the terminator.
    static constexpr u32 kTextBytes = 1024;
    char text[kTextBytes] = {};
    Colour colour;
    HudMessageDraw draw = nullptr;
};

// A ring of three messages.
struct HudMessageQueue {
    static constexpr i32 kSize = 3;
    HudMessage items[kSize];
    i32 write = 0, read = 0;
    bool full = false, empty = true;

    // False (nothing kept) when full.
    bool Push(const HudMessage& message);
    // The oldest message; null when empty.
    const HudMessage* Front() const { return empty ? nullptr : &items[read]; }
    void Pop();
    void Clear() { *this = HudMessageQueue(); }
    i32 Count() const;
};

class MessageOverlay : public HudOverlay {
public:
    MessageOverlay();
    const char* Name() const override { return "messages"; }
    void Stop() override;
    void Update(Camera* camera) override;
    void Draw(Camera* camera, const Vec2& topLeft, const Vec2& bottomRight) override;

    // Queue a plain white message, or one in a colour (copied, cut before
    // a whole UTF-8 character to fit); nothing when the queue is full or
    // no race overlay exists.
    static void Post(const char* text);
    static void PostColoured(const char* text, const Colour& colour);
    static void PostDrawn(const char* text, const Colour& colour, HudMessageDraw draw);

    // Steps the current message has shown, and its alpha 0..1.
    i32 counter = 0;
    f32 alpha = 0.0f;
    HudMessageQueue queue;

    // The race's message overlay.
    static MessageOverlay* instance;
};

namespace Messages {

HudOverlay* Overlay();
// Copies text into out (size bytes), cut to size - 1 bytes without
// splitting a UTF-8 character; always terminated.
void CopyText(char* out, u32 size, const char* text);
// The alpha at counter steps into a message.
f32 AlphaAt(i32 counter);

}  // namespace Messages
