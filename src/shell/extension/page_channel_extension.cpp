// The web process side of the page-call channel: a function on the top
// frame's window that takes a call's message text and hands its outcome back.
// Calls go to the window one at a time, in the order the page made them, so
// that outcomes come back in that order and each side's memory file is free
// again by the next call.
#include <gio/gunixfdlist.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/call_message.hpp"
#include "shell/extension/memory_file.hpp"
#include "shell/extension/page_channel.hpp"

namespace bren_vale::shell::extension {

namespace {

WebKitWebExtension* the_extension = nullptr;

struct Pending {
  JSCValue* text;
  JSCValue* settle;
  // nullptr, or [marker, bytes, end...] of `count` elements; `bytes` is the
  // Uint8Array that it held at the call, then of `size` bytes.
  JSCValue* parts;
  JSCValue* bytes;
  std::size_t size;
  int count;

  void drop() {
    g_object_unref(text);
    g_object_unref(settle);
    drop_parts();
  }
  void drop_parts() {
    if (parts) g_object_unref(parts);
    if (bytes) g_object_unref(bytes);
    parts = bytes = nullptr;
  }
};

struct PageState {
  std::deque<Pending> queue;
  // The call the window has now, and the document it came from.
  JSCValue* in_flight = nullptr;
  std::uint64_t in_flight_document = 0;
  std::uint64_t document = 0;
  bool new_document = true;
  MemoryFile request;

