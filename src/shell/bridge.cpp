// The page-call bridge: every posted message arrives here on the main thread
// and is routed to a command, a shell service or a plug-in.
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "common_tools/cmd/dispatcher.hpp"
#include "json/value.hpp"
#include "log/log.hpp"
#include "protocol/call_message.hpp"
#include "shell/guarded.hpp"
#include "shell/shell.hpp"

namespace bren_vale::shell {

namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

void run_script(Shell& shell, const std::string& script) {
  webkit_web_view_evaluate_javascript(shell.view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
}

// Only the embedded pages may call; the window loads no other page.
bool from_own_page(std::string_view uri) {
  if (!uri.starts_with(kPageOrigin)) return false;
  std::string_view rest = uri.substr(kPageOrigin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

// The logging plug-in's one operation: a page line into the program's log. "plugin X not found" (below) is
// kept as callers receive it, like the dispatcher's refusals; this operation's refusals are ours in the
// same wording, as the pages never call it.
void run_log_plugin(Shell& shell, std::string_view operation, const json::Object& args, std::uint64_t callback,
                    std::uint64_t error) {
  if (operation != "log") return reject_call(shell, error, "plugin log has no operation " + std::string(operation));
  const json::Value* message = args.find("message");
  if (message == nullptr || !message->is_string())
    return reject_call(shell, error, "invalid args `message` for command `log`: expected a string");
  const json::Value* level = args.find("level");
  std::uint64_t n = level != nullptr && level->is_u64() ? level->as_u64() : 3;
  log::Level l = n >= 5 ? log::Level::Error : n == 4 ? log::Level::Warn : n == 3 ? log::Level::Info
               : n == 2 ? log::Level::Debug : log::Level::Trace;
  log::write(l, "webview", message->as_string());
  resolve_call(shell, callback, json::Value());
}

void route_plugin(Shell& shell, std::string_view name, const json::Object& args, std::uint64_t callback,
                  std::uint64_t error) {
  std::string_view rest = name.substr(kPluginPrefix.size());
  std::size_t bar = rest.find('|');
  std::string_view plugin = rest.substr(0, bar);
  std::string_view operation = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
  if (plugin == "log") return run_log_plugin(shell, operation, args, callback, error);
  reject_call(shell, error, "plugin " + std::string(plugin) + " not found");
}

}  // namespace

void resolve_call(Shell& shell, std::uint64_t id, const json::Value& value) {
  run_script(shell, protocol::reply_script(id, value));
}

void reject_call(Shell& shell, std::uint64_t id, const std::string& text) {
  run_script(shell, protocol::reply_script(id, json::Value(text)));
}

namespace {

JSCValue* text_value(JSCContext* context, std::string_view text) {
  GBytes* bytes = g_bytes_new_static(text.data(), text.size());  // a text may hold NUL
  JSCValue* value = jsc_value_new_string_from_bytes(context, bytes);
  g_bytes_unref(bytes);
  return value;
}

// Where the next piece of a text starts: at most kPiece bytes on, never
// inside a UTF-8 sequence.
std::size_t piece_end(std::string_view text, std::size_t at) {
  if (text.size() - at <= kPiece) return text.size();
  std::size_t end = at + kPiece;
  while ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

// Returns values to the message as an array: [elements..., more] with a
// boolean `more` when the page is to ask for the rest.
void return_array(WebKitScriptMessageReply* reply, JSCContext* context, std::span<JSCValue* const> elements,
                  std::optional<bool> more) {
  JSCValue* array = jsc_value_new_array(context, G_TYPE_NONE);
  guint at = 0;
  for (JSCValue* e : elements) jsc_value_object_set_property_at_index(array, at++, e);
  if (more) {
    JSCValue* flag = jsc_value_new_boolean(context, *more);
    jsc_value_object_set_property_at_index(array, at, flag);
    g_object_unref(flag);
  }
  webkit_script_message_reply_return_value(reply, array);
  g_object_unref(array);
}

}  // namespace

void handle_call(Shell& shell, std::span<char> text, const CallAnswer& answer) {
  auto call = protocol::read_call_message(text);
  if (!call) {
    const protocol::Refusal& why = call.error();
    if (why.error) return reject_call(shell, *why.error, protocol::json_error_text(why.text));
    return run_script(shell, protocol::json_error_script(why.text));
  }
  // The page's own calls may come before its load notice: what a reloaded
  // page left goes with the load of the new document (on_page_load).
  if (call->cmd == "__initialized") return;  // no page-load hooks

  const char* uri = webkit_web_view_get_uri(shell.view);
  std::string address = uri ? uri : "";
  if (!from_own_page(address))
    return reject_call(shell, call->error,
                       "Scripts from " + address + " are not allowed to call the window `" + kWindowLabel + "`");

  if (call->service) {
    if (*call->service == "dialog")
      return run_dialog_service(shell, std::string(call->cmd), call->service_args(), call->callback, call->error);
    return reject_call(shell, call->error, "service `" + std::string(*call->service) + "` is not enabled");
  }
  if (call->cmd.starts_with(kPluginPrefix))
    return route_plugin(shell, call->cmd, call->service_args(), call->callback, call->error);

  // A command runs to its end here; its outcome goes back with the message.
  std::uint64_t callback = call->callback, error = call->error;
  common_tools::cmd::dispatch_command(common_tools::cmd::PageCall{
      call->cmd, call->args(), &shell.states,
      common_tools::cmd::ReplyHandle(
          [&answer, callback](const common_tools::cmd::ReplyText& r) { answer(callback, r.text()); },
          [&answer, error](const std::string& t) { answer(error, t); })});
}

namespace {

void refuse_message(WebKitScriptMessageReply* reply, std::string_view text) {
  webkit_script_message_reply_return_error_message(reply, std::string(text).c_str());
}

void forget_reply(Shell& shell, std::map<std::uint64_t, Shell::ReplyRest>::iterator at) {
  shell.reply_bytes -= at->second.text.size();
  shell.reply_pieces.erase(at);
}

// Keeps a long reply for the page to fetch. Past the budget the reply that the
// page asked for least recently goes, never the newest: the page's next ask
// for it is refused, which settles its call through the error function.
void keep_reply(Shell& shell, std::uint64_t id, std::string text, std::size_t at) {
  if (auto old = shell.reply_pieces.find(id); old != shell.reply_pieces.end()) forget_reply(shell, old);
  shell.reply_bytes += text.size();
  shell.reply_pieces.insert_or_assign(id, Shell::ReplyRest{std::move(text), at, ++shell.reply_asks});
  while (shell.reply_bytes > kReplyBudget && shell.reply_pieces.size() > 1) {
    auto oldest = shell.reply_pieces.begin();
    for (auto r = oldest; r != shell.reply_pieces.end(); ++r)
      if (r->second.asked < oldest->second.asked) oldest = r;
    forget_reply(shell, oldest);
  }
}

// Reads one call message and returns a command's outcome with the message as
// [id, text], or [id, first piece, true] for a long text whose rest the page
// asks for. The ids are ones that a double holds exactly. `answered` tells
// the caller's fallback whether the message still needs an answer.
void handle_message(Shell& shell, std::span<char> text, WebKitScriptMessageReply* reply, JSCContext* context,
                    bool& answered) {
  handle_call(shell, text, [&shell, reply, context, &answered](std::uint64_t id, std::string value) {
    JSCValue* elements[] = {jsc_value_new_number(context, static_cast<double>(id)), nullptr};
    std::size_t end = piece_end(value, 0);
    elements[1] = text_value(context, std::string_view(value).substr(0, end));
    bool more = end < value.size();
    if (more) keep_reply(shell, id, std::move(value), end);
    answered = true;
    return_array(reply, context, elements, more ? std::optional<bool>(true) : std::nullopt);
    for (JSCValue* e : elements) g_object_unref(e);
  });
}

// Answers "-" + id with the next piece of that reply, as [piece, more].
void send_reply_piece(Shell& shell, std::string_view id_text, WebKitScriptMessageReply* reply, JSCContext* context,
                      bool& answered) {
  auto id = protocol::read_reply_id(id_text);
  auto pending = id ? shell.reply_pieces.find(*id) : shell.reply_pieces.end();
  if (pending == shell.reply_pieces.end()) {
    std::string why = id ? protocol::reply_rest_not_kept(*id, kReplyBudget) : std::string(protocol::kInvalidReplyId);
    answered = true;
    return refuse_message(reply, why);
  }
  auto& [rest, at, asked] = pending->second;
  std::size_t end = piece_end(rest, at);
  JSCValue* elements[] = {text_value(context, std::string_view(rest).substr(at, end - at))};
  at = end;
  asked = ++shell.reply_asks;
  bool more = end < rest.size();
  if (!more) forget_reply(shell, pending);
  answered = true;
  return_array(reply, context, elements, more);
  g_object_unref(elements[0]);
}

void drop_message_pieces(Shell& shell, std::string refusal) {
  std::string().swap(shell.message_pieces);
  shell.message_refusal = std::move(refusal);
}

}  // namespace

void on_page_load(WebKitWebView*, WebKitLoadEvent event, gpointer p) {
  guarded("on_page_load", [&] {
    if (event != WEBKIT_LOAD_COMMITTED) return;
    Shell& shell = *static_cast<Shell*>(p);
    drop_message_pieces(shell, {});
    shell.reply_pieces.clear();
    shell.reply_bytes = 0;
  });
}

// A message that fails on the way (no memory left to answer it) is refused,
// which settles its call through the error function.
gboolean on_script_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer p) {
  bool answered = false;
  guarded("on_script_message", [&] {
    note_script_message(*static_cast<Shell*>(p));
    // The message's own UTF-8 copy is the buffer that the call is read in.
    std::unique_ptr<char, decltype(&g_free)> text(
        jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr, g_free);
    handle_message(*static_cast<Shell*>(p),
                   text ? std::span<char>(text.get(), std::strlen(text.get())) : std::span<char>(), reply,
                   jsc_value_get_context(message), answered);
  }, [&] {
    if (!answered) refuse_message(reply, protocol::kNotServed);
  });
  return TRUE;
}

// A large call message comes as "<" first piece, "+" piece..., "=" last
// piece; "-" + id asks for the next piece of a reply, answered [piece, more].
// A message that grows past the limit, or that a piece of an unknown kind
// breaks, is dropped at once and refused at its last piece.
gboolean on_piece_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                          gpointer p) {
  bool answered = false;
  guarded("on_piece_message", [&] {
    Shell& shell = *static_cast<Shell*>(p);
    if (!jsc_value_is_string(message)) return;
    std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(message), g_free);
    std::string_view piece(text.get());
    if (piece.empty()) return;
    const char kind = piece.front();
    piece.remove_prefix(1);
    JSCContext* context = jsc_value_get_context(message);
    if (kind == '-') return send_reply_piece(shell, piece, reply, context, answered);
    if (kind != '<' && kind != '+' && kind != '=') {
      drop_message_pieces(shell, std::string(protocol::kUnknownPieceKind));
      answered = true;
      return refuse_message(reply, protocol::kUnknownPieceKind);
    }
    if (kind == '<') drop_message_pieces(shell, {});
    if (shell.message_refusal.empty()) {
      if (shell.message_pieces.size() + piece.size() > kMessageLimit)
        drop_message_pieces(shell, protocol::message_too_long(kMessageLimit));
      else
        shell.message_pieces += piece;
    }
    if (kind != '=') return;
    if (!shell.message_refusal.empty()) {
      std::string why;
      why.swap(shell.message_refusal);
      answered = true;
      return refuse_message(reply, why);
    }
    std::string whole;
    whole.swap(shell.message_pieces);
    handle_message(shell, whole, reply, context, answered);
  }, [&] {
    // The message being received has lost a piece.
    drop_message_pieces(*static_cast<Shell*>(p), std::string(protocol::kNotServed));
    if (!answered) refuse_message(reply, protocol::kNotServed);
  });
  return TRUE;
}

}  // namespace bren_vale::shell
