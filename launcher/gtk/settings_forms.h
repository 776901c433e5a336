// How the dialogs other than the main one are laid out: rows of a caption
// and a control (with a third column where a value is shown beside its
// control), then a row of the dialog's own buttons, then OK and Cancel.
// Each dialog's radio buttons form one group.
#pragma once

#include <vector>

namespace Launcher::SettingsForms {

struct FormRow {
    int label = 0;    // the caption in the first column, 0 for none
    int control = 0;  // the control in the second column (across both without a caption)
    int extra = 0;    // a label in the third column
    // The captions over a slider's two ends and its middle: label, control
    // and extra are the three labels' ids, shown over the second column.
    bool sliderEnds = false;
};

struct Form {
    int resource = 0;
    std::vector<FormRow> rows;
    std::vector<int> buttons;  // the dialog's own, left to right
};

// The form of a dialog resource; null for one without.
const Form* FormOf(int resource);

}  // namespace Launcher::SettingsForms
