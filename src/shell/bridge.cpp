// The page-call bridge: every posted message arrives here on the main thread
// and is routed to a command, a shell service or a plug-in.
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "common_tools/cmd/dispatcher.hpp"
#include "common_tools/json/value.hpp"
#include "log/log.hpp"
#include "protocol/call_message.hpp"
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

// The logging plug-in's one operation: a page line into the program's log.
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
  run_script(shell, reply_script(id, value));
}

void reject_call(Shell& shell, std::uint64_t id, const std::string& text) {
  run_script(shell, reply_script(id, json::Value(text)));
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer p) {
  Shell& shell = *static_cast<Shell*>(p);
  // The message's own UTF-8 copy is the buffer that the call is read in.
  std::unique_ptr<char, decltype(&g_free)> text(jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr,
                                                g_free);
  auto call = read_call_message(text ? std::span<char>(text.get(), std::strlen(text.get())) : std::span<char>());
  if (!call) {
    run_script(shell, json_error_script(call.error().text));
    return TRUE;
  }
  if (call->cmd == "__initialized") return TRUE;  // no page-load hooks

  const char* uri = webkit_web_view_get_uri(shell.view);
  std::string address = uri ? uri : "";
  if (!from_own_page(address)) {
    reject_call(shell, call->error,
                "Scripts from " + address + " are not allowed to call the window `" + kWindowLabel + "`");
    return TRUE;
  }

  if (call->service) {
    if (*call->service == "dialog")
      run_dialog_service(shell, std::string(call->cmd), call->service_args(), call->callback, call->error);
    else
      reject_call(shell, call->error, "service `" + std::string(*call->service) + "` is not enabled");
    return TRUE;
  }
  if (call->cmd.starts_with(kPluginPrefix)) {
    route_plugin(shell, call->cmd, call->service_args(), call->callback, call->error);
    return TRUE;
  }

  // A command runs to its end here; its outcome returns with the message as
  // [id, value], which the page's reply function hands on.
  JSCContext* context = jsc_value_get_context(message);
  // The ids came from page numbers, so a double holds them exactly.
  auto answer = [reply, context](std::uint64_t id, const std::string& value) {
    JSCValue* outcome = jsc_value_new_array(context, G_TYPE_DOUBLE, static_cast<double>(id), G_TYPE_NONE);
    GBytes* bytes = g_bytes_new_static(value.data(), value.size());  // a text may hold NUL
    JSCValue* text = jsc_value_new_string_from_bytes(context, bytes);
    jsc_value_object_set_property_at_index(outcome, 1, text);
    webkit_script_message_reply_return_value(reply, outcome);
    g_object_unref(text);
    g_bytes_unref(bytes);
    g_object_unref(outcome);
  };
  std::uint64_t callback = call->callback, error = call->error;
  cmd::dispatch_command(cmd::PageCall{
      call->cmd, call->args(), &shell.states,
      cmd::ReplyHandle([&answer, callback](const cmd::ReplyText& r) { answer(callback, r.text()); },
                       [&answer, error](const std::string& t) { answer(error, t); })});
  return TRUE;
}

}  // namespace bren_vale::shell