  void drop_queue() {
    for (Pending& p : queue) p.drop();
    queue.clear();
  }
  ~PageState() {
    drop_queue();
    if (in_flight) g_object_unref(in_flight);
  }
};

constexpr char kStateKey[] = "brenvale-page-channel";
constexpr char kNotPassed[] = "the call could not be passed to the window";

PageState* state_of(guint64 page_id) {
  WebKitWebPage* page = the_extension ? webkit_web_extension_get_page(the_extension, page_id) : nullptr;
  return page ? static_cast<PageState*>(g_object_get_data(G_OBJECT(page), kStateKey)) : nullptr;
}

void forget_exception(JSCContext* context) {
  if (jsc_context_get_exception(context)) jsc_context_clear_exception(context);
}

// settle(null, why): the call failed on the way.
void settle_failure(JSCValue* settle, std::string_view why) {
  JSCContext* context = jsc_value_get_context(settle);
  JSCValue* none = jsc_value_new_null(context);
  GBytes* bytes = g_bytes_new(why.data(), why.size());
  JSCValue* text = jsc_value_new_string_from_bytes(context, bytes);
  g_bytes_unref(bytes);
  if (JSCValue* r = jsc_value_function_call(settle, JSC_TYPE_VALUE, none, JSC_TYPE_VALUE, text, G_TYPE_NONE))
    g_object_unref(r);
  g_object_unref(text);
  g_object_unref(none);
  forget_exception(context);
}

void on_reply(GObject* source, GAsyncResult* result, gpointer page_id);

struct Bytes {
  GBytes* bytes;
  explicit Bytes(GBytes* b) : bytes(b) {}
  Bytes(const Bytes&) = delete;
  Bytes& operator=(const Bytes&) = delete;
  ~Bytes() {
    if (bytes) g_bytes_unref(bytes);
  }
  std::string_view view() const {
    gsize size = 0;
    const void* data = bytes ? g_bytes_get_data(bytes, &size) : nullptr;
    return {static_cast<const char*>(data), size};
  }
};

// Writes a long string as the content of a JSON string: the escapes are the
// ones the window's reader decodes; everything else goes as it is.
bool append_escaped(MemoryFile& file, std::string_view text) {
  char out[1 << 16];
  std::size_t used = 0;
  auto flush = [&] {
    bool ok = file.append({out, used});
    used = 0;
    return ok;
  };
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t at = 0; at < text.size();) {
    std::size_t run = at;
    while (run < text.size()) {
      const auto c = static_cast<unsigned char>(text[run]);
      if (c < 0x20 || c == '"' || c == '\\') break;
      ++run;
    }
    for (std::size_t from = at; from < run;) {
      if (used == sizeof out && !flush()) return false;
      std::size_t n = std::min(run - from, sizeof out - used);
      std::memcpy(out + used, text.data() + from, n);
      used += n;
      from += n;
    }
    at = run;
    if (at == text.size()) break;
    if (sizeof out - used < 6 && !flush()) return false;
    const auto c = static_cast<unsigned char>(text[at++]);
    out[used++] = '\\';
    if (c == '"' || c == '\\') {
      out[used++] = static_cast<char>(c);
    } else if (c == '\n') {
      out[used++] = 'n';
    } else {
      const char escape[] = {'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
      std::memcpy(out + used, escape, sizeof escape);
      used += sizeof escape;
    }
  }
  return flush();
}

// `v` as a whole number below `limit` (at most 2^53, where every whole
// number is exact and the cast defined), or -1. Takes `v` over.
double whole_below(JSCValue* v, double limit) {
  const double n = v && jsc_value_is_number(v) ? jsc_value_to_double(v) : -1;
  if (v) g_object_unref(v);
  return n >= 0 && n < limit && n == static_cast<double>(static_cast<std::uint64_t>(n)) ? n : -1;
}

// A page's array's length, as the page reads it, or -1 when it is none that
// an int holds (a proxy may answer anything).
int length_of(JSCValue* array) {
  return static_cast<int>(whole_below(jsc_value_object_get_property(array, "length"), 2147483648.0));
}

// A whole number that a page's array holds at `index`, or -1.
double number_at(JSCValue* array, guint index) {
  return whole_below(jsc_value_object_get_property_at_index(array, index), 9007199254740992.0);
}

bool is_bytes(JSCValue* v) {
  return v && jsc_value_is_typed_array(v) && jsc_value_typed_array_get_type(v) == JSC_TYPED_ARRAY_UINT8;
}

// The bytes of a Uint8Array, as they are now: a page may have detached or
// shrunk its buffer since it made the call.
std::string_view typed_bytes(JSCValue* array) {
  if (!is_bytes(array)) return {};
  gsize length = 0;
  const void* data = jsc_value_typed_array_get_data(array, &length);
  return data ? std::string_view(static_cast<const char*>(data), length) : std::string_view();
}

// The call's text with each of its long strings put back where the page's
// entry left a marker in their place ("\u0000" + the marker's rest + index,
// as a JSON string). `parts` is [marker, bytes, end...]: string i is the UTF-8
// of bytes from end i-1 (or 0) to end i. The long strings never went through
// JSON.stringify.
//
// Reading the marker and the ends may run page code (getters), which may let
// the bytes go or shrink them: the bytes are the array held since the call,
// looked at only after the last of those reads, and only while they have
// the size they had then.
bool write_joined(MemoryFile& file, std::string_view text, const Pending& call) {
  const int count = call.count - 2;
  JSCValue* marker_value = jsc_value_object_get_property_at_index(call.parts, 0);
  Bytes marker(marker_value && jsc_value_is_string(marker_value) ? jsc_value_to_string_as_bytes(marker_value) : nullptr);
  if (marker_value) g_object_unref(marker_value);
  if (marker.view().empty() || marker.view().front() != '\x01') return file.start() && file.append(text);
  const std::string needle = "\"\\u0001" + std::string(marker.view().substr(1));
  // Where each string goes: the marker's quotes, and the string's ends.
  struct Piece {
    std::size_t open, close;
    double from, to;
  };
  std::vector<Piece> pieces;
  for (std::size_t at = 0, found; (found = text.find(needle, at)) != std::string_view::npos;) {
    std::size_t digits = found + needle.size(), end = digits;
    int index = 0;
    while (end < text.size() && end - digits < 9 && text[end] >= '0' && text[end] <= '9')
      index = index * 10 + (text[end++] - '0');
    at = digits;
    // Not one of ours: the text as it is.
    if (end == digits || end >= text.size() || text[end] != '"' || index >= count) continue;
    const double from = index == 0 ? 0 : number_at(call.parts, static_cast<guint>(index + 1));
    pieces.push_back({found, end, from, number_at(call.parts, static_cast<guint>(index + 2))});
    at = end + 1;
  }
  const std::string_view bytes = typed_bytes(call.bytes);
  if (bytes.size() != call.size) return false;
  if (!file.start()) return false;
  std::size_t at = 0;
  for (const Piece& p : pieces) {
    if (p.from < 0 || p.to < p.from || p.to > static_cast<double>(bytes.size())) return false;
    const std::string_view value =
        bytes.substr(static_cast<std::size_t>(p.from), static_cast<std::size_t>(p.to - p.from));
    if (!file.append(text.substr(at, p.open + 1 - at)) || !append_escaped(file, value) || !file.append("\""))
      return false;
    at = p.close + 1;
  }
  return file.append(text.substr(at));
}

// Sends the next waiting call, unless the window has one already. A call
// that cannot be sent settles as failed and the next one is tried.
void send_next(guint64 page_id) {
  PageState* state = state_of(page_id);
  WebKitWebPage* page = the_extension ? webkit_web_extension_get_page(the_extension, page_id) : nullptr;
  while (state && page && !state->in_flight && !state->queue.empty()) {
    Pending call = state->queue.front();
    state->queue.pop_front();
    // The call is the window's from here: a call that page code makes while
    // this one's parts are read waits in the queue.
    state->in_flight = call.settle;
    state->in_flight_document = state->document;
    const Bytes text(jsc_value_to_string_as_bytes(call.text));
    g_object_unref(call.text);
    std::size_t size = text.view().size();
    GUnixFDList* fds = nullptr;
    GVariant* inline_text = nullptr;
    if (text.bytes && size <= kInlineLimit && !call.parts) {
      inline_text = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, text.view().data(), size, 1);
    } else if (text.bytes) {
      bool written = false;
      try {
        written = call.parts ? write_joined(state->request, text.view(), call)
                             : state->request.write(text.view()) >= 0;
      } catch (...) {
      }
      // What a getter threw is the call's failure, not its caller's.
      forget_exception(jsc_value_get_context(call.settle));
      size = state->request.written();
      if (written) {
        fds = g_unix_fd_list_new();
        if (g_unix_fd_list_append(fds, state->request.fd(), nullptr) < 0) g_clear_object(&fds);
      }
      if (fds) inline_text = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, nullptr, 0, 1);
    }
    call.drop_parts();
    if (!inline_text) {
      state->in_flight = nullptr;
      state->request.trim();
      settle_failure(call.settle, kNotPassed);
      g_object_unref(call.settle);
      continue;
    }
    GVariant* parameters =
        g_variant_new("(t@ayb)", static_cast<guint64>(size), inline_text, state->new_document ? TRUE : FALSE);
    WebKitUserMessage* message = webkit_user_message_new_with_fd_list(kCallMessage, parameters, fds);
    if (fds) g_object_unref(fds);
    state->new_document = false;
    webkit_web_page_send_message_to_view(page, message, nullptr, on_reply, GSIZE_TO_POINTER(page_id));
  }
}

