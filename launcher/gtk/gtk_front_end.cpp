/*
 * Shows each dialog model in a GTK window of its own and keeps the windows on show as a stack in
 * shown_: pushed before a window's loop starts, popped once it returns. RunDialog picks the layout
 * by the model's resource number, builds and binds the widgets, then blocks in GtkDialogView::Run;
 * message boxes go through RunMessageBox in the same way. A signal sets closing_, which turns new
 * windows away, and queues an idle callback that sends a delete event to the top window; as that
 * window goes, the close of the next is queued. Init has to succeed first, since the rest needs
 * GTK started.
 */
#include "launcher/gtk/gtk_front_end.h"

#include <glib-unix.h>

#include <csignal>
#include <cstdio>

#include "launcher/gtk/gtk_dialog_view.h"
#include "launcher/gtk/launcher_art.h"
#include "launcher/gtk/main_dialog_layout.h"
#include "launcher/gtk/settings_forms.h"
#include "launcher/main_dialog.h"

namespace Launcher {

namespace {

// The caller owns the returned reference. Rows are taken as packed, without padding: an image 48
// pixels wide with 4 channels has 192 bytes a row.
GdkPixbuf* ArtPixbuf(const LauncherArtData::ArtImage& art) {
    // The pixels are compiled in and live as long as the program.
    return gdk_pixbuf_new_from_data(art.pixels, GDK_COLORSPACE_RGB, art.channels == 4, 8, art.width, art.height,
                                    art.width * art.channels, nullptr, nullptr);
}

// The size request is a minimum, so a widget whose caption needs more room grows past its place.
void Put(GtkFixed* fixed, GtkWidget* widget, const MainDialogLayout::Place& place) {
    gtk_widget_set_size_request(widget, place.width, place.height);
    gtk_fixed_put(fixed, widget, place.x, place.y);
}

void SetIcons(GtkWindow* window) {
    GList* icons = nullptr;
    // g_list_append returns the head of the list, which changes on the first append, so the result
    // is stored back each time.
    for (const LauncherArtData::ArtImage& art : LauncherArtData::kIcons) icons = g_list_append(icons, ArtPixbuf(art));
    gtk_window_set_icon_list(window, icons);
    // The window holds its own references to the icons, so both the list and the references made
    // here are released.
    g_list_free_full(icons, g_object_unref);
}

// The main dialog's widgets, placed as its layout says, bound to the model.
int RunMainDialog(DialogModel& model, GtkWindow* window) {
    namespace L = MainDialogLayout;
    SetIcons(window);
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    GtkFixed* fixed = GTK_FIXED(gtk_fixed_new());
    gtk_widget_set_size_request(GTK_WIDGET(fixed), L::kWidth, L::kHeight);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(fixed));

    GdkPixbuf* picture = ArtPixbuf(LauncherArtData::kPicture);
    Put(fixed, gtk_image_new_from_pixbuf(picture), L::kPicture);
    // The image widget keeps its own reference to the picture; this drops ours.
    g_object_unref(picture);

