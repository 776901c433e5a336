/*
 * Plays a parsed script against dialog models. RunDialog opens a model and hands it the script's
 * commands one by one through Run, which checks each against the control's present state before
 * passing it on. The position in the script and the failure flag belong to the front end and not
 * to a dialog, so a nested dialog carries on where the outer one stopped, and one bad command ends
 * them all.
 */
#include "launcher/headless_front_end.h"

#include "launcher/dialog_model.h"

namespace Launcher {

namespace {

const char* KindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::Button: return "button";
    case ControlKind::CheckBox: return "checkbox";
    case ControlKind::Radio: return "radio";
    case ControlKind::DropDown: return "dropdown";
    case ControlKind::Slider: return "slider";
    case ControlKind::Label: return "label";
    }
    // Reached only by a value outside the enumeration.
    return "control";
}

}  // namespace

// The streams are borrowed: they are not closed here and must stay open while the front end is in
// use.
HeadlessFrontEnd::HeadlessFrontEnd(std::vector<ScriptCommand> script, std::FILE* out, std::FILE* err)
    : script_(std::move(script)), out_(out), err_(err) {}

void HeadlessFrontEnd::ShowMessage(const std::string& text, const std::string& title) {
    std::fprintf(err_, "%s: %s\n", title.c_str(), text.c_str());
}

bool HeadlessFrontEnd::AskOkCancel(const std::string& text, const std::string& title) {
    const bool answer = nextAnswer_;
    // An answer serves one question only: after "answer cancel", the first question gets Cancel
    // and the next gets OK again.
    nextAnswer_ = true;
    std::fprintf(err_, "%s: %s [%s]\n", title.c_str(), text.c_str(), answer ? "OK" : "Cancel");
    return answer;
}

void HeadlessFrontEnd::BringToFront() {
    // The counter is atomic, so the request may come from a thread other than the one running the
    // dialogs.
    ++broughtToFront_;
    std::fprintf(err_, "launcher: another launcher asked for this one\n");
}

int HeadlessFrontEnd::RunDialog(DialogModel& model) {
    model.Open();
    // The lines after a command that opened another dialog belong to that
    // dialog until it ends.
    while (scriptOk_ && !model.Ended() && next_ < script_.size()) {
        // Advanced before the command runs, because the command may open another dialog whose
        // RunDialog reads on from next_. If command 4 opens one, that dialog starts at 5;
        // advancing later would make it repeat 4.
        const ScriptCommand& c = script_[next_++];
        if (!Run(model, c)) scriptOk_ = false;
    }
    // A failed script leaves every dialog as it is: nothing is saved.
    if (!scriptOk_) return kDialogRunning;
    // The script ran out with the dialog still open.
    if (!model.Ended()) model.Cancel();
    return model.Result();
}

// Returns false every time, so that Run can report and stop in one statement.
bool HeadlessFrontEnd::Fail(const ScriptCommand& c, const std::string& why) {
    std::fprintf(err_, "launcher: script line %d: %s\n", c.line, why.c_str());
    return false;
}

