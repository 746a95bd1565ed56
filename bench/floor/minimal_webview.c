/* The floor for the desktop program's start-up: one GTK window with one
 * WebKitGTK view of the same size showing a small inline page. It lets
 * WebKitWebDriver attach the way the program does, so that both are measured
 * by the same script, and it answers the program's page-call message with the
 * least work WebKit allows: the engine's own floor for a round trip. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <webkit2/webkit2.h>

static const char kPage[] =
    "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>floor</title></head>"
    "<body><h1>A small page</h1><p>One heading and one paragraph.</p></body></html>";

/* The program's message entry, as the program injects it: the answer comes
 * back with the message and goes to the page function named by its id. */
static const char kInitScript[] =
    "window.__BRENVALE_IPC__ = function (m) {"
    " window.webkit.messageHandlers.brenvale.postMessage(JSON.stringify(m))"
    ".then(function (r) { window[\"_\" + r[0]](r[1]); }); };";

/* Answers every call with an empty string for its success function. */
static gboolean on_message(WebKitUserContentManager* manager, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer data) {
  (void)manager;
  (void)data;
  char* text = jsc_value_to_string(message);
  const char* key = strstr(text, "\"callback\":");
  double id = key != NULL ? (double)strtoull(key + strlen("\"callback\":"), NULL, 10) : 0;
  JSCValue* r = jsc_value_new_array(jsc_value_get_context(message), G_TYPE_DOUBLE, id, G_TYPE_STRING, "", G_TYPE_NONE);
  webkit_script_message_reply_return_value(reply, r);
  g_object_unref(r);
  g_free(text);
  return TRUE;
}

static GtkWidget* on_create_web_view(WebKitAutomationSession* session, gpointer view) {
  (void)session;
  return GTK_WIDGET(view);
}

static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session, gpointer view) {
  (void)context;
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), view);
}

static void on_view_close(WebKitWebView* view, gpointer data) {
  (void)view;
  (void)data;
  exit(0);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_set_automation_allowed(context, TRUE);
  gboolean automation = getenv("WEBKIT_INSPECTOR_SERVER") != NULL;
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserScript* init = webkit_user_script_new(kInitScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, NULL, NULL);
  webkit_user_content_manager_add_script(content, init);
  webkit_user_script_unref(init);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "brenvale", NULL);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, "is-controlled-by-automation", automation, NULL));
  g_signal_connect(content, "script-message-with-reply-received::brenvale", G_CALLBACK(on_message), NULL);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), view);
  g_signal_connect(view, "close", G_CALLBACK(on_view_close), NULL);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1300, 920);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
