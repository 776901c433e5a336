// The replay panel's controls: a grid of twelve buttons in two rows of
// six, moved through with the pad, pressing the replay player's commands,
// choosing the watched rider, the camera kind and the picture filter, and
// saving the replay. The panel hides on its hide button (the next input
// only brings it back) and parks its cursor on stop when left alone. The
// drawing and the screen around it use this state.
#pragma once

#include "core/types.h"

namespace ReplayUi {

enum Button : i32 {
    kRider = 0,
    kCamera = 1,
    kEnd = 2,
    kForward = 3,
    kPause = 4,
    kPlay = 5,
    kRewind = 6,
    kSlow = 7,
    kStart = 8,
    kStop = 9,
    kSave = 10,
    kSaveGrey = 11,  // also an empty cell the cursor skips
    kHide = 12,
    kFilter = 13,
    kButtonCount = 14,
};

constexpr i32 kColumns = 6;
constexpr i32 kRows = 2;
constexpr i32 kCells = kColumns * kRows;

// The camera kinds offered, in order; kind 7 is the helicopter.
constexpr i32 kCameraCount = 17;
constexpr i32 kCameraKinds[kCameraCount] = {9, 6, 7, 0, 1, 2, 3, 4, 17, 18, 11, 12, 13, 14, 15, 16, 5};
constexpr i32 kHelicopterKind = 7;
// The filters offered: render-filter ids, 15 the automatic switching.
constexpr i32 kFilterCount = 12;
constexpr i32 kFilters[kFilterCount] = {0, 15, 3, 4, 5, 6, 8, 9, 11, 12, 13, 14};
constexpr i32 kToonFilter = 3;
constexpr i32 kAutoFilter = 15;

// The pad's bits the panel reads.
constexpr u32 kEventLeft = 0x10, kEventRight = 0x20, kEventUp = 0x40, kEventDown = 0x80;
constexpr u32 kEventConfirm = 0x100, kEventBack = 0x200;

// What the panel drives; a null hook does nothing (tests listen).
struct PanelHooks {
    void (*command)(i32 command) = nullptr;  // a replay player command
    void (*sound)(i32 sample) = nullptr;
    void (*stepRider)(i32 direction) = nullptr;
    void (*chooseCamera)(i32 kind) = nullptr;
    // Every render filter and the automatic switching back off.
    void (*clearFilters)() = nullptr;
    // A filter id on (15: the automatic switching).
    void (*chooseFilter)(i32 id) = nullptr;
    bool (*filterOn)(i32 id) = nullptr;
    bool (*filterUnlocked)(i32 id) = nullptr;
    // Shows the save warning; its answer saves and reports to SaveDone.
    void (*askSave)() = nullptr;
};

struct Panel {
    i32 cells[kCells] = {};
    i32 column = 0, row = 1;
    i32 pressedColumn = -1, pressedRow = -1;
    i32 highlight = 0;  // frames the pressed cell stays lit
    i32 idle = 0;       // empty inputs in a row
    bool hidden = false;
    bool pausedForOverlay = false;
    bool afterRace = false;  // the replay after the race (not from the pause menu)
    i32 cameraIndex = 0;
    i32 filterIndex = 0;
    PanelHooks hooks;

    // The grid's buttons, the cursor on stop, the first camera, the filter
    // that is on; slowMotion and canSave choose the play and save cells.
    void Enter(bool slowMotion, bool canSave);
    i32 Cell(i32 c, i32 r) const { return cells[c + kColumns * r]; }
    i32 Selected() const { return Cell(column, row); }
    // One frame's input (0 for none); always -1.
    i32 Input(u32 event, bool slowMotion);
    // After the idle frames the cursor goes to stop.
    void ParkCursorOnStop(i32 idleFrames);
    // The save job's report: a failed save gives the save cell back.
    void SaveDone(bool saved);
    // The camera and filter choices, a step forward or back.
    void StepCamera(i32 direction);
    void StepFilter(i32 direction);
    // Whether "toon" is the filter on.
    bool ToonOn() const;
};

// Button a press of sample id plays (the menus' samples).
constexpr i32 kSampleMove = 15, kSamplePress = 14, kSampleStop = 16;

}  // namespace ReplayUi
