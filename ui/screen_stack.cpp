/*
 * Runs the screens of all layers, with one active and one closing record per layer. ShowScreen
 * takes a record from a fixed pool and calls Enter, Update fades it in and feeds it input, and
 * CloseScreen moves it to the closing slot, from which it returns to the pool after Exit. Update
 * walks from the top layer down so that the highest screen gets the pad, while DrawAll walks up so
 * that higher layers cover lower ones. Until Init has made the stack, ShowScreen fails with -1 and
 * Update does nothing.
 */
#include "ui/screen_stack.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/memory/memory_context.h"
#include "core/shell/game_flags.h"
#include "core/shell/log.h"
#include "core/shell/main_loop.h"
#include "graphics/render_flags.h"
#include "ui/draw_2d.h"
#include "ui/alert_screen.h"
#include "ui/frontend_icons.h"
#include "ui/screen_input.h"
#include "ui/ui_services.h"

namespace ScreenStack {

namespace {

constexpr i32 kRaceLayer = 1;        // the layer whose pages start the save countdown
constexpr i32 kPassiveLayer = 2;     // never takes the pad, never keeps it
constexpr i32 kNetworkLayer = 6;     // closes the pop-up layers first
constexpr i32 kSaveCountdownStart = 1234;
constexpr i32 kSaveCountdownCap = 1 << 30;

// Everything Init allocates, in the mode's memory.
struct Stack {
    ScreenInstance* active[kLayers] = {};
    ScreenInstance* closing[kLayers] = {};
    ScreenInstance* history[kLayers] = {};  // historyDepth records each
    i32 historyDepth = 0;
    // Unused pool records, linked through nextFree.
    ScreenInstance* freeList = nullptr;
    i32 currentPlayer = -1;
    // Set while a confirm or back press is being handled; the sound plays only if that press leads
    // to a screen being shown or a fully shown one being closed.
    bool selectSoundPending = false;
    bool drawingTop = false;
    i32 saveCountdown = kSaveCountdownStart;
    // Tells this stack's release callback from those of earlier stacks.
    u32 generation = 0;
};

Stack* g_stack = nullptr;
u32 g_generation = 0;

bool TraceFromEnvironment() {
    // Only the exact value "1" turns the trace on.
    const char* v = std::getenv("VELKOR_SCREEN_TRACE");
    return v && v[0] == '1' && v[1] == '\0';
}
bool g_trace = TraceFromEnvironment();

// The stack is forgotten with the memory level it lives in.
void OnLevelReleased(void* generation) {
    // A callback left from an older stack carries another number and must not drop the current
    // one.
    if (g_stack && reinterpret_cast<std::uintptr_t>(generation) == g_stack->generation) g_stack = nullptr;
}

bool LayerOk(i32 layer) { return layer >= 0 && layer < kLayers; }

void Clear(ScreenInstance& r) { r = ScreenInstance{}; }

ScreenInstance* Take() {
    ScreenInstance* r = g_stack->freeList;
    if (r) {
        // The link is read before Clear, which overwrites the whole record.
        g_stack->freeList = r->nextFree;
        Clear(*r);
    }
    return r;
}

void Give(ScreenInstance* r) {
    // The old contents stay in the record until Take clears it.
    r->nextFree = g_stack->freeList;
    g_stack->freeList = r;
}

void PlaySelectIfPending() {
    if (!g_stack->selectSoundPending) return;
    UiCue::Play(UiCue::kSelect);
    g_stack->selectSoundPending = false;
}

void SaveRule(i32 layer) {
    // A zeroed countdown makes Update save once it has counted up to 2, so another page shown in
    // the meantime postpones the save.
    if (layer == kRaceLayer && !(Game::flags & Game::kFlagRaceRunning)) g_stack->saveCountdown = 0;
}

// The fade-in is over: fully shown.
void FullyShown(i32 layer, ScreenInstance* r) {
    // Set before Start, so that a close made from within Start does not call Start a second time.
    r->transition = 0.0f;
    SaveRule(layer);
    Trace(layer, r->screen, "Start");
    r->screen->Start(r->params);
}

void FinishClosing(i32 layer) {
    ScreenInstance* r = g_stack->closing[layer];
    if (!r) return;
    Trace(layer, r->screen, "Exit");
    r->screen->Exit(r->params);
    g_stack->closing[layer] = nullptr;
    // Given back last, because Exit still uses the record's parameters.
    Give(r);
}

void Copy(ScreenInstance& to, const ScreenInstance& from) {
    to.screen = from.screen;
    to.callback = from.callback;
    to.params = from.params;
    to.player = from.player;
    to.transition = from.transition;
    // The pool link is not copied, so a history record never points into the free list.
    to.nextFree = nullptr;
}

// One layer's update; false when a callback switched the game mode.
bool UpdateLayer(i32 layer, bool& inputOpen) {
    if (ScreenInstance* c = g_stack->closing[layer]) {
        c->screen->Tick(c->params);
        // Tick may have finished it already.
        if (g_stack->closing[layer] == c) {
            // A fade of 8 frames adds 0.125 per update; a count of zero or less is taken as 1 to
            // avoid dividing by zero.
            c->transition += 1.0f / f32(c->screen->fadeOutFrames > 0 ? c->screen->fadeOutFrames : 1);
            if (c->transition >= 1.0f) FinishClosing(layer);
        }
    }
    ScreenInstance* r = g_stack->active[layer];
    if (!r) return true;
    r->screen->Tick(r->params);
    // Tick may have closed or replaced the screen, in which case it gets neither fade nor input.
    if (g_stack->active[layer] == r) {
        if (r->transition < 0.0f) {
            r->transition += 1.0f / f32(r->screen->fadeInFrames > 0 ? r->screen->fadeInFrames : 1);
            if (r->transition >= 0.0f) FullyShown(layer, r);
        } else if (inputOpen && layer != kPassiveLayer) {
            const u32 event = ScreenInput::ReadPad(r->player);
            const bool held = UiServices::holdSelectSound && UiServices::holdSelectSound();
            // 0x300 covers confirm and back.
            g_stack->selectSoundPending = (event & 0x300) != 0 && !held;
            // Kept apart from the record, which may be cleared or reused once the screen closes.
            Screen* screen = r->screen;
            const i32 result = screen->Input(r->params, event);
            if (event != 0 || result != ScreenResult::kNotHandled) TraceResult(layer, screen, "Input", result);
            // The callback reads a copy when the screen has gone: its record
            // may be back in the pool, and a screen the callback shows would
            // take it.
            ScreenParams copy = r->params;
            const ScreenCallback callback = r->callback;
            // Closed before the callback runs, so that a screen the callback shows finds the layer
            // free and the old one can fade out beneath it.
            if (result == ScreenResult::kClose || result == ScreenResult::kCloseSilently) CloseScreen(layer);
            if (result != ScreenResult::kNotHandled && result != ScreenResult::kCloseSilently && callback) {
                // While the screen is still active the callback gets the live words, so its
                // changes to them last.
                ScreenParams* params = g_stack->active[layer] == r ? &r->params : &copy;
                const MainLoop::ModeFn mode = MainLoop::update;
                TraceResult(layer, screen, "Callback", result);
                callback(params, result);
                // The update function is compared with the one from before the call, and a null
                // stack is caught as well, since the stack goes with its memory level.
                if (MainLoop::update != mode || !g_stack) {
                    // A mode switch: nothing more of this stack this update.
                    if (g_stack) g_stack->selectSoundPending = false;
                    return false;
                }
            }
            g_stack->selectSoundPending = false;
        }
    }
    // A screen that is still fading in gets no input itself but already keeps it from the layers
    // below.
    if (layer != kPassiveLayer) inputOpen = false;
    return true;
}

}  // namespace

void Init(i32 historyDepth) {
    if (historyDepth < 1) historyDepth = 1;
    if (historyDepth > kMaxHistoryDepth) historyDepth = kMaxHistoryDepth;
    // One block holds the Stack, then the pool, then historyDepth records for each layer, so
    // everything is released together.
    const size_t records = size_t(kPoolSize) + size_t(kLayers) * size_t(historyDepth);
    void* block = Mem::Alloc(sizeof(Stack) + records * sizeof(ScreenInstance));
    if (!block) {
        Log::Printf("Screen: no memory for the screen stack\n");
        g_stack = nullptr;
        return;
    }
    Stack* s = new (block) Stack();
    ScreenInstance* r = reinterpret_cast<ScreenInstance*>(static_cast<u8*>(block) + sizeof(Stack));
    for (size_t i = 0; i < records; ++i) new (&r[i]) ScreenInstance();
    s->historyDepth = historyDepth;
    for (i32 i = 0; i < kPoolSize; ++i) {
        r[i].nextFree = s->freeList;
        s->freeList = &r[i];
    }
    // With a depth of 4, layer 2's history starts 8 records after the pool.
    for (i32 layer = 0; layer < kLayers; ++layer) s->history[layer] = r + kPoolSize + layer * historyDepth;
    s->generation = ++g_generation;
    Mem::MainContext().AddReleaseCallback(OnLevelReleased,
                                          reinterpret_cast<void*>(std::uintptr_t(s->generation)));
    // Set before ShowWaiting, because ShowScreen refuses to work without a stack.
    g_stack = s;
    AlertScreen::Get().InitFading();
    Alerts::ShowWaiting();
}

bool Initialised() { return g_stack != nullptr; }

i32 ShowScreen(Screen* screen, ScreenCallback callback, const ScreenParams& params, i32 player, i32 layer,
               bool pushHistory) {
    if (!g_stack || !screen) return -1;
    PlaySelectIfPending();
    // The current player may itself be -1, in which case ReadPad searches several pads.
    if (player < 0) player = g_stack->currentPlayer;
    if (layer == kDefaultLayer) layer = screen->layer;
    if (!LayerOk(layer)) {
        Log::Printf("Screen: %s cannot be shown on layer %d\n", screen->name, layer);
        return -1;
    }
    // Must come before the close, since it copies the layer's active record.
    if (pushHistory) PushHistory(layer);
    if (g_stack->active[layer]) CloseScreen(layer);
    if (layer == kNetworkLayer && g_stack->active[3]) {
        CloseScreen(4);
        CloseScreen(3);
    }
    // Taken after the closes, which may have returned records to the pool.
    ScreenInstance* r = Take();
    if (!r) {
        Log::Printf("Screen: no free record to show %s\n", screen->name);
        return -1;
    }
    g_stack->active[layer] = r;
    r->screen = screen;
    r->callback = callback;
    r->params = params;
    r->player = player;
    r->transition = -1.0f;
    Trace(layer, screen, "Enter");
    screen->Enter(r->params);
    // Without a fade-in, Start follows at once, unless Enter has already closed or replaced the
    // screen.
    if (screen->fadeInFrames != 0 || g_stack->active[layer] != r) return 0;
    FullyShown(layer, r);
    return 0;
}

void CloseScreen(i32 layer) {
    if (!g_stack || !LayerOk(layer)) return;
    ScreenInstance* r = g_stack->active[layer];
    if (!r) return;
    // Must precede the steps below: a screen closed during its fade-in makes no select sound.
    if (g_stack->selectSoundPending && r->transition == 0.0f) PlaySelectIfPending();
    // A layer has one closing slot, so a screen still fading out there gets its Exit now.
    FinishClosing(layer);
    // A screen cut short in its fade-in still gets Start before Leave, and its fade-out begins
    // from 0.
    if (r->transition < 0.0f) FullyShown(layer, r);
    // Start may have closed it already.
    if (g_stack->active[layer] != r) return;
    g_stack->active[layer] = nullptr;
    g_stack->closing[layer] = r;
    Trace(layer, r->screen, "Leave");
    r->screen->Leave(r->params);
    // Leave may have finished the record already, for example by closing another screen on this
    // layer.
    if (r->screen->fadeOutFrames == 0 && g_stack->closing[layer] == r) FinishClosing(layer);
}

void CloseClass(const Screen* screen) {
    if (!g_stack) return;
    for (i32 layer = kLayers - 1; layer >= 0; --layer) {
        if (g_stack->active[layer] && g_stack->active[layer]->screen == screen) {
            // Only the highest layer showing the class is closed.
            CloseScreen(layer);
            return;
        }
    }
}

Screen* GetScreen(i32 layer) {
    if (!g_stack) return nullptr;
    if (layer == kDefaultLayer) {
        for (i32 l = kLayers - 1; l >= 0; --l) {
            if (g_stack->active[l]) return g_stack->active[l]->screen;
        }
        return nullptr;
    }
    if (!LayerOk(layer) || !g_stack->active[layer]) return nullptr;
    return g_stack->active[layer]->screen;
}

ScreenInstance* FindClassLayer(const Screen* screen, i32* layerOut, bool includeClosing) {
    if (!g_stack) return nullptr;
    for (i32 layer = kLayers - 1; layer >= 0; --layer) {
        // On each layer the active record is preferred to the closing one.
        for (ScreenInstance* r : {g_stack->active[layer], includeClosing ? g_stack->closing[layer] : nullptr}) {
            if (r && r->screen == screen) {
                if (layerOut) *layerOut = layer;
                return r;
            }
        }
    }
    return nullptr;
}

bool IsClassShown(const Screen* screen) { return FindClassLayer(screen, nullptr, false) != nullptr; }

i32 GetClassPlayer(const Screen* screen) {
    const ScreenInstance* r = FindClassLayer(screen, nullptr, false);
    return r ? r->player : CurrentPlayer();
}

bool AnyScreenWithFlags(u32 classFlags, bool includeClosing) {
    if (!g_stack) return false;
    for (i32 layer = 0; layer < kLayers; ++layer) {
        for (const ScreenInstance* r : {g_stack->active[layer], includeClosing ? g_stack->closing[layer] : nullptr}) {
            // One screen must have all the flags: asking for 3 is not met by two screens with 1
            // and 2. Zero matches any screen.
            if (r && (r->screen->flags & classFlags) == classFlags) return true;
        }
    }
    return false;
}

void PushHistory(i32 layer) {
    if (!g_stack || !LayerOk(layer)) return;
    ScreenInstance* h = g_stack->history[layer];
    // Shifts from the oldest end so that no entry is overwritten before it is copied; the oldest
    // drops out.
    for (i32 i = g_stack->historyDepth - 1; i > 0; --i) Copy(h[i], h[i - 1]);
    if (const ScreenInstance* r = g_stack->active[layer]) {
        Copy(h[0], *r);
    } else {
        // An empty layer is recorded too, as an entry without a screen.
        Clear(h[0]);
    }
}

void PopHistory(ScreenInstance* out, i32 layer) {
    if (!g_stack || !LayerOk(layer)) {
        Clear(*out);
        return;
    }
    ScreenInstance* h = g_stack->history[layer];
    Copy(*out, h[0]);
    for (i32 i = 0; i + 1 < g_stack->historyDepth; ++i) Copy(h[i], h[i + 1]);
    // The freed oldest place is emptied, so popping past the recorded screens yields no screen.
    Clear(h[g_stack->historyDepth - 1]);
}

const Screen* PeekHistory(i32 layer) {
    if (!g_stack || !LayerOk(layer)) return nullptr;
    return g_stack->history[layer][0].screen;
}

void Back(i32 layer) {
    if (!g_stack || !LayerOk(layer)) return;
    ScreenInstance previous;
    PopHistory(&previous, layer);
    const Screen* current = g_stack->active[layer] ? g_stack->active[layer]->screen : nullptr;
    Trace(layer, current, "Back");
    if (previous.screen) {
        // No push here, or going back would record the screen being left and the next Back would
        // return to it.
        ShowScreen(previous.screen, previous.callback, previous.params, previous.player, layer, false);
        return;
    }
    CloseScreen(layer);
    // Pushed after the close, so that a layer left empty is recorded as empty.
    PushHistory(layer);
}

void Update() {
    if (!g_stack) return;
    bool inputOpen = true;
    for (i32 layer = kLayers - 1; layer >= 0; --layer) {
        // After a mode switch the save countdown is skipped as well.
        if (!UpdateLayer(layer, inputOpen)) return;
    }
    const i32 before = g_stack->saveCountdown;
    // The cap keeps the counter from overflowing in long sessions.
    if (before < kSaveCountdownCap) g_stack->saveCountdown = before + 1;
    // Tests the value before the increment, so each reset saves once: updates that end with 0, 1
    // and 2 count up, and the third saves. The starting value is far past 2, so nothing is saved
    // until a reset.
    if (before == 2) {
        Trace(-1, nullptr, "Save");
        if (UiServices::saveChanged) UiServices::saveChanged();
    }
    // Checked again because saveChanged runs outside code that may have dropped the stack.
    if (g_stack) Alerts::ShowWaiting();
}

void RequestSave() {
    if (g_stack && !(Game::flags & Game::kFlagRaceRunning)) g_stack->saveCountdown = 0;
}

void DrawAll() {
    if (!g_stack) return;
    i32 top = -1;
    for (i32 layer = kLayers - 1; layer >= 0; --layer) {
        // The passive layer is left out, so a screen there is never the top one.
        if (layer != kPassiveLayer && g_stack->active[layer]) {
            top = layer;
            break;
        }
    }
    for (i32 layer = 0; layer < kLayers; ++layer) {
        for (i32 which = 0; which < 2; ++which) {
            if (!g_stack) return;
            // The closing screen is drawn first, so its successor on the layer appears over it.
            ScreenInstance* r = which == 0 ? g_stack->closing[layer] : g_stack->active[layer];
            if (!r) continue;
            const bool isTop = which == 1 && layer == top;
            g_stack->drawingTop = isTop;
            UiText::ClearIcons();
            r->screen->DrawBack(r->params, r->transition);
            r->screen->Draw(r->params, r->transition, isTop);
            // Icons queued by the screen go over its own drawing but under its DrawFront.
            UiText::DrawQueuedIcons();
            UiText::ClearIcons();
            r->screen->DrawFront(r->params, r->transition);
            g_stack->drawingTop = false;
        }
    }
}

void Render(void (*behind)()) {
    Ui2D::SetOrtho43();
    Ui2D::Reset();
    // No culling, no depth, alpha blending.
    ::Render::SetRenderFlags(0x11002u);
    // Runs after the 2D setup and before the screens, so what it draws lies beneath them.
    if (behind) behind();
    DrawAll();
    Ui2D::End();
}

i32 CurrentPlayer() { return g_stack ? g_stack->currentPlayer : -1; }

void SetCurrentPlayer(i32 player) {
    if (g_stack) g_stack->currentPlayer = player;
}

bool DrawingTop() { return g_stack && g_stack->drawingTop; }

const ScreenInstance* Active(i32 layer) { return g_stack && LayerOk(layer) ? g_stack->active[layer] : nullptr; }
const ScreenInstance* Closing(i32 layer) { return g_stack && LayerOk(layer) ? g_stack->closing[layer] : nullptr; }

void SetTrace(bool on) { g_trace = on; }
bool TraceOn() { return g_trace; }

void Trace(i32 layer, const Screen* screen, const char* operation) {
    if (!g_trace) return;
    // A negative layer marks an event of the whole stack, printed with dashes for layer and
    // screen.
    if (layer < 0) {
        Log::Printf("Screen: %d - - %s\n", MainLoop::stepCount, operation);
    } else {
        Log::Printf("Screen: %d %d %s %s\n", MainLoop::stepCount, layer, screen ? screen->name : "-", operation);
    }
}

void TraceResult(i32 layer, const Screen* screen, const char* operation, i32 result) {
    if (!g_trace) return;
    Log::Printf("Screen: %d %d %s %s %d\n", MainLoop::stepCount, layer, screen ? screen->name : "-", operation,
                result);
}

}  // namespace ScreenStack
