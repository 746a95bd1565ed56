// The window "main" and its web view: data folder, the two schemes, the
// injected message entry and WebKit automation.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/codec/percent.hpp"
#include "base/product.hpp"
#include "json/writer.hpp"
#include "platform/known_folders.hpp"
#include "platform/os_error.hpp"
#include "protocol/call_message.hpp"
#include "protocol/page_assets.hpp"
#include "shell/embedded_assets.hpp"
#include "shell/extension/page_channel.hpp"
#include "shell/guarded.hpp"
#include "shell/shell.hpp"

namespace bren_vale::shell {

namespace {

// Defines the global message entry before any script of the page runs. It
// posts the call object as JSON text, writing Map values as plain objects; a
// command's outcome comes back with the message, any other as a script. A
// long text goes in pieces, and a long reply is asked for piece by piece;
// outcomes are handed on in the order of the calls. A call that the window
// refuses on the way, that cannot be sent, or whose strings UTF-8 cannot
// carry, settles through its error function.
std::string init_script() {
  // The JSON string form of protocol::kLoneSurrogate, placed inside `refuse(...)` in the script,
  // so a call holding an ill-formed string settles with that text as its reason.
  std::string lone_surrogate;
  json::write_string(lone_surrogate, protocol::kLoneSurrogate);
  // The script is spliced together from the handler names, the piece size `kPiece` and the
  // protocol's reply function. Each call takes slot n = sent++. Its outcome waits in ready[n] and
  // is handed on only while slot `handed` is filled, so replies run in call order even when they
  // arrive out of order. A null outcome just frees its slot. `post` is defined with
  // defineProperty, so a page script cannot overwrite it, and the early return keeps a second
  // injection from replacing it.
  return R"JS((function () {
  if (window.__BRENVALE_IPC__) return;
  var handler = window.webkit.messageHandlers.)JS" + std::string(kMessageHandler) + R"JS(;
  var pieces = window.webkit.messageHandlers.)JS" + std::string(kPieceHandler) + R"JS(;
  var piece = )JS" + std::to_string(kPiece) + R"JS(;
  var reply = )JS" + protocol::reply_function() + R"JS(;
  // The web process extension's function, when it loaded: every call goes
  // through it then, the long texts as shared memory.
  var channel = window.)JS" + std::string(extension::kPageFunction) + R"JS(;
  var sent = 0, handed = 0, ready = {};
  // Only this document's outcomes: a replaced document's script that still
  // runs would reach the next one's functions through `window`.
  var own = document;
  // A page function that throws is reported as its own error, later and not
  // to the caller, and holds no outcome after it.
  var report = function (e) { setTimeout(function () { throw e; }); };
  var hand = function (n, r) {
    if (window.document !== own) return;
    ready[n] = r;
    while (handed in ready) {
      r = ready[handed];
      delete ready[handed++];
      try {
        if (r) reply(r);
      } catch (e) {
        report(e);
      }
    }
  };
  // The call of slot n, refused on the way: it settles through its error function, in its turn.
  var refusal = function (n, message) {
    return function (why) {
      hand(n, [message.error, typeof why === "string" ? why : String(why && why.message || why)]);
    };
  };
  var rest = function (id, parts) {
    return pieces.postMessage("-" + id).then(function (p) {
      parts.push(p[0]);
      return p[1] ? rest(id, parts) : parts.join("");
    });
  };
  // Long strings skip JSON.stringify: the extension writes them escaped in
  // place of a marker that no page script knows.
  var apart = 65536;
  // They go as UTF-8, one after another, in a buffer kept for the next call
  // (fresh pages cost more than the copy). A call made while another is on
  // its way gets a buffer of its own: its bytes are read when it is sent.
  var encoder = new TextEncoder(), room = new Uint8Array(0), keep = 32 << 20, busy = 0;
  var bytesOf = function (parts) {
    var buffer = busy ? new Uint8Array(0) : room, at = 0, out = [parts[0], null];
    for (var i = 1; i < parts.length; i++) {
      // Room for a byte a unit first, then for three.
      for (var s = parts[i], units = 1; ; units = 3) {
        var r = encoder.encodeInto(s, buffer.subarray(at));
        at += r.written;
        if (r.read === s.length) break;
        s = s.slice(r.read);
        var grown = new Uint8Array(Math.max(at + s.length * units, 1 << 16));
        grown.set(buffer.subarray(0, at));
        buffer = grown;
      }
      out.push(at);
    }
    if (!busy && buffer.length <= keep) room = buffer;
    out[1] = buffer.subarray(0, at);
    return out;
  };
  var marker = "\u0001" + Math.random().toString(36).slice(2) + Date.now().toString(36) + "#";
  // The call as JSON text, or null when a string of it holds a lone
  // surrogate, which UTF-8 cannot carry. Given `parts`, strings longer than
  // `apart` go there, each a marker in the text.
  var write = function (message, parts) {
    var whole = true;
    var text = JSON.stringify(message, function (key, value) {
      if (!key.isWellFormed() || (typeof value === "string" && !value.isWellFormed())) whole = false;
      if (parts && typeof value === "string" && value.length > apart) {
        parts.push(value);
        return marker + (parts.length - 2);
      }
      return value instanceof Map ? Object.fromEntries(value) : value;
    });
    return whole ? text : null;
  };
  var viaChannel = function (message) {
    var parts = [marker];
    var text = write(message, parts);
    var n = sent++, refuse = refusal(n, message), sending = false;
    if (text === null) return refuse()JS" + lone_surrogate + R"JS();
    // Its slot is taken: a call that cannot be sent (no room for its bytes)
    // must still settle, or every later outcome waits for it.
    try {
      var given = parts.length > 1 ? bytesOf(parts) : parts;
      busy++;
      sending = true;
      channel(text, function (id, value) {
        busy--;
        if (id === undefined) hand(n, null);
        else if (id === null) refuse(value);
        else hand(n, [id, value]);
      }, given);
    } catch (e) {
      if (sending) busy--;
      refuse(e);
    }
  };
  var post = function (message) {
    if (channel) return viaChannel(message);
    var text = write(message);
    var n = sent++, answered, refuse = refusal(n, message);
    if (text === null) return refuse()JS" + lone_surrogate + R"JS();
    try {
      if (text.length <= piece) {
        answered = handler.postMessage(text);
      } else {
        // UTF-16 units here, UTF-8 bytes there: a piece never splits a
        // surrogate pair. Pieces of a call cut short go with the next "<".
        for (var at = 0, kind = "<"; ; kind = "+") {
          var end = at + piece;
          if (end >= text.length) {
            answered = pieces.postMessage("=" + text.slice(at));
            break;
          }
          var c = text.charCodeAt(end - 1);
          if (c >= 0xd800 && c < 0xdc00) end--;
          pieces.postMessage(kind + text.slice(at, end));
          at = end;
        }
      }
    } catch (e) {
      return refuse(e);
    }
    answered.then(function (r) {
      return r && r[2] ? rest(r[0], [r[1]]).then(function (t) { return [r[0], t]; }) : r;
    }).then(function (r) { hand(n, r); }, refuse);
  };
  Object.defineProperty(window, "__BRENVALE_IPC__", { value: post });
  window.addEventListener("DOMContentLoaded", function () {
    post({ cmd: "__initialized", callback: 0, error: 0 });
  });
})();)JS";
}

