/* A stand-in for a panel's org.kde.StatusNotifierWatcher on the session bus:
   prints "ready" once it owns the name, then "registered SERVICE SENDER" for
   each item that registers and "asked PROPERTY" for each property read.
   With --no-host it reports no host.
   usage: sni_watcher [--no-host] */
#include <gio/gio.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Declares a single interface, which `on_bus` reaches as `node->interfaces[0]`. */
static const char introspection[] =
    "<node><interface name='org.kde.StatusNotifierWatcher'>"
    "<method name='RegisterStatusNotifierItem'><arg name='service' type='s' direction='in'/></method>"
    "<method name='RegisterStatusNotifierHost'><arg name='service' type='s' direction='in'/></method>"
    "<property name='RegisteredStatusNotifierItems' type='as' access='read'/>"
    "<property name='IsStatusNotifierHostRegistered' type='b' access='read'/>"
    "<property name='ProtocolVersion' type='i' access='read'/>"
    "<signal name='StatusNotifierItemRegistered'><arg type='s'/></signal>"
    "</interface></node>";

/* Answer for IsStatusNotifierHostRegistered; only `--no-host` clears it. */
static gboolean host = TRUE;
/* Heap copies of each registered service in arrival order, with repeats kept. It is created in
   `main` before the name is requested, so the callbacks always find it. */
static GPtrArray* items;

/* Every call gets an empty reply; only RegisterStatusNotifierItem records, prints or signals
   anything, and a host registration is just acknowledged. */
static void on_call(GDBusConnection* bus, const gchar* sender, const gchar* path, const gchar* iface,
                    const gchar* method, GVariant* params, GDBusMethodInvocation* inv, gpointer data) {
  (void)path, (void)data;
  if (strcmp(method, "RegisterStatusNotifierItem") == 0) {
    const gchar* service;
    /* "&s" borrows the string from `params` without copying it, so it is duplicated before being
       kept. */
    g_variant_get(params, "(&s)", &service);
    g_ptr_array_add(items, g_strdup(service));
    printf("registered %s %s\n", service, sender);
    /* Flushed at once so a reader on a pipe sees each line as it happens, not when a block buffer
       fills. */
    fflush(stdout);
    /* A NULL destination broadcasts the signal to every listener. */
    g_dbus_connection_emit_signal(bus, NULL, "/StatusNotifierWatcher", iface, "StatusNotifierItemRegistered",
                                  g_variant_new("(s)", service), NULL);
  }
  g_dbus_method_invocation_return_value(inv, NULL);
}

static GVariant* on_get(GDBusConnection* bus, const gchar* sender, const gchar* path, const gchar* iface,
                        const gchar* name, GError** error, gpointer data) {
  (void)bus, (void)sender, (void)path, (void)iface, (void)error, (void)data;
  printf("asked %s\n", name);
  fflush(stdout);
  /* Every property read is printed first. Names other than these two fall through to the item
     list, which answers RegisteredStatusNotifierItems. */
  if (strcmp(name, "IsStatusNotifierHostRegistered") == 0) return g_variant_new_boolean(host);
  if (strcmp(name, "ProtocolVersion") == 0) return g_variant_new_int32(0);
  /* The length is passed, so the array needs no NULL terminator. */
  return g_variant_new_strv((const gchar* const*)items->pdata, items->len);
}

static void on_bus(GDBusConnection* bus, const gchar* name, gpointer data) {
  (void)name;
  /* No set handler: every property is read-only. The trailing padding is zeroed. */
  static const GDBusInterfaceVTable vtable = {on_call, on_get, NULL, {0}};
  GDBusNodeInfo* node = data;
  /* Runs once the connection exists and before the name is acquired, so the object is exported
     before "ready" is printed. */
  g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", node->interfaces[0], &vtable, NULL, NULL, NULL);
}

static void on_acquired(GDBusConnection* bus, const gchar* name, gpointer data) {
  (void)bus, (void)name, (void)data;
  printf("ready\n");
  fflush(stdout);
}

/* With DO_NOT_QUEUE the process does not wait behind another owner; losing or never getting the
   name ends it with status 1. */
static void on_lost(GDBusConnection* bus, const gchar* name, gpointer data) {
  (void)bus, (void)name, (void)data;
  fprintf(stderr, "sni_watcher: cannot own the watcher's name\n");
  exit(1);
}

int main(int argc, char** argv) {
  /* Only a single argument equal to "--no-host" changes anything; any other arguments are ignored. */
  if (argc == 2 && strcmp(argv[1], "--no-host") == 0) host = FALSE;
  items = g_ptr_array_new();
  /* The node info is never freed: it stays the user data for `on_bus`. */
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection, NULL);
  g_bus_own_name(G_BUS_TYPE_SESSION, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, on_bus,
                 on_acquired, on_lost, node, NULL);
  /* The loop is never quit, so the process ends only through `on_lost` or from outside. */
  g_main_loop_run(g_main_loop_new(NULL, FALSE));
  return 0;
}