    GtkDialogView view(model, window);
    const struct {
        int id;
        L::Place place;
    } buttons[] = {
        {MainDialogId::kPlay, L::kPlay},
        {MainDialogId::kConfigureGame, L::kConfigureGame},
        {MainDialogId::kConfigureControllers, L::kConfigureControllers},
        {MainDialogId::kQuit, L::kQuit},
        {MainDialogId::kWebSite, L::kWebSite},
    };
    for (const auto& b : buttons) {
        // The empty caption is a placeholder: the view fills in the model's caption when it
        // refreshes.
        GtkWidget* button = gtk_button_new_with_label("");
        Put(fixed, button, b.place);
        view.Bind(b.id, button);
    }
    GtkWidget* languages = gtk_combo_box_text_new();
    Put(fixed, languages, L::kLanguage);
    view.Bind(MainDialogId::kLanguage, languages);
    // Has to come before Run: show_all makes every child visible and would undo the view's hiding
    // of controls that the model does not show.
    gtk_widget_show_all(GTK_WIDGET(fixed));
    return view.Run();
}

// Makes the widget that suits the control's kind in the model. An id the model does not know gets
// an empty label, so the form still has something to place. radioGroup carries the group from call
// to call and starts as null.
GtkWidget* FormWidget(const DialogModel& model, int id, GSList** radioGroup) {
    const ControlState* state = model.Control(id);
    if (!state) return gtk_label_new("");
    switch (state->kind) {
    case ControlKind::Button: return gtk_button_new_with_label("");
    case ControlKind::CheckBox: return gtk_check_button_new_with_label("");
    case ControlKind::Radio: {
        // A null group starts a new one. The list gets a new head as buttons join, so it is read
        // back from the button just made for the next radio to join.
        GtkWidget* radio = gtk_radio_button_new_with_label(*radioGroup, "");
        *radioGroup = gtk_radio_button_get_group(GTK_RADIO_BUTTON(radio));
        return radio;
    }
    case ControlKind::DropDown: return gtk_combo_box_text_new();
    case ControlKind::Slider: {
        // GTK needs the minimum below the maximum, so an empty range is widened by one: 0 to 0
        // becomes 0 to 1. This can matter because the widgets are made before Run opens the model.
        GtkWidget* scale = gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, state->minimum,
                                                    state->maximum > state->minimum ? state->maximum : state->minimum + 1, 1);
        gtk_scale_set_draw_value(GTK_SCALE(scale), FALSE);
        // Rounds a dragged position to a whole number, as the model's slider values are ints.
        gtk_range_set_round_digits(GTK_RANGE(scale), 0);
        gtk_widget_set_size_request(scale, 220, -1);
        return scale;
    }
    case ControlKind::Label: {
        GtkWidget* label = gtk_label_new("");
        gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
        return label;
    }
    }
    return gtk_label_new("");
}

// A settings dialog: its form's rows in a grid, its buttons under them.
int RunFormDialog(DialogModel& model, GtkWindow* window, const SettingsForms::Form& form) {
    gtk_window_set_resizable(window, FALSE);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    gtk_container_set_border_width(GTK_CONTAINER(box), 12);
    gtk_container_add(GTK_CONTAINER(window), box);
    GtkGrid* grid = GTK_GRID(gtk_grid_new());
    gtk_grid_set_row_spacing(grid, 6);
    gtk_grid_set_column_spacing(grid, 12);
    gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(grid), TRUE, TRUE, 0);

    GtkDialogView view(model, window);
    GSList* radioGroup = nullptr;
    // Makes and binds one widget. Radio buttons join the shared group in the order of these calls.
    auto bind = [&](int id) {
        GtkWidget* widget = FormWidget(model, id, &radioGroup);
        view.Bind(id, widget);
        return widget;
    };
    int row = 0;
    for (const SettingsForms::FormRow& r : form.rows) {
        // The three captions share one box in the second column, so they line up with the sliders
        // in the rows below and leave the caption column empty.
        if (r.sliderEnds) {
            GtkWidget* ends = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
            gtk_box_pack_start(GTK_BOX(ends), bind(r.label), FALSE, FALSE, 0);
            gtk_box_set_center_widget(GTK_BOX(ends), bind(r.control));
            gtk_box_pack_end(GTK_BOX(ends), bind(r.extra), FALSE, FALSE, 0);
            gtk_grid_attach(grid, ends, 1, row++, 1, 1);
            continue;
        }
        if (r.label) gtk_grid_attach(grid, bind(r.label), 0, row, 1, 1);
        // With a caption the control takes column 1 alone; without one it starts at column 0 and
        // spans two, so {0, id} is attached at column 0 with width 2.
        if (r.control) gtk_grid_attach(grid, bind(r.control), r.label ? 1 : 0, row, r.label ? 1 : 2, 1);
        if (r.extra) gtk_grid_attach(grid, bind(r.extra), 2, row, 1, 1);
        ++row;
    }
    // The dialog's own buttons in a row, then OK and Cancel at the right.
    GtkWidget* own = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    GtkWidget* closing = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    for (int id : form.buttons) gtk_box_pack_start(GTK_BOX(own), bind(id), FALSE, FALSE, 0);
    // pack_end fills from the right edge inwards, so Cancel, packed first, ends up rightmost with
    // OK to its left.
    for (int id : {kIdCancel, kIdOk}) {
        GtkWidget* button = bind(id);
        gtk_widget_set_size_request(button, 90, -1);
        gtk_box_pack_end(GTK_BOX(closing), button, FALSE, FALSE, 0);
    }
    gtk_box_pack_start(GTK_BOX(box), own, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), closing, FALSE, FALSE, 0);
    gtk_widget_show_all(box);
    return view.Run();
}

}  // namespace