// Hands the window's reply to the call's settle function.
void deliver(JSCValue* settle, WebKitUserMessage* reply) {
  GVariant* parameters = webkit_user_message_get_parameters(reply);
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(kReplyParameters)))
    return settle_failure(settle, "the window's reply to the call is unreadable");
  guint32 kind = 0;
  guint64 id = 0, length = 0;
  GVariant* inline_text = nullptr;
  g_variant_get(parameters, "(utt@ay)", &kind, &id, &length, &inline_text);
  gsize inline_size = 0;
  const char* text = static_cast<const char*>(g_variant_get_fixed_array(inline_text, &inline_size, 1));
  GUnixFDList* fds = webkit_user_message_get_fd_list(reply);
  bool whole = inline_size == length;
  const char* mapped = nullptr;
  if (fds && g_unix_fd_list_get_length(fds) > 0) {
    int fd = g_unix_fd_list_get(fds, 0, nullptr);
    // Mapped, not read: making the page's string is the one copy it needs.
    mapped = fd >= 0 ? map_memory_file(fd, length) : nullptr;
    if (fd >= 0) close(fd);
    whole = mapped != nullptr;
    text = mapped;
  }
  struct Unmap {
    const char* data;
    std::size_t size;
    ~Unmap() {
      if (data) unmap_memory_file(data, size);
    }
  } unmap{mapped, length};
  JSCContext* context = jsc_value_get_context(settle);
  if (!whole) {
    g_variant_unref(inline_text);
    return settle_failure(settle, "the window's reply to the call could not be read");
  }
  if (kind == static_cast<guint32>(ReplyKind::None)) {
    if (JSCValue* r = jsc_value_function_call(settle, G_TYPE_NONE)) g_object_unref(r);
  } else if (kind == static_cast<guint32>(ReplyKind::Outcome)) {
    GBytes* bytes = g_bytes_new_static(text, length);
    JSCValue* value = jsc_value_new_string_from_bytes(context, bytes);
    g_bytes_unref(bytes);
    // The window refuses ids that a double does not hold.
    if (JSCValue* r = jsc_value_function_call(settle, G_TYPE_DOUBLE, static_cast<double>(id), JSC_TYPE_VALUE, value,
                                              G_TYPE_NONE))
      g_object_unref(r);
    g_object_unref(value);
  } else {
    settle_failure(settle, std::string_view(text ? text : "", length));
  }
  g_variant_unref(inline_text);
  forget_exception(context);
}

