// brenvale-invoke: runs commands of the core as a page call would, for tests
// and benchmarks.
//   brenvale-invoke NAME [ARGS]   one call; ARGS is a JSON object (default {})
//   brenvale-invoke --batch       one {"cmd":NAME,"args":{...}} per input line
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "common_tools/cmd/dispatcher.hpp"
#include "json/document.hpp"
#include "json/writer.hpp"
#include "log/log.hpp"
#include "platform/huge_pages.hpp"
#include "tools/invoke_state.hpp"
#include "tools/reply_literal.hpp"

using namespace bren_vale;
using namespace bren_vale::common_tools;

namespace {

// Writes out and clears what `out` holds.
void flush(std::string& out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // nobody reads the outcomes any more
    done += static_cast<std::size_t>(n);
  }
  out.clear();
}

// Each outcome line is written in one pass: a reply's payload goes out
// escaped twice, piece by piece, never held as a finished text.
void write_outcome(std::string& out, const cmd::Outcome& outcome) {
  if (outcome) {
    out += "{\"resolve\":";
    tools::write_reply_literal(out, *outcome, flush);
  } else {
    out += "{\"reject\":";
    json::write_string(out, outcome.error().text);
  }
  out += "}\n";
  flush(out);
}

void write_invalid(std::string& out, std::string_view text) {
  out += "{\"invalid\":";
  json::write_string(out, text);
  out += "}\n";
  flush(out);
}

// Standard input one line at a time, each line a writable view into one
// buffer that serves every line. A regular file is read into a buffer of its
// size at once; from a pipe, lines are taken as they arrive. A line too long
// for the memory there is is skipped and reported as dropped. Input that
// cannot be read ends the lines, with the reason kept.
class LineReader {
 public:
  struct Line {
    std::span<char> text;
    bool dropped = false;  // too long to hold; `text` is empty
  };

  LineReader() {
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode)) {
      const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
      file_left_ = static_cast<std::size_t>(st.st_size - std::max<off_t>(at, 0));
    }
  }

  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader() {
    if (buf_ != nullptr) ::munmap(buf_, capacity_);
  }

  // The next line, or nothing at the end of the input or at an error.
  std::optional<Line> next() {
    if (!error_.empty()) return std::nullopt;
    while (true) {
      if (scanned_ < end_)
        if (auto* nl = static_cast<char*>(std::memchr(buf_ + scanned_, '\n', end_ - scanned_))) {
          std::span<char> line(buf_ + begin_, nl);
          begin_ = scanned_ = static_cast<std::size_t>(nl - buf_) + 1;
          return take(line);
        }
      scanned_ = end_;
      if (dropping_) begin_ = scanned_ = end_ = 0;  // what is read of the line is let go
      if (eof_) {
        if (begin_ == end_ && !dropping_) return std::nullopt;
        std::span<char> line(buf_ + begin_, end_ - begin_);
        begin_ = scanned_ = end_;
        return take(line);
      }
      fill();
      if (!error_.empty()) return std::nullopt;
    }
  }

  // Why the input could not be read; empty when it ended as it should.
  const std::string& error() const { return error_; }

 private:
  // The buffer is a mapping of its own, grown by remapping: a long line is
  // never copied, nor held twice while it grows. (Huge pages advised inside a
  // malloc block split its mapping, and realloc then copies.)
  char* buf_ = nullptr;
  std::size_t capacity_ = 0, begin_ = 0, scanned_ = 0, end_ = 0;
  std::size_t file_left_ = 0;  // what a regular file still holds
  bool eof_ = false;
  bool dropping_ = false;  // reading past a line that did not fit
  std::string error_;

  // The line ended, or, when it did not fit, its drop.
  Line take(std::span<char> line) {
    if (!dropping_) return Line{line};
    dropping_ = false;
    return Line{{}, true};
  }

  // Tries smaller steps when doubling fails, so that a line may take nearly
  // all the memory there is, as from a file.
  bool grow() {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t least = std::max(end_ + 1, std::size_t{64} << 10);
    for (std::size_t want : {std::max({capacity_ * 2, end_ + file_left_ + 1, least}), std::max(capacity_ * 2, least),
                             std::max(capacity_ + capacity_ / 4, least)}) {
      want = (want + page - 1) / page * page;
      void* p = buf_ ? ::mremap(buf_, capacity_, want, MREMAP_MAYMOVE)
                     : ::mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED) continue;
      buf_ = static_cast<char*>(p);
      capacity_ = want;
      platform::advise_huge_pages(p, want);
      return true;
    }
    return false;
  }

  void fill() {
    // The lines before this one are done with.
    if (begin_ > 0) {
      std::memmove(buf_, buf_ + begin_, end_ - begin_);
      end_ -= begin_;
      scanned_ -= begin_;
      begin_ = 0;
    }
    if (end_ == capacity_ && !grow()) {
      // Without a first buffer there is nothing to read into.
      if (buf_ == nullptr) {
        error_ = std::string("no memory for the line buffer: ") + std::strerror(errno);
        return;
      }
      dropping_ = true;
      begin_ = scanned_ = end_ = 0;
    }
    const ssize_t n = ::read(STDIN_FILENO, buf_ + end_, capacity_ - end_);
    if (n < 0 && errno == EINTR) return;
    // A non-blocking input that has nothing yet: wait until it has.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd in{STDIN_FILENO, POLLIN, 0};
      if (::poll(&in, 1, -1) >= 0 || errno == EINTR) return;
    }
    if (n < 0) {
      error_ = std::strerror(errno);
      return;
    }
    if (n == 0) {
      eof_ = true;
      return;
    }
    end_ += static_cast<std::size_t>(n);
    file_left_ -= std::min(file_left_, static_cast<std::size_t>(n));
  }
};

