// The tray as today's panels show it: a StatusNotifierItem on the session bus
// with its menu over com.canonical.dbusmenu. It registers with the panel's
// watcher whenever one appears. The XEmbed icon is shown only once it is known
// that no panel shows the item (no bus, no watcher, a refused registration, a
// watcher without a host, or no answer within a second), and hidden while one
// does, so that no panel shows the icon twice, not even for a moment at
// start-up. Nothing here ever makes start-up wait for the bus.
#include <gio/gio.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "base/product.hpp"
#include "shell/dbus_menu.hpp"
#include "shell/guarded.hpp"
#include "shell/shell.hpp"

namespace bren_vale::shell {

namespace {

constexpr char kWatcherName[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";
constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";
constexpr char kItemPath[] = "/StatusNotifierItem";
constexpr char kMenuInterface[] = "com.canonical.dbusmenu";
constexpr char kMenuPath[] = "/MenuBar";
// What a request that failed inside the program gets.
constexpr char kFailedError[] = "com.qorv.brenvale.Error.Failed";
constexpr char kFailedText[] = "the request failed";
// How long a watcher may take to answer before the XEmbed icon is shown.
constexpr guint kAnswerWaitMs = 1000;
// How long the last answers may take to leave when the process ends.
constexpr guint kFlushWaitMs = 200;

constexpr char kIntrospection[] = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate">
      <arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/>
    </method>
    <method name="Scroll">
      <arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/>
    </method>
  </interface>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg name="parentId" type="i" direction="in"/><arg name="recursionDepth" type="i" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="revision" type="u" direction="out"/><arg name="layout" type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg name="ids" type="ai" direction="in"/><arg name="propertyNames" type="as" direction="in"/>
      <arg name="properties" type="a(ia{sv})" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg name="id" type="i" direction="in"/><arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="Event">
      <arg name="id" type="i" direction="in"/><arg name="eventId" type="s" direction="in"/>
      <arg name="data" type="v" direction="in"/><arg name="timestamp" type="u" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg name="events" type="a(isvu)" direction="in"/><arg name="idErrors" type="ai" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg name="id" type="i" direction="in"/><arg name="needUpdate" type="b" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="updatesNeeded" type="ai" direction="out"/><arg name="idErrors" type="ai" direction="out"/>
    </method>
    <signal name="LayoutUpdated"><arg name="revision" type="u"/><arg name="parent" type="i"/></signal>
  </interface>
</node>)xml";

// The one item of the process. A generation counts the watcher's comings and
// goings, so that the answer of a watcher that has gone is not believed.
struct Item {
  Shell* shell = nullptr;
  GDBusConnection* bus = nullptr;
  std::string name;
  bool name_owned = false;
  bool watcher_present = false;
  unsigned generation = 0;
  bool registered = false;
  bool host = false;
  // Whether the XEmbed icon has been shown or kept hidden on a known outcome.
  bool decided = false;
  VariantPtr pixmaps;
};

Item item;

bool current(gpointer generation) { return GPOINTER_TO_UINT(generation) == item.generation; }

// Called only on a known outcome: whether a panel shows the item now.
void update_icons() {
  item.decided = true;
  show_tray_icon(*item.shell, !status_item_is_shown());
}

gboolean on_no_answer(gpointer) {
  guarded("on_no_answer", [] {
    if (!item.decided) update_icons();
  });
  return G_SOURCE_REMOVE;
}

GVariant* no_pixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

// The 512 x 512 tray picture at the sizes panels use, as ARGB32 in network
// byte order. Built at the first request: only a panel pays for it.
GVariant* icon_pixmaps() {
  if (item.pixmaps) return item.pixmaps.get();
  GdkPixbuf* picture = tray_picture();
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("a(iiay)"));
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    GdkPixbuf* scaled = picture ? gdk_pixbuf_scale_simple(picture, size, size, GDK_INTERP_BILINEAR) : nullptr;
    if (scaled == nullptr) continue;
    const guint8* pixels = gdk_pixbuf_read_pixels(scaled);
    const int stride = gdk_pixbuf_get_rowstride(scaled);
    std::string argb(static_cast<std::size_t>(size) * size * 4, '\0');
    std::size_t o = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const guint8* p = pixels + y * stride + x * 4;
        argb[o++] = static_cast<char>(p[3]);
        argb[o++] = static_cast<char>(p[0]);
        argb[o++] = static_cast<char>(p[1]);
        argb[o++] = static_cast<char>(p[2]);
      }
    }
    g_object_unref(scaled);
    g_variant_builder_add(&b, "(ii@ay)", size, size,
                          g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1));
  }
  if (picture != nullptr) g_object_unref(picture);
  item.pixmaps.reset(g_variant_ref_sink(g_variant_builder_end(&b)));
  return item.pixmaps.get();
}

