#include "log/log.hpp"

#include <cstdio>
#include <ctime>
#include <string>

namespace bren_vale::log {

namespace {

const char* level_name(Level level) {
  switch (level) {
    case Level::Error: return "ERROR";
    case Level::Warn: return "WARN";
    case Level::Info: return "INFO";
    case Level::Debug: return "DEBUG";
    case Level::Trace: return "TRACE";
  }
  return "INFO";
}

std::FILE* console = stdout;

}  // namespace

void set_console(std::FILE* stream) { console = stream; }

void write(Level level, std::string_view target, std::string_view message) {
  if (level > Level::Info) return;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "[%Y-%m-%d][%H:%M:%S]", &tm);
  std::string line = stamp;
  line.append("[").append(level_name(level)).append("][").append(target).append("] ").append(message).append("\n");
  std::fwrite(line.data(), 1, line.size(), console);
  std::fflush(console);
}

}  // namespace bren_vale::log
