/*
 * Turns pad events into cursor moves over a grid of buttons and into calls through the hooks, and
 * keeps the state the screen draws from. Enter lays out the cells; before it they are all zero,
 * which is kRider. Input moves the cursor first and then presses the cell it stands on, going
 * through StepCamera or StepFilter for those two choices. Both steps check the other's choice,
 * because the toon filter and the helicopter camera are kept apart.
 */
#include "hud/replay_panel.h"

#include "core/tweak/tweak_kinds.h"
#include "race/replay.h"

namespace ReplayUi {

namespace replay_panel {

TweakInt g_brightTime("ui/replay/bright_time", 5, 0, 60);

// Read row by row: a cell's index is column + 6 * row, so kPlay in column 2 of the lower row is
// cell 8 and kSave beside it is cell 9. The cursor resets to column 0, row 1 count on kStop being
// there.
constexpr i32 kGrid[kCells] = {kStart, kRewind, kForward, kEnd, kRider, kFilter,
                               kStop,  kPause,  kPlay,    kSave, kCamera, kHide};
constexpr i32 kPlayCell = 2 + kColumns;
constexpr i32 kSaveCell = 3 + kColumns;

// In C++ the remainder of a negative number is not positive, so n is added before the second
// remainder: Wrap(-1, 17) gives -1, then 16.
i32 Wrap(i32 i, i32 n) { return ((i % n) + n) % n; }

}  // namespace replay_panel
using namespace replay_panel;

void Panel::Enter(bool slowMotion, bool canSave) {
    for (i32 i = 0; i < kCells; ++i) cells[i] = kGrid[i];
    cells[kPlayCell] = slowMotion ? kSlow : kPlay;
    cells[kSaveCell] = canSave ? kSave : kSaveGrey;
    cameraIndex = 0;
    column = 0;
    row = 1;
    pressedColumn = pressedRow = -1;
    highlight = idle = 0;
    filterIndex = 0;
    for (i32 i = 0; i < kFilterCount; ++i) {
        const i32 id = kFilters[i];
        if (id == kAutoFilter) continue;
        if (id == 0 || (hooks.filterOn && hooks.filterOn(id))) {
            filterIndex = i;
            break;
        }
    }
    hidden = pausedForOverlay = false;
}

bool Panel::ToonOn() const { return hooks.filterOn && hooks.filterOn(kToonFilter); }

// With toon on, a step forward from index 1 (kind 6) passes the helicopter at index 2 and lands on
// index 3 (kind 0).
void Panel::StepCamera(i32 direction) {
    for (i32 n = 0; n < kCameraCount; ++n) {
        cameraIndex = Wrap(cameraIndex + direction, kCameraCount);
        if (!(ToonOn() && kCameraKinds[cameraIndex] == kHelicopterKind)) break;
    }
    const i32 kind = kCameraKinds[cameraIndex];
    if (hooks.chooseCamera) hooks.chooseCamera(kind);
    // The automatic switching belongs to the trackside views.
    if (kind != 9 && kind != 6 && kFilters[filterIndex] == kAutoFilter) {
        if (hooks.clearFilters) hooks.clearFilters();
        filterIndex = 0;
    }
}

// The filters are cleared first, so the old choice does not stay on beside the new one; for id 0
// the clearing is the whole job. Locked ids are passed over, and the search finds a stop because
// ids 0 and 15 never count as locked.
void Panel::StepFilter(i32 direction) {
    if (hooks.clearFilters) hooks.clearFilters();
    for (i32 n = 0; n < kFilterCount; ++n) {
        filterIndex = Wrap(filterIndex + direction, kFilterCount);
        const i32 id = kFilters[filterIndex];
        const bool locked = id != 0 && id != kAutoFilter && !(hooks.filterUnlocked && hooks.filterUnlocked(id));
        const bool toonOnHelicopter = id == kToonFilter && kCameraKinds[cameraIndex] == kHelicopterKind;
        if (!locked && !toonOnHelicopter) break;
    }
    const i32 id = kFilters[filterIndex];
    if (id != 0 && hooks.chooseFilter) hooks.chooseFilter(id);
}

void Panel::ParkCursorOnStop(i32 idleFrames) {
    if (idle < idleFrames) return;
    column = 0;
    row = 1;
}

void Panel::SaveDone(bool saved) {
    if (!saved) cells[kSaveCell] = kSave;
}

i32 Panel::Input(u32 event, bool slowMotion) {
    idle = event == 0 ? idle + 1 : 0;
    // Cleared on each call, so that the screen's Tick can pause the playback again for a later
    // overlay.
    pausedForOverlay = false;
    if (event == 0) return -1;
    if (hidden) {
        hidden = false;
        return -1;
    }
    if (cells[kPlayCell] == kPlay || cells[kPlayCell] == kSlow) cells[kPlayCell] = slowMotion ? kSlow : kPlay;
    auto sound = [this](i32 s) {
        if (hooks.sound) hooks.sound(s);
    };
    auto command = [this](i32 c) {
        if (hooks.command) hooks.command(c);
    };
    if (event & kEventUp) {
        if (row > 0) {
            --row;
            sound(kSampleMove);
        }
    } else if (event & kEventDown) {
        if (row < kRows - 1 && Cell(column, row + 1) != kSaveGrey) {
            ++row;
            sound(kSampleMove);
        }
    } else if (event & kEventLeft) {
        i32 c = column - 1;
        if (c >= 0 && Cell(c, row) == kSaveGrey) --c;
        if (c >= 0) {
            column = c;
            sound(kSampleMove);
        }
    } else if (event & kEventRight) {
        i32 c = column + 1;
        // One extra step is enough because only the save cell can be grey: right from column 2
        // then goes past column 3 to kCamera in column 4.
        if (c < kColumns && Cell(c, row) == kSaveGrey) ++c;
        if (c < kColumns) {
            column = c;
            sound(kSampleMove);
        }
    }
    const i32 button = Selected();
    // Back steps a choice the opposite way to confirm and does nothing on other cells. With both
    // bits set, back wins.
    if (event & kEventBack) {
        if (button != kRider && button != kCamera && button != kFilter) return -1;
        if (button == kRider && hooks.stepRider) hooks.stepRider(1);
        if (button == kCamera) StepCamera(-1);
        if (button == kFilter) StepFilter(-1);
        sound(kSamplePress);
        pressedColumn = column;
        pressedRow = row;
        highlight = g_brightTime.Get();
        return -1;
    }
    if (!(event & kEventConfirm)) return -1;
    highlight = g_brightTime.Get();
    pressedColumn = column;
    pressedRow = row;
    if (button == kStop && afterRace) {
        sound(kSampleStop);
    } else if (button != kSave && button != kSaveGrey) {
        sound(kSamplePress);
    }
    switch (button) {
    case kRider:
        if (hooks.stepRider) hooks.stepRider(-1);
        break;
    case kCamera: StepCamera(1); break;
    case kFilter: StepFilter(1); break;
    case kStart: command(Replay::kFirst); break;
    case kRewind: command(Replay::kPrevious); break;
    case kForward: command(Replay::kNext); break;
    case kEnd: command(Replay::kLast); break;
    case kPause: command(Replay::playbackState == 0 ? Replay::kSingleStep : Replay::kPause); break;
    case kPlay: command(Replay::kPlay); break;
    case kSlow: command(Replay::kSlow); break;
    case kStop: command(Replay::kEnd); break;
    case kHide: hidden = true; break;
    case kSave:
        command(Replay::kPause);
        if (hooks.askSave) hooks.askSave();
        cells[kSaveCell] = kSaveGrey;
        // The cursor may not stand on the cell that has just turned grey, so it goes to stop.
        column = 0;
        row = 1;
        break;
    default: break;
    }
    return -1;
}

}  // namespace ReplayUi