GVariant* item_property(std::string_view name) {
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  // Panels keep what the user chose for an item (hidden, where) by its Id,
  // so it is the same at every start.
  if (name == "Id") return g_variant_new_string(base::product::kIdentifier);
  if (name == "Title") return g_variant_new_string("");
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (name == "IconPixmap") return g_variant_ref(icon_pixmaps());
  if (name == "ToolTip") return g_variant_new("(s@a(iiay)ss)", "", no_pixmaps(), "", "");
  // What hosts read besides: no window to name, nothing but the pixmaps.
  if (name == "WindowId") return g_variant_new_int32(0);
  if (name == "IconName" || name == "IconThemePath" || name == "OverlayIconName" || name == "AttentionIconName" ||
      name == "AttentionMovieName") {
    return g_variant_new_string("");
  }
  if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return no_pixmaps();
  if (name == "Menu") return g_variant_new_object_path(kMenuPath);
  return nullptr;
}

GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar* interface, const gchar* name,
                          GError** error, gpointer) {
  return guarded("on_get_property",
      [&] {
        GVariant* value = std::string_view(interface) == kItemInterface ? item_property(name) : menu_property(name);
        if (value == nullptr) g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no such property");
        return value;
      },
      [&] {
        g_set_error_literal(error, G_DBUS_ERROR, G_DBUS_ERROR_FAILED, kFailedText);
        return static_cast<GVariant*>(nullptr);
      });
}

void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar* interface, const gchar* method,
                    GVariant* params, GDBusMethodInvocation* invocation, gpointer) {
  MenuAnswer a;
  std::optional<TrayEventKind> click;
  const bool answered = guarded("on_method_call",
      [&] {
        if (std::string_view(interface) == kItemInterface) {
          // Activate is the left click and ContextMenu the right one, whose
          // menu the panel shows itself; SecondaryActivate and Scroll do nothing.
          a.reply.reset(g_variant_ref_sink(g_variant_new_tuple(nullptr, 0)));
          if (std::string_view(method) == "Activate") click = TrayEventKind::LeftClick;
          if (std::string_view(method) == "ContextMenu") click = TrayEventKind::RightClick;
        } else {
          a = answer_menu_call(item.shell->tray_menu_entries, method, params);
        }
        return true;
      },
      [&] {
        g_dbus_method_invocation_return_dbus_error(invocation, kFailedError, kFailedText);
        return false;
      });
  if (!answered) return;
  if (a.reply) {
    g_dbus_method_invocation_return_value(invocation, a.reply.get());
  } else {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.InvalidArgs", a.error.c_str());
  }
  // The answer goes first: "退出" ends the process on the spot, after
  // quit_process has sent what the connection holds.
  guarded("on_method_call, its tray events", [&] {
    if (click) handle_tray_event(*item.shell, {*click, {}});
    for (std::string_view id : a.chosen) handle_tray_event(*item.shell, {TrayEventKind::MenuItem, std::string(id)});
  });
}

// A watcher that cannot say whether it has a host counts as having none.
void on_host_answer(GObject* source, GAsyncResult* result, gpointer generation) {
  guarded("on_host_answer", [&] {
      VariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr));
      if (!current(generation) || !item.registered) return;
      item.host = false;
      if (reply) {
        GVariant* raw;
        g_variant_get(reply.get(), "(v)", &raw);
        VariantPtr value(raw);
        item.host = g_variant_is_of_type(raw, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(raw);
      }
      update_icons();
  });
}

void ask_for_host() {
  g_dbus_connection_call(item.bus, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_host_answer, GUINT_TO_POINTER(item.generation));
}

void on_registered(GObject* source, GAsyncResult* result, gpointer generation) {
  guarded("on_registered", [&] {
      VariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr));
      if (!current(generation)) return;
      if (!reply) {
        update_icons();
        return;
      }
      item.registered = true;
      ask_for_host();
  });
}

