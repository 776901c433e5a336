#include "launcher/gtk/gtk_front_end.h"

#include <cstdio>

#include "launcher/gtk/gtk_dialog_view.h"
#include "launcher/gtk/launcher_art.h"
#include "launcher/gtk/main_dialog_layout.h"
#include "launcher/main_dialog.h"

namespace Launcher {

namespace {

GdkPixbuf* ArtPixbuf(const LauncherArtData::ArtImage& art) {
    // The pixels are compiled in and live as long as the program.
    return gdk_pixbuf_new_from_data(art.pixels, GDK_COLORSPACE_RGB, art.channels == 4, 8, art.width, art.height,
                                    art.width * art.channels, nullptr, nullptr);
}

void Put(GtkFixed* fixed, GtkWidget* widget, const MainDialogLayout::Place& place) {
    gtk_widget_set_size_request(widget, place.width, place.height);
    gtk_fixed_put(fixed, widget, place.x, place.y);
}

void SetIcons(GtkWindow* window) {
    GList* icons = nullptr;
    for (const LauncherArtData::ArtImage& art : LauncherArtData::kIcons) icons = g_list_append(icons, ArtPixbuf(art));
    gtk_window_set_icon_list(window, icons);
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
        GtkWidget* button = gtk_button_new_with_label("");
        Put(fixed, button, b.place);
        view.Bind(b.id, button);
    }
    GtkWidget* languages = gtk_combo_box_text_new();
    Put(fixed, languages, L::kLanguage);
    view.Bind(MainDialogId::kLanguage, languages);
    gtk_widget_show_all(GTK_WIDGET(fixed));
    return view.Run();
}

}  // namespace

bool GtkFrontEnd::Init(int* argc, char*** argv) { return gtk_init_check(argc, argv); }

int GtkFrontEnd::ColourBits() {
    GdkScreen* screen = gdk_screen_get_default();
    GdkVisual* visual = screen ? gdk_screen_get_system_visual(screen) : nullptr;
    return visual ? gdk_visual_get_depth(visual) : 0;
}

void GtkFrontEnd::ShowMessage(const std::string& text, const std::string& title) {
    GtkWindow* parent = nullptr;
    {
        std::lock_guard<std::mutex> g(lock_);
        parent = shown_;
    }
    GtkWidget* box = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                            GTK_MESSAGE_OTHER, GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(box), title.c_str());
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

int GtkFrontEnd::RunDialog(DialogModel& model) {
    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    {
        std::lock_guard<std::mutex> g(lock_);
        shown_ = window;
    }
    int result = kDialogCancel;
    if (model.Resource() == MainDialogId::kResource) {
        result = RunMainDialog(model, window);
    } else {
        std::fprintf(stderr, "launcher: no layout for dialog %d\n", model.Resource());
    }
    {
        std::lock_guard<std::mutex> g(lock_);
        shown_ = nullptr;
    }
    gtk_widget_destroy(GTK_WIDGET(window));
    // Let the window go from the screen before the launcher goes on.
    while (gtk_events_pending()) gtk_main_iteration();
    return result;
}

void GtkFrontEnd::BringToFront() { g_idle_add(PresentShownWindow, this); }

gboolean GtkFrontEnd::PresentShownWindow(gpointer self) {
    GtkFrontEnd* front = static_cast<GtkFrontEnd*>(self);
    std::lock_guard<std::mutex> g(front->lock_);
    if (front->shown_) gtk_window_present(front->shown_);
    return G_SOURCE_REMOVE;
}

}  // namespace Launcher