// gtk_init_check reports failure instead of ending the program, and no signal source is added
// then. The sources keep this pointer, so the front end must outlive the main loops that run them.
bool GtkFrontEnd::Init(int* argc, char*** argv) {
    if (!gtk_init_check(argc, argv)) return false;
    // The main loop takes the two signals over (the controller survey's own
    // handlers then leave them alone), whichever dialog runs it.
    g_unix_signal_add(SIGTERM, CloseOnSignal, this);
    g_unix_signal_add(SIGINT, CloseOnSignal, this);
    return true;
}

bool GtkFrontEnd::Closing() {
    std::lock_guard<std::mutex> g(lock_);
    return closing_;
}

// Runs as a main loop callback and not inside the signal handler itself, which is why it may take
// a mutex. Returning G_SOURCE_CONTINUE keeps the source for a later signal.
gboolean GtkFrontEnd::CloseOnSignal(gpointer self) {
    GtkFrontEnd* front = static_cast<GtkFrontEnd*>(self);
    {
        std::lock_guard<std::mutex> g(front->lock_);
        front->closing_ = true;
    }
    front->QueueClose();
    return G_SOURCE_CONTINUE;
}

// Keeps at most one close waiting: two signals in quick succession send one delete event, not two.
void GtkFrontEnd::QueueClose() {
    if (closeQueued_) return;
    closeQueued_ = true;
    g_idle_add(CloseTopWindow, this);
}

gboolean GtkFrontEnd::CloseTopWindow(gpointer self) {
    GtkFrontEnd* front = static_cast<GtkFrontEnd*>(self);
    // Cleared before the early return below, or the QueueClose in RunDialog after the flush would
    // find it still set and do nothing.
    front->closeQueued_ = false;
    // Reached while a closed dialog's window is let go, inside the command
    // of the dialog that opened it: RunDialog queues the close again after.
    if (front->flushing_) return G_SOURCE_REMOVE;
    GtkWindow* window = front->TopWindow();
    GtkWidget* top = window ? GTK_WIDGET(window) : nullptr;
    // As the window's close box: its delete event. It goes to the window
    // straight, since the main loop would hold it back from a window under
    // a modal one (its grab), and only the top window is closed: each one
    // under it is closed once the one over it has gone (RunDialog,
    // RunMessageBox).
    if (top && gtk_widget_get_realized(top)) {
        GdkEvent* event = gdk_event_new(GDK_DELETE);
        // gdk_event_free releases the event's window, so the event needs a reference of its own.
        event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(top)));
        event->any.send_event = TRUE;
        gtk_widget_event(top, event);
        gdk_event_free(event);
    }
    return G_SOURCE_REMOVE;
}

// Takes over the box and destroys it on both paths, so callers must not use it afterwards. The -1
// differs from GTK_RESPONSE_OK, so AskOkCancel reads a refused box as a cancel.
int GtkFrontEnd::RunMessageBox(GtkWidget* box) {
    if (Closing()) {
        gtk_widget_destroy(box);
        return -1;
    }
    {
        std::lock_guard<std::mutex> g(lock_);
        shown_.push_back(GTK_WINDOW(box));
    }
    // Blocks in a nested main loop. The lock must not be held here, since callbacks run by that
    // loop take it and std::mutex cannot be locked twice by one thread.
    const int answer = gtk_dialog_run(GTK_DIALOG(box));
    {
        std::lock_guard<std::mutex> g(lock_);
        shown_.pop_back();
    }
    gtk_widget_destroy(box);
    if (Closing()) QueueClose();  // the window under the box is next
    return answer;
}