void register_item() {
  if (!item.name_owned || !item.watcher_present) return;
  g_dbus_connection_call(item.bus, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                         g_variant_new("(s)", item.name.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                         on_registered, GUINT_TO_POINTER(item.generation));
}

// A watcher that comes or goes starts a new generation; either way the item
// counts as shown only once the new watcher has taken it and reports a host.
// Until a new watcher has answered, the XEmbed icon stays as it was.
void restart(bool watcher_present) {
  ++item.generation;
  item.watcher_present = watcher_present;
  item.registered = false;
  item.host = false;
  if (!watcher_present) update_icons();
  register_item();
}

void on_watcher_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer) {
  guarded("on_watcher_appeared", [&] {
      restart(true);
  });
}

void on_watcher_vanished(GDBusConnection*, const gchar*, gpointer) {
  guarded("on_watcher_vanished", [&] {
      restart(false);
  });
}

// A host that comes or goes on a watcher that has the item.
void on_watcher_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer) {
  guarded("on_watcher_signal", [&] {
      if (item.registered) ask_for_host();
  });
}

void on_name_acquired(GDBusConnection*, const gchar*, gpointer) {
  guarded("on_name_acquired", [&] {
      item.name_owned = true;
      register_item();
  });
}

void on_name_lost(GDBusConnection*, const gchar*, gpointer) {
  guarded("on_name_lost", [&] {
      ++item.generation;
      item.name_owned = false;
      item.registered = false;
      item.host = false;
      update_icons();
  });
}

void on_connected(GObject*, GAsyncResult* result, gpointer) {
  guarded("on_connected", [&] {
      GDBusConnection* bus = g_dbus_connection_new_for_address_finish(result, nullptr);
      if (bus == nullptr) {
        update_icons();
        return;
      }
      g_dbus_connection_set_exit_on_close(bus, FALSE);
      GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
      if (node == nullptr) {
        g_object_unref(bus);
        update_icons();
        return;
      }
      static const GDBusInterfaceVTable vtable = {on_method_call, on_get_property, nullptr, {}};
      const bool served =
          g_dbus_connection_register_object(bus, kItemPath, g_dbus_node_info_lookup_interface(node, kItemInterface),
                                            &vtable, nullptr, nullptr, nullptr) != 0 &&
          g_dbus_connection_register_object(bus, kMenuPath, g_dbus_node_info_lookup_interface(node, kMenuInterface),
                                            &vtable, nullptr, nullptr, nullptr) != 0;
      g_dbus_node_info_unref(node);
      if (!served) {
        g_object_unref(bus);
        update_icons();
        return;
      }
      item.bus = bus;
      g_dbus_connection_signal_subscribe(bus, kWatcherName, kWatcherName, nullptr, kWatcherPath, nullptr,
                                         G_DBUS_SIGNAL_FLAGS_NONE, on_watcher_signal, nullptr, nullptr);
      g_bus_own_name_on_connection(bus, item.name.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, on_name_acquired,
                                   on_name_lost, nullptr, nullptr);
      g_bus_watch_name_on_connection(bus, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE, on_watcher_appeared,
                                     on_watcher_vanished, nullptr, nullptr);
  });
}

void on_flushed(GObject* source, GAsyncResult* result, gpointer done) {
  g_dbus_connection_flush_finish(G_DBUS_CONNECTION(source), result, nullptr);
  *static_cast<bool*>(done) = true;
}

gboolean on_flush_timeout(gpointer done) {
  *static_cast<bool*>(done) = true;
  return G_SOURCE_REMOVE;
}

}  // namespace

// GDBus writes on a thread of its own: an answer just given may still be
// queued. The flush runs in a context of its own, so that nothing else of the
// program runs meanwhile.
void flush_status_notifier() {
  if (item.bus == nullptr) return;
  static bool done = false;
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  g_dbus_connection_flush(item.bus, nullptr, on_flushed, &done);
  GSource* timeout = g_timeout_source_new(kFlushWaitMs);
  g_source_set_callback(timeout, on_flush_timeout, &done, nullptr);
  g_source_attach(timeout, context);
  g_source_unref(timeout);
  while (!done) g_main_context_iteration(context, TRUE);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
}

bool status_item_is_shown() { return item.registered && item.host; }

void start_status_notifier(Shell& shell) {
  item.shell = &shell;
  // Only a bus named in the environment: GLib would otherwise launch one.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address == nullptr || *address == '\0') {
    update_icons();
    return;
  }
  g_timeout_add(kAnswerWaitMs, on_no_answer, nullptr);
  item.name = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
  g_dbus_connection_new_for_address(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, on_connected, nullptr);
}

}  // namespace bren_vale::shell
