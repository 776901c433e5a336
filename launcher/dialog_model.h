// What a dialog holds and does, without a toolkit: each control's state by
// its control id, the dialog's title, and its commands. A front end shows the
// state, forwards the user's actions as commands, and reads the state again
// after each one.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Launcher {

enum class ControlKind { Button, CheckBox, Radio, DropDown, Slider, Label };

struct ControlState {
    ControlKind kind = ControlKind::Button;
    std::string caption;
    int value = 0;  // a check box's or radio button's state, a slider's position
    int minimum = 0;  // a slider's range
    int maximum = 0;
    bool enabled = true;
    bool visible = true;
    std::vector<std::string> entries;  // a drop-down list's entries
    int selection = -1;                // -1: no visible selection
};

// Results a dialog ends with.
constexpr int kDialogRunning = 0;
constexpr int kDialogOk = 1;
constexpr int kDialogCancel = 2;

// The OK and Cancel buttons of the settings dialogs.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

class DialogModel {
public:
    explicit DialogModel(int resource) : resource_(resource) {}
    virtual ~DialogModel() = default;
    DialogModel(const DialogModel&) = delete;
    DialogModel& operator=(const DialogModel&) = delete;

    // The dialog resource number: which dialog this is.
    int Resource() const { return resource_; }
    const std::string& Title() const { return title_; }
    // Every control in id order.
    const std::map<int, ControlState>& Controls() const { return controls_; }
    // Null for an id the dialog does not have.
    const ControlState* Control(int id) const;

    // Runs once as the dialog is shown.
    virtual void Open() {}
    // A button (or check box, or radio button) was pressed.
    virtual void Command(int id) { (void)id; }
    // A slider was moved to value (within its range).
    virtual void SliderChange(int id, int value) { (void)id, (void)value; }
    // A drop-down list's selection changed to index.
    virtual void SelectionChange(int id, int index) { (void)id, (void)index; }
    // OK (Enter) and Cancel (Escape, the window's close box).
    virtual void Ok() { End(kDialogOk); }
    virtual void Cancel() { End(kDialogCancel); }

    bool Ended() const { return result_ != kDialogRunning; }
    int Result() const { return result_; }

protected:
    ControlState& Add(int id, ControlKind kind);
    // The control's state; the id must be one the dialog added.
    ControlState& At(int id);
    void SetTitle(std::string title) { title_ = std::move(title); }
    void End(int result) { result_ = result; }
    // Adds the OK and Cancel buttons; PressedOkOrCancel runs them.
    void AddOkCancel();
    bool PressedOkOrCancel(int id);

private:
    int resource_;
    std::string title_;
    std::map<int, ControlState> controls_;
    int result_ = kDialogRunning;
};

}  // namespace Launcher
