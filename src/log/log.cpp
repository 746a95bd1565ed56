/*
 * Routes log lines through spdlog to the console and, once prepare has run, to a log file as well.
 * A single Outputs that is never destroyed holds the sinks under a mutex. Any change of sink
 * builds a new TargetLogger, and write fetches the current one under the lock and emits outside
 * it, so a call already running keeps the logger it took. LineFormatter formats each line with the
 * call's target as the logger name, and each line is flushed at once. A write failure goes to
 * report_failure on standard error.
 */
#include "log/log.hpp"

#include "base/product.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include <spdlog/details/log_msg.h>
#include <spdlog/formatter.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>

#include "platform/known_folders.hpp"
#include "platform/os_error.hpp"

namespace bren_vale::log {

namespace {

namespace fs = std::filesystem;

// In bytes. prepare deletes a log file larger than this before opening it, so the next run starts
// a fresh file instead of appending.
constexpr std::uintmax_t kSizeLimit = 40000;

spdlog::level::level_enum to_spdlog(Level level) {
  switch (level) {
    case Level::Error: return spdlog::level::err;
    case Level::Warn: return spdlog::level::warn;
    case Level::Info: return spdlog::level::info;
    case Level::Debug: return spdlog::level::debug;
    case Level::Trace: return spdlog::level::trace;
  }
  return spdlog::level::info;
}

// spdlog's critical has no Level of its own and is shown as ERROR. off and any other value fall
// through to INFO.
std::string_view level_name(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::err:
    case spdlog::level::critical: return "ERROR";
    case spdlog::level::warn: return "WARN";
    case spdlog::level::debug: return "DEBUG";
    case spdlog::level::trace: return "TRACE";
    default: return "INFO";
  }
}

// "[2024-01-02][03:04:05][INFO][target] message\n", the time in UTC.
class LineFormatter final : public spdlog::formatter {
 public:
  void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override {
    std::time_t secs = std::chrono::system_clock::to_time_t(msg.time);
    std::tm tm{};
    // gmtime_r fills tm in UTC. Its years count from 1900 and its months from 0, hence the offsets
    // below.
    gmtime_r(&secs, &tm);
    fmt::format_to(std::back_inserter(dest), "[{:04}-{:02}-{:02}][{:02}:{:02}:{:02}][{}][{}] ", tm.tm_year + 1900,
                   tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, level_name(msg.level),
                   std::string_view(msg.logger_name.data(), msg.logger_name.size()));
    dest.append(msg.payload.data(), msg.payload.data() + msg.payload.size());
    dest.push_back('\n');
  }
  std::unique_ptr<spdlog::formatter> clone() const override { return std::make_unique<LineFormatter>(); }
};

// Standard output (or error): each line passed on at its end. Unlike spdlog's
// own console sinks it reports a failed write, so that the failure is seen.
class ConsoleSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit ConsoleSink(std::FILE* stream) : stream_(stream) {}

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    // A short write or a failed flush becomes an spdlog exception carrying errno, which the logger
    // passes to its error handler. clearerr lets the next line try again instead of failing on the
    // stream's sticky error flag.
    if (std::fwrite(line.data(), 1, line.size(), stream_) != line.size() || std::fflush(stream_) != 0) {
      int err = errno;
      std::clearerr(stream_);
      spdlog::throw_spdlog_ex("failed writing to the console", err);
    }
  }
  // Each line is already flushed in sink_it_, so there is nothing left to flush.
  void flush_() override {}

 private:
  std::FILE* stream_;
};

// The logger takes each call's target as the record's name, so that one set
// of sinks serves every target.
class TargetLogger final : public spdlog::logger {
 public:
  using spdlog::logger::logger;
  void emit(spdlog::level::level_enum level, std::string_view target, std::string_view message) {
    // The target becomes the record's logger name, which LineFormatter prints in the fourth
    // bracket.
    spdlog::details::log_msg msg(spdlog::source_loc{}, spdlog::string_view_t(target.data(), target.size()), level,
                                 spdlog::string_view_t(message.data(), message.size()));
    log_it_(msg, should_log(level), false);
  }
};

void report_failure(const std::string& what) {
  std::fprintf(stderr, "brenvale: a log line could not be written: %s\n", what.c_str());
  std::fflush(stderr);
}

struct Outputs {
  std::mutex mutex;
  spdlog::sink_ptr console = std::make_shared<ConsoleSink>(stdout);
  spdlog::sink_ptr file;
  std::shared_ptr<TargetLogger> logger;

  // Called with the mutex held. The sinks of a logger never change once it
  // serves calls; a change of outputs installs a new logger.
  void rebuild() {
    std::vector<spdlog::sink_ptr> sinks{console};
    if (file) sinks.push_back(file);
    auto next = std::make_shared<TargetLogger>("bren_vale", sinks.begin(), sinks.end());
    next->set_formatter(std::make_unique<LineFormatter>());
    next->set_level(spdlog::level::info);
    // Every line is flushed before the call returns.
    next->flush_on(spdlog::level::trace);
    // report_failure only prints to standard error. A failed output loses the line, and the caller
    // of write sees no exception.
    next->set_error_handler(report_failure);
    logger = std::move(next);
  }

  std::shared_ptr<TargetLogger> current() {
    std::lock_guard lock(mutex);
    // A line written before any set_console or prepare builds a console-only logger here.
    if (!logger) rebuild();
    return logger;
  }
};

Outputs& outputs() {
  static Outputs* o = new Outputs();  // never destroyed: logging may happen during exit
  return *o;
}

std::unexpected<base::Error> failed(std::string_view what, const fs::path& p, const std::string& why) {
  return base::fail("failed to " + std::string(what) + " " + p.string() + ": " + why);
}

}  // namespace

void set_console(std::FILE* stream) {
  Outputs& o = outputs();
  std::lock_guard lock(o.mutex);
  o.console = std::make_shared<ConsoleSink>(stream);
  // The logger is rebuilt at once so the next write uses the new stream. A logger that has already
  // been fetched keeps the old one until it is released.
  o.rebuild();
}

void write(Level level, std::string_view target, std::string_view message) {
  if (!enabled(level)) return;
  outputs().current()->emit(to_spdlog(level), target, message);
}

base::Result<void> prepare() {
  auto base = platform::roaming_app_data_folder();
  if (!base) return std::unexpected("failed to get the roaming app data folder: " + base.error().text);
  fs::path folder = *base / base::product::kIdentifier / "logs";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return failed("create the log folder", folder, platform::os_error_text(ec));
  fs::path file = folder / (std::string(base::product::kName) + ".log");

  struct stat st{};
  // A missing file is not an error: stat fails with ENOENT, and the file is created when it is
  // opened below.
  if (::stat(file.c_str(), &st) == 0) {
    if (static_cast<std::uintmax_t>(st.st_size) > kSizeLimit && ::unlink(file.c_str()) != 0)
      return failed("delete the log file", file, platform::os_error_text(errno));
  } else if (errno != ENOENT) {
    return failed("read the size of the log file", file, platform::os_error_text(errno));
  }

  spdlog::sink_ptr sink;
  try {
    // false makes spdlog append instead of truncating. The sink reports a failed open by throwing.
    sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), false);
  } catch (const std::exception& e) {
    return failed("open the log file", file, e.what());
  }
  Outputs& o = outputs();
  std::lock_guard lock(o.mutex);
  o.file = std::move(sink);
  o.rebuild();
  return {};
}

}  // namespace bren_vale::log
