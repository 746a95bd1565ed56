// The XEmbed tray icon: GtkStatusIcon, which reports left, right and double
// clicks apart (a status notifier host reports no double click). GTK marks it
// deprecated; it still works. The events of both kinds of icon end here.
// It is made only when it is first shown: an XEmbed tray docks a
// GtkStatusIcon as soon as it exists, even one hidden at once.
#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <string>

#include "log/log.hpp"
#include "shell/embedded_assets.hpp"
#include "shell/guarded.hpp"
#include "shell/shell.hpp"

namespace bren_vale::shell {

void handle_tray_event(Shell& shell, const TrayEvent& event) {
  switch (event.kind) {
    case TrayEventKind::MenuItem:
      if (event.id == "quit") quit_process(0);
      if (event.id == "show") show_main_window(shell);
      break;
    case TrayEventKind::LeftClick:
      show_main_window(shell);
      log::info(log::kApp, "system tray received a left click");
      break;
    case TrayEventKind::RightClick:
      break;
    case TrayEventKind::DoubleClick:
      log::info(log::kApp, "system tray received a double click");
      break;
  }
}

namespace {

Shell* shell_of(gpointer p) { return static_cast<Shell*>(p); }

void on_menu_item(GtkMenuItem* item, gpointer p) {
  guarded("on_menu_item", [&] {
    const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "brenvale-id"));
    handle_tray_event(*shell_of(p), {TrayEventKind::MenuItem, id ? id : ""});
  });
}

// A left click is reported at every release of the left button, a double
// click at the second press of one.
gboolean on_button_release(GtkStatusIcon*, GdkEventButton* e, gpointer p) {
  guarded("on_button_release", [&] {
    if (e->button == 1) handle_tray_event(*shell_of(p), {TrayEventKind::LeftClick, {}});
  });
  return TRUE;
}

gboolean on_button_press(GtkStatusIcon*, GdkEventButton* e, gpointer p) {
  guarded("on_button_press", [&] {
    Shell& shell = *shell_of(p);
    if (e->button == 1 && e->type == GDK_2BUTTON_PRESS) {
      handle_tray_event(shell, {TrayEventKind::DoubleClick, {}});
    } else if (e->button == 3 && e->type == GDK_BUTTON_PRESS) {
      handle_tray_event(shell, {TrayEventKind::RightClick, {}});
      gtk_menu_popup_at_pointer(GTK_MENU(shell.tray_menu), reinterpret_cast<GdkEvent*>(e));
    }
  });
  return TRUE;
}

}  // namespace

GdkPixbuf* tray_picture() {
  return gdk_pixbuf_new_from_data(kIcon512, GDK_COLORSPACE_RGB, TRUE, 8, 512, 512, 512 * 4, nullptr, nullptr);
}

bool tray_is_shown(const Shell& shell) {
  return status_item_is_shown() || (shell.tray != nullptr && gtk_status_icon_is_embedded(shell.tray));
}

void show_tray_icon(Shell& shell, bool shown) {
  if (shell.tray == nullptr && shown) {
    GdkPixbuf* picture = tray_picture();
    if (picture == nullptr) return;
    shell.tray = gtk_status_icon_new_from_pixbuf(picture);
    g_object_unref(picture);
    if (shell.tray == nullptr) return;
    g_signal_connect(shell.tray, "button-press-event", G_CALLBACK(on_button_press), &shell);
    g_signal_connect(shell.tray, "button-release-event", G_CALLBACK(on_button_release), &shell);
  }
  if (shell.tray != nullptr) gtk_status_icon_set_visible(shell.tray, shown);
}

base::Result<void> create_tray(Shell& shell) {
  GtkWidget* menu = gtk_menu_new();
  for (const TrayMenuEntry& entry : shell.tray_menu_entries) {
    GtkWidget* item;
    if (entry.id.empty()) {
      item = gtk_separator_menu_item_new();
    } else {
      item = gtk_menu_item_new_with_label(std::string(entry.title).c_str());
      g_object_set_data_full(G_OBJECT(item), "brenvale-id", g_strdup(std::string(entry.id).c_str()), g_free);
      g_signal_connect(item, "activate", G_CALLBACK(on_menu_item), &shell);
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
  gtk_widget_show_all(menu);
  shell.tray_menu = menu;

  GdkPixbuf* picture = tray_picture();
  if (picture == nullptr) return std::unexpected(std::string("cannot create the tray icon"));
  g_object_unref(picture);
  return {};
}

}  // namespace bren_vale::shell