// Takes `bytes` over. `type` must be NUL-terminated.
void finish_with_bytes(WebKitURISchemeRequest* request, GBytes* bytes, std::string_view type, int status,
                       bool for_own_pages) {
  // The memory stream keeps its own reference to `bytes`, so the reference taken over from the
  // caller is dropped at the end.
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  // The length comes from the bytes themselves, so the response always announces exactly what the
  // stream holds.
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  // `type.data()` is read as a C string here and at the header below, hence the NUL-terminated
  // precondition on `type`.
  webkit_uri_scheme_response_set_content_type(response, type.data());
  // 200 is the response's default status, so only any other status is set.
  if (status != 200) webkit_uri_scheme_response_set_status(response, status, nullptr);
  // The type also as a header, so that the page's fetch sees it.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.data());
  // The picked files live on another scheme; let the embedded pages read them.
  if (for_own_pages) soup_message_headers_append(headers, "Access-Control-Allow-Origin", kPageOrigin.data());
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  // The response and stream have been handed to the request; this code's references are released.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// `body` is taken by value so callers can move into it; g_bytes_new copies it, so the string may
// die on return.
void finish_with(WebKitURISchemeRequest* request, std::string body, const std::string& type, int status,
                 bool for_own_pages = false) {
  // `type` comes from a std::string, so it is NUL-terminated as finish_with_bytes requires.
  finish_with_bytes(request, g_bytes_new(body.data(), body.size()), type, status, for_own_pages);
}

void finish_error(WebKitURISchemeRequest* request, const char* why) {
  // Every failure is reported as G_IO_ERROR_FAILED; only the message text tells the cases apart.
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, why);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// A request that failed on the way (no memory left to serve it) still ends.
constexpr char kNotServed[] = "the request could not be served";

// An embedded page's bytes, decompressed straight into the buffer that the
// caller then owns.
base::Result<GBytes*> page_bytes(const protocol::PageAsset& asset) {
  // The buffer has exactly the decompressed size recorded in the asset, so decompression fills it
  // and never grows it.
  auto* data = static_cast<std::uint8_t*>(g_malloc(asset.size));
  if (auto r = protocol::brotli_decompress_into(asset.brotli, {data, asset.size}); !r) {
    // On a failed decompression the buffer is freed here; the caller receives nothing to release.
    g_free(data);
    return std::unexpected(r.error());
  }
  // g_bytes_new_take adopts the buffer without copying; the caller owns one reference to unref.
  return g_bytes_new_take(data, asset.size);
}

// brenvale://localhost/<path>: the embedded pages.
void serve_page(WebKitURISchemeRequest* request, gpointer) {
  // The second lambda runs when the body fails, finishing the request with kNotServed so WebKit is
  // not left waiting for it.
  guarded("serve_page", [&] {
    const char* path = webkit_uri_scheme_request_get_path(request);
    // A null path is treated as empty, so find_page_asset always gets a valid view.
    std::string_view requested = path ? path : "";
    const protocol::PageAsset* asset = protocol::find_page_asset(embedded_pages(), requested);
    if (asset == nullptr) return finish_error(request, "no page document");
    auto bytes = page_bytes(*asset);
    if (!bytes) return finish_error(request, bytes.error().text.c_str());
    // Ownership of the decompressed bytes passes to finish_with_bytes, which unrefs them.
    finish_with_bytes(request, *bytes, protocol::content_type(requested, *asset), 200, false);
  }, [&] { finish_error(request, kNotServed); });
}

// The first document comes with the load itself: asked of the scheme, it
// would wait on this thread while the window is first mapped and drawn.
void load_page_document(WebKitWebView* view) {
  // The document is given the page origin as its address, so its origin, relative links and the
  // injected script's allow list all match the brenvale scheme.
  const std::string address = std::string(kPageOrigin) + "/index.html";
  if (const protocol::PageAsset* asset = protocol::find_page_asset(embedded_pages(), "/index.html")) {
    if (auto bytes = page_bytes(*asset)) {
      const std::string type(protocol::content_type("/index.html", *asset));
      webkit_web_view_load_bytes(view, *bytes, type.c_str(), "UTF-8", address.c_str());
      // The view has been given the bytes; this function's reference is dropped.
      return g_bytes_unref(*bytes);
    }
  }
  // If the asset is missing or does not decompress, the same address is loaded through the scheme,
  // where serve_page answers it or reports the error.
  webkit_web_view_load_uri(view, address.c_str());
}

// brenvale-file://localhost/<percent-encoded absolute path>: only files the
// open dialog returned in this run; anything else is forbidden.
void serve_picked_file(WebKitURISchemeRequest* request, gpointer p) {
  guarded("serve_picked_file", [&] {
    // The Shell registered with this scheme in create_context; picked_files is read from it.
    Shell& shell = *static_cast<Shell*>(p);
    const char* raw = webkit_uri_scheme_request_get_path(request);
    std::string_view encoded = raw ? raw : "";
    // The leading slash is stripped before decoding, so "/%2Fhome%2Fx.png" becomes
    // "%2Fhome%2Fx.png" and then "/home/x.png", the absolute path looked up.
    if (!encoded.empty() && encoded.front() == '/') encoded.remove_prefix(1);
    std::string path = base::codec::percent_decode(encoded);
    // Only an exact match with a recorded path is served; others get an empty 403 that still
    // carries the CORS header, so the page can read the status.
    if (!shell.picked_files.contains(path)) return finish_with(request, "", "text/plain", 403, true);
    gchar* data = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    // On failure g_file_get_contents sets `error`, whose message becomes the 404 body.
    if (!g_file_get_contents(path.c_str(), &data, &size, &error)) {
      std::string why = error->message;
      g_error_free(error);
      return finish_with(request, why, "text/plain", 404, true);
    }
    // The contents are copied into a string because content_type inspects the body as well as the
    // path.
    std::string body(data, size);
    g_free(data);
    std::string type = protocol::content_type(path, path, body);
    finish_with(request, std::move(body), type, 200, true);
  }, [&] { finish_error(request, kNotServed); });
}

GtkWidget* on_automation_create_web_view(WebKitAutomationSession*, gpointer p) {
  // A driver asking for a new view is given the one existing view, so automation always drives the
  // main window.
  return guarded("on_automation_create_web_view", [&] { return GTK_WIDGET(static_cast<Shell*>(p)->view); });
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer p) {
  // Each new automation session gets the create-web-view handler, with the same Shell pointer.
  guarded("on_automation_started",
          [&] { g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), p); });
}

