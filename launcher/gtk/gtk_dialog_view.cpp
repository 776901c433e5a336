/*
 * Shows a DialogModel in GTK widgets and hands the user's actions back to it. Bind ties a widget
 * to a control id and connects the signal that fits its type; Run then opens the model and keeps a
 * main loop going until the dialog has ended. After an event reaches the model, AfterEvent copies
 * the model's whole state into the bound widgets, so one choice can change other controls.
 * refreshing_ keeps these updates from coming back as user input.
 */
#include "launcher/gtk/gtk_dialog_view.h"

namespace Launcher {

namespace {

// Captions are written for the dialog framework they came from: "&&" is a
// plain ampersand, and a single "&" marks the next letter as the shortcut.
std::string GtkCaption(const std::string& caption) {
    // "&Save && Quit" becomes "Save & Quit": the first mark is dropped, and the pair gives one
    // ampersand and skips its second half. A lone mark at the end is dropped too.
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') out += '&', ++i;
            continue;
        }
        out += caption[i];
    }
    return out;
}

}  // namespace

// Both signals keep a plain pointer to this view and are not disconnected here, so the view has to
// outlive their use.
GtkDialogView::GtkDialogView(DialogModel& model, GtkWindow* window) : model_(model), window_(window) {
    g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
    g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKey), this);
}

void GtkDialogView::Bind(int id, GtkWidget* widget) {
    // Each binding is allocated on its own because its address goes to the signal handlers; it
    // must not move when the vector grows.
    bindings_.push_back(std::make_unique<Binding>(Binding{this, id, widget, {}}));
    Binding* b = bindings_.back().get();
    if (GTK_IS_COMBO_BOX(widget)) {
        g_signal_connect(widget, "changed", G_CALLBACK(OnChanged), b);
    } else if (GTK_IS_TOGGLE_BUTTON(widget)) {
        // Toggle buttons, check boxes and radio buttons are GtkButtons as well, so this test has
        // to come before the plain button test.
        g_signal_connect(widget, "toggled", G_CALLBACK(OnToggled), b);
    } else if (GTK_IS_BUTTON(widget)) {
        g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), b);
    } else if (GTK_IS_RANGE(widget)) {
        g_signal_connect(widget, "value-changed", G_CALLBACK(OnValueChanged), b);
    }
}

int GtkDialogView::Run() {
    // Open fills in the model's state, so it comes before the first Refresh.
    model_.Open();
    Refresh();
    gtk_widget_show(GTK_WIDGET(window_));
    Refresh();  // showing the window shows every child; hidden controls stay hidden
    // A model that ends itself in Open never enters the loop, as no later event would be there to
    // quit it.
    if (!model_.Ended()) {
        loop_ = g_main_loop_new(nullptr, FALSE);
        g_main_loop_run(loop_);
        g_main_loop_unref(loop_);
        // A null loop_ tells AfterEvent that there is nothing to quit.
        loop_ = nullptr;
    }
    gtk_widget_hide(GTK_WIDGET(window_));
    return model_.Result();
}

void GtkDialogView::Refresh() {
    // GTK sends "changed", "toggled" and "value-changed" for changes made by code too. While this
    // flag is set the handlers return at once; without it a refresh would call the model and start
    // another refresh.
    refreshing_ = true;
    gtk_window_set_title(window_, model_.Title().c_str());
    for (auto& b : bindings_) {
        if (const ControlState* state = model_.Control(b->id)) RefreshControl(*b, *state);
    }
    refreshing_ = false;
}

