// The launcher on the desktop, through GTK 3: real modal dialogs and message
// boxes, the display's depth, and bringing the window forward when another
// launcher asks. SIGTERM and SIGINT close the launcher as a user closing its
// windows does, the top one first: a dialog is cancelled, the main dialog
// quits (which writes the settings only when something was set), and
// nothing opens after them.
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
};

}  // namespace Launcher