// Without a GPU, WebKit composites through a software GL; painting the page
// directly is several hundred milliseconds faster to the first frame and
// keeps about 100 MiB less resident.
bool renders_in_software() {
  // Any non-empty value except "0" forces software: "1" returns true, while "" or "0" go on to the
  // device check.
  if (const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE"); forced && *forced && std::string_view(forced) != "0")
    return true;
  // The error code absorbs a missing or unreadable /dev/dri; the loop then sees no entries and the
  // result is software.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().starts_with("renderD")) return false;
  return true;
}

// Only http and https addresses are handed to the desktop; other schemes are just refused below.
bool opens_outside(std::string_view uri) { return uri.starts_with("https://") || uri.starts_with("http://"); }

// The window shows only the embedded pages: a link to the web goes to the
// desktop's browser, anything else is not followed.
gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer) {
  // Failing on the way, nothing is followed.
  return guarded("on_decide_policy", [&]() -> gboolean {
    // Response decisions are left to WebKit's default handling; only navigations are filtered.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    std::string uri = webkit_uri_request_get_uri(request);
    bool own = uri.starts_with(std::string(kPageOrigin) + "/") || uri == kPageOrigin || uri.starts_with("about:");
    // Only ordinary navigations to own pages proceed; a new-window request is ignored even for an
    // own address.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && own) return FALSE;
    webkit_policy_decision_ignore(decision);
    if (opens_outside(uri)) {
      GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
      // Before the view is packed its toplevel is not a window, so no parent is passed; the error
      // argument is null, so a failure to open is not reported.
      gtk_show_uri_on_window(GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr, uri.c_str(), GDK_CURRENT_TIME, nullptr);
    }
    // TRUE tells WebKit the decision was made here.
    return TRUE;
  }, [&]() -> gboolean {
    // When the handler fails, the navigation is ignored and nothing is opened.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  });
}

// The driver's session ended: there is nobody left to drive the program.
void on_view_close(WebKitWebView*, gpointer p) {
  guarded("on_view_close", [&] {
    // Outside automation a close request from the page is ignored; the window stays.
    if (static_cast<Shell*>(p)->automation) quit_process(0);
  });
}

base::Result<WebKitWebContext*> create_context(Shell& shell) {
  WebKitWebContext* context = nullptr;
  // Without a local app data folder WebKit's own default data location is used.
  if (auto base = platform::local_app_data_folder()) {
    std::filesystem::path dir = *base / base::product::kIdentifier;
    std::error_code ec;
    // An existing folder is no error; only a real failure stops creation.
    std::filesystem::create_directories(dir, ec);
    if (ec)
      return std::unexpected("cannot create the web view data folder " + dir.string() + ": " +
                             platform::os_error_text(ec));
    // Website data goes in the product folder and the cache in its "cache" subfolder.
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", dir.c_str(), "base-cache-directory", (dir / "cache").c_str(), nullptr);
    context = webkit_web_context_new_with_website_data_manager(data);
    // The context holds the data manager, so this reference is released.
    g_object_unref(data);
  } else {
    context = webkit_web_context_new();
  }
  if (context == nullptr) return std::unexpected(std::string("cannot create the web view"));
  // One document from memory, never navigated away from: no page or large
  // memory cache is worth keeping.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  // WebKit lets only the driver that launched this process (through its
  // inspector server variable) start a session, so allowing it is safe.
  webkit_web_context_set_automation_allowed(context, TRUE);
  // The Shell's address is passed to callbacks here and below, so the Shell must outlive the
  // context.
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &shell);

  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Both schemes are secure and CORS-enabled, so pages can fetch picked files across schemes
  // together with the Access-Control-Allow-Origin header set in finish_with_bytes.
  for (std::string_view scheme : {kPageScheme, kPickedFileScheme}) {
    std::string s(scheme);
    webkit_security_manager_register_uri_scheme_as_secure(security, s.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, s.c_str());
  }
  // Pages need no state; the picked-file handler gets the Shell for its picked_files set.
  webkit_web_context_register_uri_scheme(context, std::string(kPageScheme).c_str(), serve_page, nullptr, nullptr);
  webkit_web_context_register_uri_scheme(context, std::string(kPickedFileScheme).c_str(), serve_picked_file,
                                         &shell, nullptr);
  use_page_channel(shell, context);
  return context;
}

}  // namespace

