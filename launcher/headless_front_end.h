// The launcher without a desktop: a script of dialog commands stands in for
// the user, message boxes go to the error output, and the display is taken
// to have true colour.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "launcher/headless_script.h"
#include "launcher/machine.h"

namespace Launcher {

class HeadlessFrontEnd : public FrontEnd {
public:
    // out receives what "show" prints; messages go to err.
    HeadlessFrontEnd(std::vector<ScriptCommand> script, std::FILE* out, std::FILE* err);

    int ColourBits() override { return 24; }
    void ShowMessage(const std::string& text, const std::string& title) override;
    // The script's answer (OK unless it said otherwise), shown on err.
    bool AskOkCancel(const std::string& text, const std::string& title) override;
    // Runs the script's next lines against the dialog until it ends; a
    // dialog still open at the end of the script is cancelled.
    int RunDialog(DialogModel& model) override;
    void BringToFront() override;

    // False when a command did not fit the dialog (its message went to err).
    bool ScriptOk() const { return scriptOk_; }
    int TimesBroughtToFront() const { return broughtToFront_; }

private:
    bool Run(DialogModel& model, const ScriptCommand& c);
    bool Fail(const ScriptCommand& c, const std::string& why);
    void Show(const DialogModel& model) const;

    std::vector<ScriptCommand> script_;
    std::size_t next_ = 0;  // the next line to run
    bool nextAnswer_ = true;
    std::FILE* out_;
    std::FILE* err_;
    bool scriptOk_ = true;
    std::atomic<int> broughtToFront_{0};
};

}  // namespace Launcher
