// The track selection: the seventeen circuits in a list, the circuit under
// the cursor drawn by the track bars (its outline turned, mirrored and
// noted as its variant says, the locked banner over a locked one), its
// circuit panel and the weather row. Confirm answers the circuit's number
// when its plain form is open to a signed-on player; the third button steps
// through the circuit's open variants (mirrored, reversed, both).
//
// Parameter words: 6 the circuit (-1: the lowest open one; 17 when every
// circuit is locked), 7 the weather (0 sunny, 1 cloudy, 2 rainy), 8 the
// variant (bit 0 mirrored, bit 1 reversed), 9 panel flags (bit 0 the
// circuit panel, bit 1 the weather panel), 12 the circuit cursor and 13 the
// weather cursor (floats).
#pragma once

#include "core/types.h"
#include "track/circuit_table.h"
#include "ui/menu.h"
#include "ui/screen.h"

class TrackSelectScreen : public FadingScreen {
public:
    enum Word : u32 { kCircuit = 6, kWeather = 7, kVariant = 8, kPanels = 9, kScroll = 12, kWeatherScroll = 13 };
    enum Panel : u32 { kCircuitPanel = 1, kWeatherPanel = 2 };
    static constexpr i32 kNone = CircuitTable::kRows;

    TrackSelectScreen();
    static ScreenParams Params(i32 circuit, i32 weather, i32 variant, u32 panels);

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // The next variant after variant that is open on the circuit, stepping
    // (variant + 1) mod 4 and stopping at 0.
    static i32 NextVariant(i32 circuit, i32 variant);
    // Whether the circuit's variant (0 the plain circuit) is open to any
    // signed-on player (tests replace it).
    static bool (*isUnlocked)(i32 circuit, i32 variant);
    // The menu cue of a variant change (tests replace it).
    static void (*playSample)(u32 sample);

    // Entries 0..16 the circuits, then the end.
    UiMenuItem items[CircuitTable::kRows + 1] = {};
};
