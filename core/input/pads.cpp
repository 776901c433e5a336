// The four pads: created at game initialisation, polled once a step.
#include "core/input/pads.h"

#include <string>
#include <vector>

#include "core/shell/app.h"
#include "core/input/controller_config.h"
#include "core/input/controller_map_store.h"
#include "core/input/input_history.h"
#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"

// Checked only in SendRumble. Turning it off stops the refreshing, and Update then silences a
// running rumble as stale.
static TweakBool g_rumbleOn("rumble/on", true);

namespace Pads {

u32 textEntry = 0;
Filler filler = nullptr;
bool fillerConnects = true;
u32 confirmSuppressed = 0;
void (*musicKeyHook)() = nullptr;

namespace {
// Owned here. Entries below g_count are set and the rest are null.
Pad* g_pads[kMaxPads] = {};
i32 g_count = 0;
// The kind of device a button was last pressed on: -1 none yet, else 1 a
// keyboard or mouse, 0 a game controller.
i32 g_lastPressKeyboard = -1;

// A rumble level not refreshed for this many steps is stopped.
constexpr i32 kStaleRumbleSteps = 6;
}  // namespace

// Can be called again, since it releases the old pads first. The action format, the platform input
// and the mapping store must be ready before the pads, whose devices take their action maps from
// them as they are opened.
void Init() {
    Shutdown();
    Controls::InitActionFormat();
    Plat::Input::Init();

    std::vector<std::string> errors;
    ControllerMapStore& store = ControllerMapStore::Global();
    store.Clear();
    if (store.Load(ControllerMapStore::kFile, &errors)) {
        for (const std::string& e : errors) Log::Printf("Controls: %s: %s\n", ControllerMapStore::kFile, e.c_str());
    }

    g_count = 0;
    for (i32 i = 0; i < kMaxPads; ++i) {
        Pad* pad = new Pad();
        pad->idleSteps = 0;
        // The first failure ends the loop, so the pads stay without gaps and an index below
        // g_count is enough to find one.
        if (!pad->Init(i)) {
            delete pad;
            break;
        }
        g_pads[i] = pad;
        ++g_count;
    }
    // Should no pad have been given a keyboard, the first pad gets the system one, so the game can
    // still be controlled.
    bool keyboard = false;
    for (i32 i = 0; i < g_count; ++i) keyboard = keyboard || g_pads[i]->HasKeyboard();
    if (!keyboard && g_count > 0) g_pads[0]->AddDevice(Plat::Input::kSysKeyboard);

    InputHistory::Reset();
    textEntry = 0;
    confirmSuppressed = 0;
    g_lastPressKeyboard = -1;
}

void NotePress(InputDevice::Kind kind) { g_lastPressKeyboard = kind == InputDevice::Kind::Controller ? 0 : 1; }

bool KeyboardPrompts() {
    if (g_lastPressKeyboard >= 0) return g_lastPressKeyboard == 1;
    for (i32 i = 0; i < g_count; ++i) {
        for (const auto& d : g_pads[i]->devices) {
            if (d->kind == InputDevice::Kind::Controller && d->Attached()) return false;
        }
    }
    return true;
}

// A pad without any device also counts as a keyboard pad.
bool KeyboardPad(i32 player) {
    if (player < 0 || player >= g_count) return false;
    for (const auto& d : g_pads[player]->devices) {
        if (d->kind == InputDevice::Kind::Controller && d->Attached()) return false;
    }
    return true;
}

void Update() {
    // The platform learns of the focus and reads its devices before the pads are polled, so the
    // pads see this step's input.
    Plat::Input::SetForeground(App::active != 0);
    Plat::Input::Update();
    for (i32 i = 0; i < g_count; ++i) {
        Pad* pad = g_pads[i];
        pad->Poll();
        ++pad->idleSteps;
        // SendRumble sets the age to 0 and it is tested before it is raised, so the eighth Update
        // after the last command is the first to stop the motors.
        if (pad->rumbleAge > kStaleRumbleSteps) pad->SetRumble(0, 0);
        ++pad->rumbleAge;
    }
}

void ClearStates() {
    Plat::Input::SetForeground(false);
    for (i32 i = 0; i < g_count; ++i) {
        Pad* pad = g_pads[i];
        PadState::Clear(&pad->state);
        // With the previous buttons forgotten and the counters set to released, a button still
        // down when input returns counts as a new press.
        pad->pressed = pad->repeat = pad->previousButtons = 0;
        for (u16& h : pad->hold) h = 0xFFFF;
        for (const auto& d : pad->devices) d->ClearState();
    }
}

// Goes over every slot and nulls it, so a second call does nothing, which Init relies on.
void Shutdown() {
    for (i32 i = 0; i < kMaxPads; ++i) {
        delete g_pads[i];
        g_pads[i] = nullptr;
    }
    g_count = 0;
}

i32 Count() { return g_count; }

// The null for a missing pad can go straight to SendRumble, which ignores it.
Pad* Get(i32 index) { return index >= 0 && index < g_count ? g_pads[index] : nullptr; }

i32 MinIdle() {
    i32 least = 0x7FFFFFFF;
    for (i32 i = 0; i < g_count; ++i) {
        if (g_pads[i]->idleSteps < least) least = g_pads[i]->idleSteps;
    }
    return least;
}

void SendRumble(Pad* pad, f32 small, f32 large) {
    if (!pad || !g_rumbleOn.Get()) return;
    pad->rumbleAge = 0;
    pad->SetRumble(small, large);
}

void SendToAll(f32 small, f32 large) {
    for (i32 i = 0; i < g_count; ++i) SendRumble(g_pads[i], small, large);
}

}  // namespace Pads
