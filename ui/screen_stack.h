// The screen stack: eight layers of shown screens (0 at the bottom, 7 at the
// top). Each frame it ticks every shown and closing screen, runs the fades,
// gives the pad to exactly one screen and hands that screen's results to
// its callback; at render time it draws all screens bottom to top. Each
// game mode initialises it when it starts (its memory goes with the mode's)
// and drives Update and DrawAll from its frame functions.
//
// Layer 2 holds screens that never take the pad and never keep it from the
// layers below; any other layer with a screen, even one still fading in,
// keeps the pad from the layers below it. The race uses layer 0 for its
// background, 1 for full screens and menus, 3 for alerts and pop-ups, 6 for
// network messages; a screen shown on layer 6 closes layers 4 and 3 first.
//
// The pad event a screen receives is chosen by priority (ui/screen_input.h).
// A confirm or back press that opens or closes a screen plays the select
// cue once. When a page on layer 1 becomes fully shown outside a race, the
// settings and profiles that changed are saved at the end of the second
// update after.
//
// With VELKOR_SCREEN_TRACE=1 every operation is logged as
// "Screen: STEP LAYER CLASS OPERATION [RESULT]".
#pragma once

#include "core/types.h"
#include "ui/screen.h"

// A shown or closing screen.
struct ScreenInstance {
    Screen* screen = nullptr;
    ScreenCallback callback = nullptr;
    ScreenParams params;
    i32 player = -1;          // whose pad drives it; -1 all signed-on players
    f32 transition = -1.0f;   // -1 shown, 0 fully shown, 1 gone
    ScreenInstance* nextFree = nullptr;
};

namespace ScreenStack {

constexpr i32 kLayers = 8;
// As a layer argument: the class's own layer (ShowScreen) or the top-most
// layer with a screen (GetScreen).
constexpr i32 kDefaultLayer = 8;
constexpr i32 kPoolSize = 24;
constexpr i32 kMaxHistoryDepth = 16;

// Clears every layer and allocates the histories (historyDepth records a
// layer, 1 to 16) and the pool of 24 records from the current memory level:
// the stack lives until that level is released. Then an alert that waited
// for a stack is shown.
void Init(i32 historyDepth);
// True from Init until the memory level it allocated from is released.
bool Initialised();

// Shows screen on a layer (kDefaultLayer: its own) for a player (-1: the
// current player), pushing the layer's history first when asked; a screen
// already there is closed. Returns 0, or -1 when nothing could be shown.
i32 ShowScreen(Screen* screen, ScreenCallback callback, const ScreenParams& params, i32 player, i32 layer,
               bool pushHistory);
void CloseScreen(i32 layer);
// Closes the top-most layer whose shown screen is of the class.
void CloseClass(const Screen* screen);
// The class shown on the layer (kDefaultLayer: the top-most), or null.
Screen* GetScreen(i32 layer);
// The instance of the class on the highest layer (on each layer the shown
// one, then, with includeClosing, the closing one); null when none.
ScreenInstance* FindClassLayer(const Screen* screen, i32* layerOut, bool includeClosing);
bool IsClassShown(const Screen* screen);
// The player of the class's shown instance, else the current player.
i32 GetClassPlayer(const Screen* screen);
// True when the class of a shown screen (or, with includeClosing, a closing
// one) has all of the flags.
bool AnyScreenWithFlags(u32 classFlags, bool includeClosing);

void PushHistory(i32 layer);
void PopHistory(ScreenInstance* out, i32 layer);
// The screen of the layer's newest history record (the one Back would
// show), without popping it; null when the history is empty.
const Screen* PeekHistory(i32 layer);
// Shows the layer's previous screen again, with its params, callback and
// player; with an empty history closes the layer's screen.
void Back(i32 layer);

void Update();
// Starts the save countdown again, as a page fully shown outside a race
// does: the changed profiles are saved two updates later.
void RequestSave();
// Draws every layer bottom to top; the caller has set up the 2D camera.
void DrawAll();
// A mode's frame of screens: the 2D camera and state, what the mode draws
// behind the screens (when given), then DrawAll.
void Render(void (*behind)());

// The player used for screens shown for player -1 (-1 after Init).
i32 CurrentPlayer();
void SetCurrentPlayer(i32 player);
// True only while the top-most shown screen draws.
bool DrawingTop();

// The instances of a layer (tests, the trace); null when none.
const ScreenInstance* Active(i32 layer);
const ScreenInstance* Closing(i32 layer);

// The trace (on when VELKOR_SCREEN_TRACE=1 at start; tests switch it).
void SetTrace(bool on);
bool TraceOn();
// Writes one trace line (ops of screens that trace their own steps).
void Trace(i32 layer, const Screen* screen, const char* operation);
void TraceResult(i32 layer, const Screen* screen, const char* operation, i32 result);

}  // namespace ScreenStack
