#pragma once
// What the parts of the running shell share. One process has one shell.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.hpp"
#include "common_tools/cmd/reply_text.hpp"
#include "common_tools/cmd/states.hpp"
#include "json/value.hpp"
#include "shell/app.hpp"
#include "shell/extension/memory_file.hpp"

namespace bren_vale::shell {

inline constexpr std::string_view kPageScheme = "brenvale";
inline constexpr std::string_view kPageOrigin = "brenvale://localhost";
inline constexpr std::string_view kPickedFileScheme = "brenvale-file";
inline constexpr char kMessageHandler[] = "brenvale";
// Carries a long call message and its reply in pieces: WebKit moves ten
// messages of a megabyte faster than one of ten.
inline constexpr char kPieceHandler[] = "brenvale_piece";
inline constexpr std::size_t kPiece = 1 << 20;
// What the piece channel holds for the page at most: the call message coming
// in, and the replies whose rest the page has not fetched (the newest one is
// kept whole whatever its size).
inline constexpr std::size_t kMessageLimit = std::size_t{64} << 20;
inline constexpr std::size_t kReplyBudget = std::size_t{64} << 20;
inline constexpr char kWindowLabel[] = "main";

struct Shell {
  common_tools::cmd::States states;
  std::vector<TrayMenuEntry> tray_menu_entries;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  GtkStatusIcon* tray = nullptr;
  GtkWidget* tray_menu = nullptr;
  bool automation = false;
  // Files the open dialog returned in this run: the only ones served to the page.
  std::set<std::string> picked_files;
  // The large call message being received, or why it is refused until its
  // last piece; and each large reply (by the id it goes to) with the offset
  // of its rest still to be sent, and when the page last asked for it.
  std::string message_pieces;
  std::string message_refusal;
  struct ReplyRest {
    std::string text;
    std::size_t at;
    std::uint64_t asked;
  };
  std::map<std::uint64_t, ReplyRest> reply_pieces;
  std::size_t reply_bytes = 0;
  std::uint64_t reply_asks = 0;
  // The web process extension's channel (page_channel.cpp): where its module
  // is, whether it ever spoke or its absence was logged, and the buffers of
  // the call in hand.
  struct PageChannel {
    std::string module;
    bool used = false;
    bool fallback_logged = false;
    extension::ReadBuffer call;
    extension::MemoryFile reply;
  } page_channel;
};

// The window "main"; nullptr before it exists.
GtkWidget* main_window(Shell& shell);
void show_main_window(Shell& shell);

// Ends the process at once: standard output and the bus connection flushed,
// nothing torn down.
[[noreturn]] void quit_process(int code);

// tray.cpp
enum class TrayEventKind { MenuItem, LeftClick, RightClick, DoubleClick };

struct TrayEvent {
  TrayEventKind kind;
  std::string id;  // the menu item's id
};

void handle_tray_event(Shell& shell, const TrayEvent& event);
base::Result<void> create_tray(Shell& shell);
// The 512 x 512 tray picture over the built-in pixels (a new reference), or nullptr.
GdkPixbuf* tray_picture();
// The XEmbed icon, made at its first showing (an XEmbed tray takes it in as
// soon as it exists, shown or not) and hidden while a panel shows the status
// notifier item.
void show_tray_icon(Shell& shell, bool shown);
// Whether a panel on the desktop shows either icon now (panels come and go).
bool tray_is_shown(const Shell& shell);

// status_notifier.cpp: the tray over the session bus, where a panel's watcher runs.
void start_status_notifier(Shell& shell);
bool status_item_is_shown();
// Sends the answers still queued, waiting a short while at most.
void flush_status_notifier();

// web_view.cpp
base::Result<void> create_main_window(Shell& shell);

// web_process.cpp: when the view's web content process ends, `load` starts
// the pages again, a few times within a short span at most.
void load_again_when_web_process_ends(WebKitWebView* view, void (*load)(WebKitWebView*));

// bridge.cpp
gboolean on_script_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer shell);
gboolean on_piece_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                          gpointer shell);
// A new document in the view: what the piece channel kept for the old one goes.
void on_page_load(WebKitWebView*, WebKitLoadEvent event, gpointer shell);
// Reads and routes one call message; a command's outcome goes to `answer`
// with the id of the page function, everything else answers with scripts.
using CallAnswer = std::function<void(std::uint64_t id, std::string text)>;
void handle_call(Shell& shell, std::span<char> text, const CallAnswer& answer);
void resolve_call(Shell& shell, std::uint64_t id, const json::Value& value);
void reject_call(Shell& shell, std::uint64_t id, const std::string& text);

// page_channel.cpp: the channel through the web process extension, when it loads.
// Points the context at the extension beside the program; before the view exists.
void use_page_channel(Shell& shell, WebKitWebContext* context);
gboolean on_page_channel_message(WebKitWebView*, WebKitUserMessage* message, gpointer shell);
// A message through the script-message channel: the extension did not load
// when none came through it before. Logged once.
void note_script_message(Shell& shell);

// dialog.cpp: the shell's file-open dialog service.
void run_dialog_service(Shell& shell, const std::string& cmd, const json::Object& args, std::uint64_t callback,
                        std::uint64_t error);

}  // namespace bren_vale::shell
