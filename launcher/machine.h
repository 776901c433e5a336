// What the launcher asks of the machine and the desktop, as small interfaces
// so that tests put fakes in their place: the display, message boxes,
// running a dialog, and starting programs.
#pragma once

#include <string>

namespace Launcher {

class DialogModel;

class Display {
public:
    virtual ~Display() = default;
    // Bits per pixel of the desktop (planes times bits per plane).
    virtual int ColourBits() = 0;
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows the text with an OK button and returns when it is closed.
    virtual void ShowMessage(const std::string& text, const std::string& title) = 0;
    // Shows the text with OK and Cancel; true for OK.
    virtual bool AskOkCancel(const std::string& text, const std::string& title) = 0;
};

class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    // Shows the dialog modally until its model ends; returns its result. A
    // dialog's command may run another dialog over it.
    virtual int RunDialog(DialogModel& model) = 0;
    // Brings the launcher's window to the front. Called from the
    // single-instance watcher's thread.
    virtual void BringToFront() = 0;
};

// A front end: the desktop the launcher shows itself on.
class FrontEnd : public Display, public MessageBoxes, public DialogRunner {};

class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    // Starts the program with no arguments and does not wait; false when it
    // could not be run.
    virtual bool Start(const std::string& path) = 0;
    virtual void OpenWebAddress(const std::string& address) = 0;
};

// The real one, through the platform layer.
class SystemProcessStarter : public ProcessStarter {
public:
    bool Start(const std::string& path) override;
    void OpenWebAddress(const std::string& address) override;
};

}  // namespace Launcher