// The exit code of a batch whose input could not be read to its end.
constexpr int kInputFailed = 3;

cmd::Outcome call(std::string_view name, json::Node args, const cmd::States& states) {
  cmd::PageCall page_call{name, args, &states, cmd::ReplyHandle({}, {})};
  return cmd::run_command(page_call);
}

int batch(const cmd::States& states) {
  LineReader in;
  std::string out;
  while (auto line = in.next()) {
    if (line->dropped) {
      write_invalid(out, "not enough memory to hold the line");
      continue;
    }
    // The arguments are read in place: the line's strings decode within it.
    auto parsed = json::Document::read_in_place(line->text);
    if (!parsed) {
      write_invalid(out, parsed.error().text());
      continue;
    }
    const json::Node root = parsed->root();
    if (!root.is_object()) {
      write_invalid(out, "a line must be a JSON object");
      continue;
    }
    auto name = root.find("cmd");
    auto args = root.find("args");
    std::string scratch;
    if (!name || !name->is_string())
      write_invalid(out, "\"cmd\" must be a string");
    else if (args && !args->is_object())
      write_invalid(out, "\"args\" must be an object");
    else
      write_outcome(out, call(name->text(scratch), args ? *args : json::empty_object(), states));
  }
  if (!in.error().empty()) {
    std::fprintf(stderr, "brenvale-invoke: cannot read standard input: %s\n", in.error().c_str());
    return kInputFailed;
  }
  return 0;
}

}  // namespace

constexpr char kUsage[] = "usage: brenvale-invoke NAME [ARGS] | brenvale-invoke --batch | brenvale-invoke --help\n";

void print_help() {
  std::string text = kUsage;
  text +=
      "\n"
      "  NAME [ARGS]  one call; ARGS is the arguments object as JSON (default {})\n"
      "  --batch      one {\"cmd\":NAME,\"args\":{...}} per line of standard input\n"
      "  --help       this text\n"
      "\n"
      "Each call prints {\"resolve\":\"<reply text>\"} or {\"reject\":\"<why>\"}; a batch line that\n"
      "is not such an object prints {\"invalid\":\"<why>\"}. Log lines go to standard error.\n"
      "Exit codes: 0 every call answered, 1 start-up failed, 2 usage error, 3 standard input\n"
      "could not be read (why is on standard error).\n"
      "\n"
      "Commands and their argument keys:\n";
  for (const cmd::CommandEntry& entry : cmd::command_table()) {
    text += "  ";
    text += entry.name;
    for (std::string_view key : entry.keys) (text += ' ') += key;
    text += '\n';
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
}

int main(int argc, char** argv) {
  // Standard output carries only outcome lines.
  log::set_console(stderr);
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // Help needs no home, database or log.
  if (std::string_view(argv[1]) == "--help") {
    print_help();
    return 0;
  }
  auto states = tools::make_invoke_states();
  if (!states) {
    app::report_startup_error(states.error());
    return 1;
  }
  if (std::string_view(argv[1]) == "--batch") return batch(*states);
  std::optional<json::Document> args;
  if (argc >= 3) {
    auto parsed = json::Document::read_in_place(std::span<char>(argv[2], std::strlen(argv[2])));
    if (!parsed || !parsed->root().is_object()) {
      std::fprintf(stderr, "ARGS must be a JSON object: %s\n",
                   parsed ? "not an object" : parsed.error().text().c_str());
      return 2;
    }
    args = std::move(*parsed);
  }
  std::string out;
  write_outcome(out, call(argv[1], args ? args->root() : json::empty_object(), *states));
  return 0;
}
