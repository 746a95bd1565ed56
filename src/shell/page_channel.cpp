// The window's side of the channel through the web process extension: a
// call's message text arrives as a user message of the view, is routed as
// every call is, and a command's outcome goes back as the reply, a long text
// in a memory file.
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "log/log.hpp"
#include "protocol/call_message.hpp"
#include "shell/extension/page_channel.hpp"
#include "shell/guarded.hpp"
#include "shell/shell.hpp"

namespace bren_vale::shell {

namespace {

using extension::ReplyKind;

constexpr char kReplyMessage[] = "brenvale-outcome";
constexpr char kReplyNotPassed[] = "the reply could not be passed to the page";

// Sends the reply: the text inside it when short, else in a memory file.
void send_reply(Shell& shell, WebKitUserMessage* message, ReplyKind kind, std::uint64_t id, std::string_view text) {
  GUnixFDList* fds = nullptr;
  if (text.size() > extension::kInlineLimit) {
    int fd = shell.page_channel.reply.write(text);
    if (fd >= 0) {
      fds = g_unix_fd_list_new();
      if (g_unix_fd_list_append(fds, fd, nullptr) < 0) g_clear_object(&fds);
    }
    if (!fds) {
      kind = ReplyKind::Failure;
      id = 0;
      text = kReplyNotPassed;
    }
  }
  GVariant* inline_text = fds ? g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, nullptr, 0, 1)
                              : g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, text.data(), text.size(), 1);
  GVariant* parameters = g_variant_new("(utt@ay)", static_cast<guint32>(kind), static_cast<guint64>(id),
                                       static_cast<guint64>(text.size()), inline_text);
  webkit_user_message_send_reply(message, webkit_user_message_new_with_fd_list(kReplyMessage, parameters, fds));
  if (fds) g_object_unref(fds);
  // The extension holds its own descriptor of a file given up here.
  shell.page_channel.reply.trim();
}

// The call's text, copied into the window's own buffer: it is read and
// decoded in place there.
bool read_call_text(Shell& shell, WebKitUserMessage* message, std::size_t& length) {
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(extension::kCallParameters))) return false;
  guint64 size = 0;
  GVariant* inline_text = nullptr;
  gboolean new_document = FALSE;
  g_variant_get(parameters, "(t@ayb)", &size, &inline_text, &new_document);
  auto& buffers = shell.page_channel;
  // A new document: what was kept for the old one's calls goes.
  if (new_document) {
    buffers.call.trim();
    buffers.reply.release();
  }
  gsize inline_size = 0;
  const void* data = g_variant_get_fixed_array(inline_text, &inline_size, 1);
  bool ok = false;
  GUnixFDList* fds = webkit_user_message_get_fd_list(message);
  if (fds && g_unix_fd_list_get_length(fds) > 0) {
    int fd = g_unix_fd_list_get(fds, 0, nullptr);
    ok = fd >= 0 && extension::read_memory_file(fd, size, buffers.call);
    if (fd >= 0) close(fd);
  } else if (inline_size == size && buffers.call.reserve(size)) {
    if (size > 0) std::memcpy(buffers.call.data.get(), data, size);
    buffers.call.size = size;
    ok = true;
  }
  g_variant_unref(inline_text);
  length = size;
  return ok;
}

}  // namespace

void use_page_channel(Shell& shell, WebKitWebContext* context) {
  std::error_code ec;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return;
  std::filesystem::path folder = program.parent_path() / extension::kFolder;
  shell.page_channel.module = (folder / extension::kModule).string();
  if (std::filesystem::is_directory(folder, ec))
    webkit_web_context_set_web_extensions_directory(context, folder.c_str());
}

gboolean on_page_channel_message(WebKitWebView*, WebKitUserMessage* message, gpointer p) {
  if (std::strcmp(webkit_user_message_get_name(message), extension::kCallMessage) != 0) return FALSE;
  Shell& shell = *static_cast<Shell*>(p);
  bool replied = false;
  guarded("on_page_channel_message", [&] {
    shell.page_channel.used = true;
    std::size_t length = 0;
    if (!read_call_text(shell, message, length)) {
      replied = true;
      return send_reply(shell, message, ReplyKind::Failure, 0, protocol::kNotServed);
    }
    handle_call(shell, {shell.page_channel.call.data.get(), length}, [&](std::uint64_t id, std::string text) {
      replied = true;
      send_reply(shell, message, ReplyKind::Outcome, id, text);
    });
    shell.page_channel.call.trim();
    if (!replied) {
      replied = true;
      send_reply(shell, message, ReplyKind::None, 0, {});
    }
  }, [&] {
    if (!replied) send_reply(shell, message, ReplyKind::Failure, 0, protocol::kNotServed);
  });
  return TRUE;
}

void note_script_message(Shell& shell) {
  auto& channel = shell.page_channel;
  if (channel.used || channel.fallback_logged) return;
  channel.fallback_logged = true;
  log::warn(log::kApp, "page calls go through script messages: the web process extension " +
                           (channel.module.empty() ? std::string(extension::kModule) : channel.module) +
                           " is missing or did not load");
}

}  // namespace bren_vale::shell