bool HeadlessFrontEnd::Run(DialogModel& model, const ScriptCommand& c) {
    if (model.Ended()) return Fail(c, "the dialog has already ended");
    const ControlState* control = nullptr;
    // Only these four kinds name a control. For the others the pointer stays null, and their cases
    // below do not touch it.
    if (c.kind == ScriptCommand::Kind::Click || c.kind == ScriptCommand::Kind::Select ||
        c.kind == ScriptCommand::Kind::Choose || c.kind == ScriptCommand::Kind::Slide) {
        control = model.Control(c.control);
        if (!control) return Fail(c, "the dialog has no control " + std::to_string(c.control));
        // Holds the script to what a user could do: a hidden or greyed control takes no input.
        if (!control->visible || !control->enabled) {
            return Fail(c, "control " + std::to_string(c.control) + " is hidden or disabled");
        }
    }
    switch (c.kind) {
    case ScriptCommand::Kind::Click:
        if (control->kind != ControlKind::Button && control->kind != ControlKind::CheckBox &&
            control->kind != ControlKind::Radio) {
            return Fail(c, "control " + std::to_string(c.control) + " is not a button");
        }
        // This may run a whole nested dialog before it returns, so the control's state is not used
        // after it.
        model.Command(c.control);
        break;
    case ScriptCommand::Kind::Choose: {
        if (control->kind != ControlKind::DropDown) {
            return Fail(c, "control " + std::to_string(c.control) + " is not a drop-down list");
        }
        // An exact match wins over a prefix: with entries "High detail" and "High", the text
        // "High" picks entry 1, while "Hi" finds no exact match and picks entry 0, the first that
        // starts with it.
        int entry = -1;
        for (std::size_t i = 0; i < control->entries.size() && entry < 0; ++i) {
            if (control->entries[i] == c.text) entry = int(i);
        }
        for (std::size_t i = 0; i < control->entries.size() && entry < 0; ++i) {
            if (control->entries[i].starts_with(c.text)) entry = int(i);
        }
        if (entry < 0) return Fail(c, "control " + std::to_string(c.control) + " has no entry \"" + c.text + "\"");
        model.SelectionChange(c.control, entry);
        break;
    }
    case ScriptCommand::Kind::Slide:
        if (control->kind != ControlKind::Slider) {
            return Fail(c, "control " + std::to_string(c.control) + " is not a slider");
        }
        // Both ends are allowed: on a slider from 0 to 10, 10 is accepted and 11 is refused.
        if (c.index < control->minimum || c.index > control->maximum) {
            return Fail(c, "slider " + std::to_string(c.control) + " goes from " + std::to_string(control->minimum) +
                               " to " + std::to_string(control->maximum));
        }
        model.SliderChange(c.control, c.index);
        break;
    // Only stored here, so it has to stand before the command that raises the question. Of two
    // answers in a row the later one counts.
    case ScriptCommand::Kind::Answer: nextAnswer_ = c.index != 0; break;
    case ScriptCommand::Kind::Select:
        if (control->kind != ControlKind::DropDown) {
            return Fail(c, "control " + std::to_string(c.control) + " is not a drop-down list");
        }
        // Entries count from 0, so an empty list refuses every index.
        if (c.index < 0 || c.index >= int(control->entries.size())) {
            return Fail(c, "control " + std::to_string(c.control) + " has no entry " + std::to_string(c.index));
        }
        model.SelectionChange(c.control, c.index);
        break;
    case ScriptCommand::Kind::Ok: model.Ok(); break;
    case ScriptCommand::Kind::Cancel: model.Cancel(); break;
    case ScriptCommand::Kind::Show: Show(model); break;
    }
    return true;
}

// Prints one line per control, hidden and disabled ones included, with a value or a selection only
// for the kinds that have one.
void HeadlessFrontEnd::Show(const DialogModel& model) const {
    std::fprintf(out_, "dialog %d \"%s\"\n", model.Resource(), model.Title().c_str());
    for (const auto& [id, c] : model.Controls()) {
        std::fprintf(out_, "%d %s \"%s\"", id, KindName(c.kind), c.caption.c_str());
        if (c.kind == ControlKind::CheckBox || c.kind == ControlKind::Radio || c.kind == ControlKind::Slider) {
            std::fprintf(out_, " value=%d", c.value);
        }
        if (c.kind == ControlKind::DropDown) {
            std::fprintf(out_, " selection=%d entries=", c.selection);
            for (std::size_t i = 0; i < c.entries.size(); ++i) {
                // The bar goes before every entry but the first, as in "A|B"; an empty list prints
                // nothing after the equals sign.
                std::fprintf(out_, "%s%s", i ? "|" : "", c.entries[i].c_str());
            }
        }
        if (!c.enabled) std::fprintf(out_, " disabled");
        if (!c.visible) std::fprintf(out_, " hidden");
        std::fprintf(out_, "\n");
    }
}

}  // namespace Launcher
