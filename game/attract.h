// The attract sequence: the game mode shown at start-up and after a demo
// race. Four rows: the legal page, the publisher's and the developer's logo
// (videos, or pages with "dx/videos" off), then the title page with its
// blinking press-start text. A press skips the rows that allow it and, on
// the title, enters the frontend; when nobody presses, the title's time runs
// out and a demo race of computer riders starts, which comes back here.
//
// The mode installs its update and render itself, without the mode switch's
// loading transition. The pages of each table are loaded once, into the base
// memory level, and kept for every later start.
#pragma once

#include "core/types.h"

class Texture;
class TweakBool;

namespace Attract {

struct TitleRow {
    const char* pageUs;      // base name of the page in the United States variant, or null
    const char* pageEurope;  // ... otherwise
    const char* video;       // the video played, or null
    const char* stream;      // the music played with it, or null
    i32 streamKind;
    // Steps the page stays; negative: 1200. A video row's page shows while
    // its video has more than (duration + 64) / 60 seconds left.
    i32 duration;
    i32 skippable;
    Texture* pages[4];  // the page's quarters, loaded by Start
};

constexpr i32 kRows = 4;
constexpr i32 kTitleRow = 3;
// Frames drawn at level 0 before a row ends.
constexpr i32 kBlackFramesToEnd = 4;
// Seconds of the title video in which its page and the press-start text show.
constexpr f32 kTitleTail = 2.34f;
// The buttons that skip a row.
constexpr u32 kSkipButtons = 0x1100;

// The table in use ("dx/videos" picks it) and the state.
const TitleRow* Rows();
struct State {
    i32 row = 0;
    i32 level = 0;  // the page's brightness, 0..255
    i32 timer = 0;  // steps in the row
    u8 videoPlaying = 0;
    u8 skip = 0;
    i32 blackFrames = 0;  // consecutive frames drawn at level 0
    i32 fullFrames = 0;   // ... at 255
    i32 blink = 0;
    u8 startWithoutVideo = 0;
    // A button ended the demo race: the title starts out skipping.
    u8 startPressed = 0;
    // The press-start text has been drawn since the start (logged once).
    u8 pressStartShown = 0;
};
extern State state;
// "overlays/press_start": the press-start text is drawn.
extern TweakBool pressStart;

// Starts at row 0, or at the title row.
void Start(bool fromBeginning);
// The title without its video (a network game's return).
void StartWithoutVideo();
void Update();
void Render();
// The press-start text's counter: visible 50 of every 101 steps.
void UpdateBlink(bool held);
void ResetBlink();
void DrawPressStart(i32 level);
// The demo race was ended by a button.
void MarkStartPressed();
// Whether the pages of the table are loaded (tests).
bool PagesLoaded(bool videos);

}  // namespace Attract
