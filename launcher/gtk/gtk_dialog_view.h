// Shows a dialog model in GTK widgets: each bound widget shows its
// control's state (caption, enabled, shown, entries, selection, value), and
// the user's actions go to the model as commands; after each one every
// widget is refreshed from the model, and the window closes once the model
// has ended.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "launcher/dialog_model.h"

namespace Launcher {

class GtkDialogView {
public:
    GtkDialogView(DialogModel& model, GtkWindow* window);
    GtkDialogView(const GtkDialogView&) = delete;
    GtkDialogView& operator=(const GtkDialogView&) = delete;

    // Binds a control id to its widget: a GtkButton, GtkCheckButton,
    // GtkRadioButton, GtkComboBoxText, GtkScale or GtkLabel.
    void Bind(int id, GtkWidget* widget);
    // Opens the model, shows the window and runs until the model ends;
    // returns its result. The window is hidden afterwards.
    int Run();

private:
    struct Binding {
        GtkDialogView* view;
        int id;
        GtkWidget* widget;
        std::vector<std::string> shownEntries;
        bool rangeSet = false;
    };

    void Refresh();
    void RefreshControl(Binding& b, const ControlState& state);
    void AfterEvent();
    static void OnClicked(GtkButton* button, gpointer binding);
    static void OnChanged(GtkComboBox* combo, gpointer binding);
    static void OnToggled(GtkToggleButton* button, gpointer binding);
    static void OnValueChanged(GtkRange* range, gpointer binding);
    static gboolean OnDelete(GtkWidget* widget, GdkEvent* event, gpointer view);
    static gboolean OnKey(GtkWidget* widget, GdkEventKey* event, gpointer view);

    DialogModel& model_;
    GtkWindow* window_;
    GMainLoop* loop_ = nullptr;
    bool refreshing_ = false;
    std::vector<std::unique_ptr<Binding>> bindings_;
};

}  // namespace Launcher
