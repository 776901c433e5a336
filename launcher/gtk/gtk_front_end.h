// The launcher on the desktop, through GTK 3: real modal dialogs and message
// boxes, the display's depth, and bringing the window forward when another
// launcher asks. SIGTERM and SIGINT close the launcher as a user closing its
// windows does, the top one first and each one under it as soon as the one
// over it has gone: a dialog is cancelled, the main dialog quits (which
// writes the settings only when something was set), and nothing opens after
// them.
#pragma once

#include <gtk/gtk.h>

#include <mutex>
#include <vector>

#include "launcher/machine.h"

namespace Launcher {

class GtkFrontEnd : public FrontEnd {
public:
    // False when there is no display to show the launcher on. Takes over
    // SIGTERM and SIGINT.
    bool Init(int* argc, char*** argv);

    int ColourBits() override;
    void ShowMessage(const std::string& text, const std::string& title) override;
    bool AskOkCancel(const std::string& text, const std::string& title) override;
    int RunDialog(DialogModel& model) override;
    void BringToFront() override;

private:
    static gboolean PresentShownWindow(gpointer self);
    static gboolean CloseOnSignal(gpointer self);
    static gboolean CloseTopWindow(gpointer self);
    // Closes the top window from the main loop once it next waits, so that
    // the window's loop, and not a command of the window under it, takes
    // the close.
    void QueueClose();
    // A message box on show, run to its answer (-1 when the launcher is
    // closing).
    int RunMessageBox(GtkWidget* box);
    bool Closing();

    // The top window on show: message boxes belong to it, and the
    // watcher's request brings it forward.
    GtkWindow* TopWindow();

    // The windows on show, the main dialog first, a message box last; the
    // watcher's request reaches them on the main thread, and the lock guards
    // the hand-over.
    std::mutex lock_;
    std::vector<GtkWindow*> shown_;
    // Set by SIGTERM or SIGINT: the windows close and no other opens.
    bool closing_ = false;
    // Main thread only: a close waits in the main loop; a closed dialog's
    // window is being let go from the screen (the main loop runs inside the
    // command of the window under it, which must not be closed from there).
    bool closeQueued_ = false;
    bool flushing_ = false;
};

}  // namespace Launcher
