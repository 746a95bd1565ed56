/* One large call of the tray menu, as any program on the session bus may make
   it, and how long a small property read sent right after it waits: the menu
   answers on the window's thread, so that wait is what a page call would wait.
   Prints "CALL_MS PROBE_MS REPLY_BYTES".
   usage: bench_tray_menu_client ADDRESS BUS_NAME SHAPE N
   SHAPE: group-ids-names (N ids of the menu's items, N names none of them
   asks for), group-ids (N ids, every name), layout-names (N names), events
   (N "hovered" events on the separator), about-group (N ids). */
#include <gio/gio.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static GVariant* ids(int n) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("ai"));
  for (int i = 0; i < n; ++i) g_variant_builder_add(&b, "i", i % 4);
  return g_variant_builder_end(&b);
}

static GVariant* names(int n) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("as"));
  char name[32];
  for (int i = 0; i < n; ++i) {
    snprintf(name, sizeof name, "name-%d", i);
    g_variant_builder_add(&b, "s", name);
  }
  return g_variant_builder_end(&b);
}

static GVariant* events(int n) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("a(isvu)"));
  for (int i = 0; i < n; ++i) g_variant_builder_add(&b, "(isvu)", 2, "hovered", g_variant_new_int32(0), 0u);
  return g_variant_builder_end(&b);
}

struct pending {
  GMainLoop* loop;
  int left;
  gint64 start, call_done, probe_done;
  gsize reply_bytes;
};

static void on_call(GObject* source, GAsyncResult* result, gpointer p) {
  struct pending* w = p;
  GError* error = NULL;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  w->call_done = g_get_monotonic_time();
  if (reply) {
    w->reply_bytes = g_variant_get_size(reply);
    g_variant_unref(reply);
  } else {
    fprintf(stderr, "call: %s\n", error->message);
    g_error_free(error);
  }
  if (--w->left == 0) g_main_loop_quit(w->loop);
}

static void on_probe(GObject* source, GAsyncResult* result, gpointer p) {
  struct pending* w = p;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, NULL);
  w->probe_done = g_get_monotonic_time();
  if (reply) g_variant_unref(reply);
  if (--w->left == 0) g_main_loop_quit(w->loop);
}

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: bench_tray_menu_client ADDRESS BUS_NAME SHAPE N\n");
    return 2;
  }
  const char* shape = argv[3];
  const int n = atoi(argv[4]);
  const char* method;
  GVariant* args;
  if (strcmp(shape, "group-ids-names") == 0) {
    method = "GetGroupProperties";
    args = g_variant_new("(@ai@as)", ids(n), names(n));
  } else if (strcmp(shape, "group-ids") == 0) {
    method = "GetGroupProperties";
    args = g_variant_new("(@ai@as)", ids(n), names(0));
  } else if (strcmp(shape, "layout-names") == 0) {
    method = "GetLayout";
    args = g_variant_new("(ii@as)", 0, -1, names(n));
  } else if (strcmp(shape, "events") == 0) {
    method = "EventGroup";
    args = g_variant_new("(@a(isvu))", events(n));
  } else if (strcmp(shape, "about-group") == 0) {
    method = "AboutToShowGroup";
    args = g_variant_new("(@ai)", ids(n));
  } else {
    fprintf(stderr, "bench_tray_menu_client: no shape %s\n", shape);
    return 2;
  }
  GError* error = NULL;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      argv[1], G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION, NULL,
      NULL, &error);
  if (bus == NULL) {
    fprintf(stderr, "bench_tray_menu_client: %s\n", error->message);
    return 1;
  }
  fprintf(stderr, "request: %zu bytes\n", g_variant_get_size(g_variant_ref_sink(args)));
  struct pending w = {g_main_loop_new(NULL, FALSE), 2, g_get_monotonic_time(), 0, 0, 0};
  g_dbus_connection_call(bus, argv[2], "/MenuBar", "com.canonical.dbusmenu", method, args, NULL,
                         G_DBUS_CALL_FLAGS_NONE, 600000, NULL, on_call, &w);
  g_dbus_connection_call(bus, argv[2], "/MenuBar", "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", "com.canonical.dbusmenu", "Version"), NULL, G_DBUS_CALL_FLAGS_NONE,
                         600000, NULL, on_probe, &w);
  g_main_loop_run(w.loop);
  printf("%.1f %.1f %zu\n", (w.call_done - w.start) / 1000.0, (w.probe_done - w.start) / 1000.0, w.reply_bytes);
  return 0;
}