void GtkDialogView::RefreshControl(Binding& b, const ControlState& state) {
    gtk_widget_set_sensitive(b.widget, state.enabled);
    gtk_widget_set_visible(b.widget, state.visible);
    if (GTK_IS_COMBO_BOX_TEXT(b.widget)) {
        GtkComboBoxText* combo = GTK_COMBO_BOX_TEXT(b.widget);
        // The list is refilled only when its entries differ from those last shown. Emptying it
        // loses the active entry, so the selection is compared and set afterwards; -1 leaves none
        // active.
        if (b.shownEntries != state.entries) {
            gtk_combo_box_text_remove_all(combo);
            for (const std::string& e : state.entries) gtk_combo_box_text_append_text(combo, e.c_str());
            b.shownEntries = state.entries;
        }
        if (gtk_combo_box_get_active(GTK_COMBO_BOX(combo)) != state.selection) {
            gtk_combo_box_set_active(GTK_COMBO_BOX(combo), state.selection);
        }
    } else if (GTK_IS_RANGE(b.widget)) {
        GtkRange* range = GTK_RANGE(b.widget);
        // The range is set once per binding, and before the value, because GTK holds a value
        // within the current range.
        if (!b.rangeSet) {
            gtk_range_set_range(range, state.minimum, state.maximum);
            gtk_range_set_increments(range, 1, 1);
            b.rangeSet = true;
        }
        if (int(gtk_range_get_value(range)) != state.value) gtk_range_set_value(range, state.value);
    } else if (GTK_IS_LABEL(b.widget)) {
        const std::string caption = GtkCaption(state.caption);
        if (caption != gtk_label_get_text(GTK_LABEL(b.widget))) gtk_label_set_text(GTK_LABEL(b.widget), caption.c_str());
    } else if (GTK_IS_BUTTON(b.widget)) {
        GtkButton* button = GTK_BUTTON(b.widget);
        const std::string caption = GtkCaption(state.caption);
        const char* shown = gtk_button_get_label(button);
        // The label is null for a button that has none yet. Setting it can replace the child
        // label, so the ellipsis below is applied afterwards.
        if (!shown || caption != shown) gtk_button_set_label(button, caption.c_str());
        if (GTK_IS_TOGGLE_BUTTON(b.widget)) {
            GtkToggleButton* toggle = GTK_TOGGLE_BUTTON(b.widget);
            // A radio button cannot be switched off directly: the one
            // switched on switches the others off.
            if (state.value != 0 && !gtk_toggle_button_get_active(toggle)) gtk_toggle_button_set_active(toggle, TRUE);
            if (state.value == 0 && gtk_toggle_button_get_active(toggle) && !GTK_IS_RADIO_BUTTON(b.widget)) {
                gtk_toggle_button_set_active(toggle, FALSE);
            }
        }
        // A caption longer than a button of fixed size (some translations)
        // is cut with an ellipsis rather than stretching the button over its
        // neighbours; other buttons grow to their captions.
        int fixedWidth = -1;
        // The width stays -1 for a button without a fixed size, which leaves its label uncut.
        gtk_widget_get_size_request(b.widget, &fixedWidth, nullptr);
        if (GtkWidget* label = gtk_bin_get_child(GTK_BIN(button)); label && GTK_IS_LABEL(label) && fixedWidth > 0) {
            gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
        }
    }
}

void GtkDialogView::AfterEvent() {
    Refresh();
    // Quitting makes g_main_loop_run return in Run, which then hides the window and reads the
    // result.
    if (model_.Ended() && loop_) g_main_loop_quit(loop_);
}

void GtkDialogView::OnClicked(GtkButton*, gpointer binding) {
    Binding* b = static_cast<Binding*>(binding);
    if (b->view->refreshing_ || b->view->model_.Ended()) return;
    b->view->model_.Command(b->id);
    b->view->AfterEvent();
}

void GtkDialogView::OnChanged(GtkComboBox* combo, gpointer binding) {
    Binding* b = static_cast<Binding*>(binding);
    if (b->view->refreshing_ || b->view->model_.Ended()) return;
    // The index is -1 when no entry is active, so the model must cope with that.
    b->view->model_.SelectionChange(b->id, gtk_combo_box_get_active(combo));
    b->view->AfterEvent();
}

void GtkDialogView::OnToggled(GtkToggleButton* button, gpointer binding) {
    Binding* b = static_cast<Binding*>(binding);
    if (b->view->refreshing_ || b->view->model_.Ended()) return;
    const ControlState* state = b->view->model_.Control(b->id);
    const bool active = gtk_toggle_button_get_active(button);
    // A radio button reports both the one switched on and the one switched
    // off; only the first is a choice.
    if (GTK_IS_RADIO_BUTTON(button) && !active) return;
    // The widget has already switched while the model still holds the old state; if they agree
    // there is nothing to report. Command carries only the id, so the model works out the new
    // state, and the refresh makes the widget match it.
    if (state && (state->value != 0) == active) return;
    b->view->model_.Command(b->id);
    b->view->AfterEvent();
}

void GtkDialogView::OnValueChanged(GtkRange* range, gpointer binding) {
    Binding* b = static_cast<Binding*>(binding);
    if (b->view->refreshing_ || b->view->model_.Ended()) return;
    // The cast cuts toward zero, so half is added away from zero to round: 2.6 becomes 3.1 and
    // then 3, -2.6 becomes -3.1 and then -3.
    const int value = int(gtk_range_get_value(range) + (gtk_range_get_value(range) < 0 ? -0.5 : 0.5));
    const ControlState* state = b->view->model_.Control(b->id);
    // Small movements that round to the same number do not reach the model.
    if (state && state->value == value) return;
    b->view->model_.SliderChange(b->id, value);
    b->view->AfterEvent();
}

gboolean GtkDialogView::OnDelete(GtkWidget*, GdkEvent*, gpointer view) {
    GtkDialogView* v = static_cast<GtkDialogView*>(view);
    // Closing the window goes through the model's Cancel, so a dialog that overrides it is still
    // asked.
    if (!v->model_.Ended()) v->model_.Cancel();
    v->AfterEvent();
    return TRUE;  // the window stays until Run is done with it
}

gboolean GtkDialogView::OnKey(GtkWidget*, GdkEventKey* event, gpointer view) {
    GtkDialogView* v = static_cast<GtkDialogView*>(view);
    // FALSE lets GTK handle the key as usual, so typing and moving between widgets keep working.
    if (event->keyval != GDK_KEY_Escape || v->model_.Ended()) return FALSE;
    v->model_.Cancel();
    v->AfterEvent();
    return TRUE;
}

}  // namespace Launcher