// Gives 0 when there is no default screen or system visual.
int GtkFrontEnd::ColourBits() {
    GdkScreen* screen = gdk_screen_get_default();
    GdkVisual* visual = screen ? gdk_screen_get_system_visual(screen) : nullptr;
    return visual ? gdk_visual_get_depth(visual) : 0;
}

// Takes the lock itself, so it must not be called with lock_ held.
GtkWindow* GtkFrontEnd::TopWindow() {
    std::lock_guard<std::mutex> g(lock_);
    return shown_.empty() ? nullptr : shown_.back();
}

void GtkFrontEnd::ShowMessage(const std::string& text, const std::string& title) {
    // The text goes through "%s" so that a percent sign in it is shown as it is. The parent is
    // null when no window is on show.
    GtkWidget* box = gtk_message_dialog_new(TopWindow(), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                            GTK_MESSAGE_OTHER, GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(box), title.c_str());
    RunMessageBox(box);
}

bool GtkFrontEnd::AskOkCancel(const std::string& text, const std::string& title) {
    GtkWidget* box = gtk_message_dialog_new(TopWindow(), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                            GTK_MESSAGE_WARNING, GTK_BUTTONS_OK_CANCEL, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(box), title.c_str());
    // Any response other than OK, such as closing the box, counts as a refusal.
    return RunMessageBox(box) == GTK_RESPONSE_OK;
}

int GtkFrontEnd::RunDialog(DialogModel& model) {
    // Turned away before the model is opened, so the caller sees a plain cancel.
    if (Closing()) return kDialogCancel;
    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    // A dialog over another one keeps it from being used meanwhile.
    if (GtkWindow* parent = TopWindow()) {
        // The parent is looked up before this window is pushed; afterwards TopWindow would return
        // the new window itself.
        gtk_window_set_transient_for(window, parent);
        gtk_window_set_modal(window, TRUE);
        gtk_window_set_position(window, GTK_WIN_POS_CENTER_ON_PARENT);
    }
    {
        std::lock_guard<std::mutex> g(lock_);
        shown_.push_back(window);
    }
    int result = kDialogCancel;
    if (model.Resource() == MainDialogId::kResource) {
        result = RunMainDialog(model, window);
    } else if (const SettingsForms::Form* form = SettingsForms::FormOf(model.Resource())) {
        result = RunFormDialog(model, window, *form);
    } else {
        // Without a layout the model is never run and the result stays kDialogCancel.
        std::fprintf(stderr, "launcher: no layout for dialog %d\n", model.Resource());
    }
    {
        std::lock_guard<std::mutex> g(lock_);
        // Popped before the window is destroyed, so that callbacks run by the flush below cannot
        // reach a dead window through shown_. Nested dialogs have popped their own entries by now,
        // so the last entry is this one.
        shown_.pop_back();
    }
    gtk_widget_destroy(GTK_WIDGET(window));
    // Let the window go from the screen before the launcher goes on.
    flushing_ = true;
    while (gtk_events_pending()) gtk_main_iteration();
    flushing_ = false;
    if (Closing()) QueueClose();  // the window under this one is next
    return result;
}

// May be called off the main thread: g_idle_add is thread-safe, and the GTK call is then made by
// the main loop.
void GtkFrontEnd::BringToFront() { g_idle_add(PresentShownWindow, this); }

gboolean GtkFrontEnd::PresentShownWindow(gpointer self) {
    GtkFrontEnd* front = static_cast<GtkFrontEnd*>(self);
    std::lock_guard<std::mutex> g(front->lock_);
    // The stack is looked at when the callback runs, not when it was queued, as the windows may
    // have changed in between.
    if (!front->shown_.empty()) gtk_window_present(front->shown_.back());
    return G_SOURCE_REMOVE;
}

}  // namespace Launcher