void on_reply(GObject* source, GAsyncResult* result, gpointer page_id_pointer) {
  const guint64 page_id = GPOINTER_TO_SIZE(page_id_pointer);
  GError* error = nullptr;
  WebKitUserMessage* reply = webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &error);
  try {
    PageState* state = state_of(page_id);
    if (state && state->in_flight) {
      JSCValue* settle = state->in_flight;
      state->in_flight = nullptr;
      // A reply for a document that was replaced meanwhile has no one to go to.
      if (state->in_flight_document == state->document) {
        if (reply)
          deliver(settle, reply);
        else
          settle_failure(settle, std::string("the window did not answer the call: ") +
                                     (error ? error->message : "no reply"));
      }
      g_object_unref(settle);
      state->request.trim();
    }
  } catch (...) {
  }
  if (error) g_error_free(error);
  if (reply) g_object_unref(reply);
  try {
    send_next(page_id);
  } catch (...) {
  }
}

// UTF-8 cannot carry a lone surrogate: the text would arrive cut short.
bool well_formed(JSCContext* context, JSCValue* text) {
  JSCValue* r = jsc_value_object_invoke_method(text, "isWellFormed", G_TYPE_NONE);
  const bool whole = r && jsc_value_to_boolean(r);
  if (r) g_object_unref(r);
  forget_exception(context);
  return whole;
}

// __BRENVALE_PAGE_CHANNEL__(text, settle, parts): `parts` is [marker,
// bytes, end...] for a text whose long strings the page left out, their
// UTF-8 one after another in a Uint8Array.
void page_call(JSCValue* text, JSCValue* settle, JSCValue* parts, gpointer page_id_pointer) {
  const guint64 page_id = GPOINTER_TO_SIZE(page_id_pointer);
  JSCContext* context = jsc_context_get_current();
  constexpr char kExpected[] =
      "expected a call message text, a settle function and an array of a marker, bytes and their ends";
  const bool has_parts = !jsc_value_is_undefined(parts);
  if (!jsc_value_is_string(text) || !jsc_value_is_function(settle) || (has_parts && !jsc_value_is_array(parts)))
    return jsc_context_throw_with_name(context, "TypeError", kExpected);
  // The page passes its array even when it holds no long string: an
  // undefined argument costs JSC a thrown and caught exception here.
  const int count = has_parts ? length_of(parts) : 0;
  if (count < 0) return jsc_context_throw_with_name(context, "TypeError", kExpected);
  JSCValue* bytes_value = nullptr;
  std::size_t size = 0;
  if (count > 1) {
    // The ends rise and stay within the bytes; the bytes are read when the
    // call is sent, and the window checks that they are UTF-8.
    bytes_value = jsc_value_object_get_property_at_index(parts, 1);
    bool rising = is_bytes(bytes_value);
    size = rising ? typed_bytes(bytes_value).size() : 0;
    double last = 0;
    for (int i = 2; rising && i < count; ++i) {
      const double end = number_at(parts, static_cast<guint>(i));
      rising = end >= last && end <= static_cast<double>(size);
      last = end;
    }
    if (!rising || count == 2) g_clear_object(&bytes_value);
    if (!rising) return jsc_context_throw_with_name(context, "TypeError", kExpected);
  }
  Pending call{JSC_VALUE(g_object_ref(text)), JSC_VALUE(g_object_ref(settle)),
               bytes_value ? JSC_VALUE(g_object_ref(parts)) : nullptr, bytes_value, size, count};
  PageState* state = state_of(page_id);
  std::string_view refused = !state                      ? "the page has no channel to the window"
                             : !well_formed(context, text) ? protocol::kLoneSurrogate
                                                           : std::string_view();
  if (refused.empty()) {
    try {
      state->queue.push_back(call);
    } catch (...) {
      refused = kNotPassed;
    }
  }
  if (!refused.empty()) {
    settle_failure(settle, refused);
    return call.drop();
  }
  try {
    send_next(page_id);
  } catch (...) {
  }
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  if (!webkit_frame_is_main_frame(frame)) return;
  auto* state = static_cast<PageState*>(g_object_get_data(G_OBJECT(page), kStateKey));
  if (!state) {
    state = new (std::nothrow) PageState();
    if (!state) return;
    g_object_set_data_full(G_OBJECT(page), kStateKey, state, [](gpointer p) { delete static_cast<PageState*>(p); });
  }
  // A new document: what the old one still waited for is no longer wanted.
  state->drop_queue();
  ++state->document;
  state->new_document = true;
  if (!state->in_flight) state->request.release();
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* function = jsc_value_new_function(context, kPageFunction, G_CALLBACK(page_call),
                                              GSIZE_TO_POINTER(webkit_web_page_get_id(page)), nullptr, G_TYPE_NONE, 3,
                                              JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE);
  jsc_context_set_value(context, kPageFunction, function);
  g_object_unref(function);
  g_object_unref(context);
}

}  // namespace

}  // namespace bren_vale::shell::extension

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  bren_vale::shell::extension::the_extension = extension;
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(bren_vale::shell::extension::on_window_object_cleared), nullptr);
}
