// The credits roll: the credit texts scroll up between the top and bottom
// bars while the credits music plays; held down speeds the roll, held up
// turns it back; back leaves, and so does any button once every line with
// a text has gone (the empty ones after it hold no blank page). Confirm
// while the secret line (the one with the icon glyph) lies wholly in view
// opens the mini-games: for the one player signed on, or, with several,
// for the one of them who confirms on the sign-on screen.
//
// A credit text is laid out by its markup: empty, a gap; "." first, a small
// line; ":" last, a heading (without the colon); a slash, a role over a
// name; any other, a plain line whose last ";" shows as ":".
#pragma once

#include "core/types.h"
#include "ui/screen.h"

namespace CreditsLayout {

constexpr i32 kFirstText = 496;
constexpr i32 kEndText = 651;
// The icon glyph of the secret line.
constexpr u32 kSecretGlyph = 0x741;

struct Line {
    const char* text = nullptr;  // where the shown part begins (null for a gap)
    u32 length = 0;              // its bytes
    f32 points = 0.0f;           // text size
    f32 spacing = 0.0f;          // extra room after it
    bool colonEnd = false;       // a final ';' shown as ':'
};
// The one or two lines of a credit text; returns their count.
i32 Parse(const char* text, Line out[2]);
// Whether the text holds the secret glyph.
bool HasSecretGlyph(const char* text);
// Whether a line of that top and height counts as seen whole in the band.
bool InBand(f32 top, f32 height, f32 bandTop, f32 bandBottom);
// The alpha of a line by its top: it fades in over the first half line
// below the band's top.
f32 Alpha(f32 top, f32 height, f32 bandTop);

}  // namespace CreditsLayout

class CreditsRoll : public FadingScreen {
public:
    CreditsRoll();
    void Enter(ScreenParams& params) override;
    void Leave(ScreenParams& params) override;
    void Exit(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // Where the held buttons come from: the pad of a local player (tests
    // replace it).
    static u32 (*heldButtons)(i32 player);
    // What opens the mini-games behind the secret line (tests replace it).
    static void (*openSecret)();

    f32 scroll = 0.0f;
    u8 playingMusic = 0;
    u8 finished = 0;
    u8 secretVisible = 0;
};
