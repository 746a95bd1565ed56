#pragma once
// What the window and its web process extension agree on for the page-call
// channel. The extension gives the page one function; each call's message
// text goes to the window as one user message and its outcome comes back as
// the reply, a long text in a memory file (memfd) passed beside the message.
//
// Call message "brenvale-call", parameters (t ay b): the text's length in
// bytes, the text itself when it is short (else the first fd holds it), and
// whether it is the first call of a newly loaded page.
// Reply, parameters (u t t ay): the kind below, the id of the page function
// for an outcome, the text's length, and the text when it is short (else in
// the first fd).
#include <cstddef>
#include <cstdint>

namespace bren_vale::shell::extension {

inline constexpr char kCallMessage[] = "brenvale-call";
inline constexpr char kCallParameters[] = "(tayb)";
inline constexpr char kReplyParameters[] = "(uttay)";

enum class ReplyKind : std::uint32_t {
  None = 0,     // answered otherwise (a script) or not at all: nothing to hand to the page
  Outcome = 1,  // the text goes to the page function of the id
  Failure = 2,  // the call failed on the way: the text goes to the call's error function
};

// Texts up to this size travel inside the message; a memory file costs more
// than it saves below it.
inline constexpr std::size_t kInlineLimit = 64 << 10;
// A memory file up to this size is kept for the next call; a larger one is
// given up once its call is done.
inline constexpr std::size_t kKeptBuffer = 16 << 20;

// The page's function, on the top frame's window of the embedded pages:
// __BRENVALE_PAGE_CHANNEL__(text, settle, parts), `settle` called once later
// with (id, text) for an outcome, (null, why) for a failure, () for neither.
// `parts` is [marker] or [marker, bytes, end...]: the call's long strings as
// UTF-8 in a Uint8Array, each in the text's place of the marker and its index.
inline constexpr char kPageFunction[] = "__BRENVALE_PAGE_CHANNEL__";

// The folder beside the program that holds the extension, and its file.
inline constexpr char kFolder[] = "web-extension";
inline constexpr char kModule[] = "libbrenvale-page-channel.so";

}  // namespace bren_vale::shell::extension