base::Result<void> create_main_window(Shell& shell) {
  auto context = create_context(shell);
  // A failed context passes its error on unchanged, before anything else is built.
  if (!context) return std::unexpected(context.error());

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const char* allow[] = {"brenvale://localhost/*", nullptr};
  WebKitUserScript* init = webkit_user_script_new(init_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, init);
  webkit_user_script_unref(init);
  for (auto [name, handler] : {std::pair{kMessageHandler, G_CALLBACK(on_script_message)},
                                std::pair{kPieceHandler, G_CALLBACK(on_piece_message)}}) {
    // Each handler is connected through the detailed signal name for its own handler before it is
    // registered.
    g_signal_connect(content, (std::string("script-message-with-reply-received::") + name).c_str(), handler, &shell);
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(content, name, nullptr))
      return std::unexpected(std::string("cannot register the page message handler"));
  }

  // Automation is inferred from WEBKIT_INSPECTOR_SERVER; it marks the view as driven and makes a
  // close request end the process.
  shell.automation = std::getenv("WEBKIT_INSPECTOR_SERVER") != nullptr;
  GObject* view = G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", *context, "user-content-manager",
                                        content, "is-controlled-by-automation", shell.automation ? TRUE : FALSE,
                                        nullptr));
  g_object_unref(content);
  // The view now holds the content manager and the context, so the local references are dropped.
  g_object_unref(*context);
  if (view == nullptr) return std::unexpected(std::string("cannot create the web view"));
  shell.view = WEBKIT_WEB_VIEW(view);
  // Without a GPU the page is painted directly rather than through software GL compositing.
  if (renders_in_software())
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(shell.view),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // A transparent page background, together with the RGBA visual and app-paintable window below,
  // lets the page alone draw the client area.
  GdkRGBA clear{0, 0, 0, 0};
  webkit_web_view_set_background_color(shell.view, &clear);
  g_signal_connect(shell.view, "close", G_CALLBACK(on_view_close), &shell);
  g_signal_connect(shell.view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(shell.view, "load-changed", G_CALLBACK(on_page_load), &shell);
  g_signal_connect(shell.view, "user-message-received", G_CALLBACK(on_page_channel_message), &shell);
  // After a web process ends, the same first-document load runs again.
  load_again_when_web_process_ends(shell.view, load_page_document);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_name(window, kWindowLabel);
  gtk_window_set_title(GTK_WINDOW(window), base::product::kName);
  gtk_window_set_default_size(GTK_WINDOW(window), 1300, 920);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
  gtk_window_set_decorated(GTK_WINDOW(window), TRUE);
  // No background of its own: what shows in the client area is the page.
  if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window))) gtk_widget_set_visual(window, rgba);
  gtk_widget_set_app_paintable(window, TRUE);
  // Raw 128x128 RGBA, four bytes a pixel; with no destroy function the pixel data stays owned by
  // the embedded asset.
  GdkPixbuf* icon =
      gdk_pixbuf_new_from_data(kIcon128, GDK_COLORSPACE_RGB, TRUE, 8, 128, 128, 128 * 4, nullptr, nullptr);
  gtk_window_set_icon(GTK_WINDOW(window), icon);
  g_object_unref(icon);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(shell.view));
  shell.window = window;

  // The first document starts loading before the window is shown and mapped.
  load_page_document(shell.view);
  gtk_widget_show_all(window);
  gtk_window_present(GTK_WINDOW(window));
  return {};
}

}  // namespace bren_vale::shell
