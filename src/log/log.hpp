#pragma once
// The program's log: one line per record,
// "[YYYY-MM-DD][HH:MM:SS][LEVEL][target] message" in UTC, to standard output
// and, once prepared, to the log file. Threshold: information.
#include <cstdio>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace bren_vale::log {

enum class Level { Error, Warn, Info, Debug, Trace };

// Log targets used by the program.
inline constexpr std::string_view kApp = "bren_vale";

// Whether lines of this level are written; callers check it before building
// a costly message.
constexpr bool enabled(Level level) { return level <= Level::Info; }

// Never fails: a line that cannot be written to an output is reported on
// standard error and lost for that output only.
void write(Level level, std::string_view target, std::string_view message);

// Where console lines go: standard output for the program, standard error for
// tools whose standard output carries their own results.
void set_console(std::FILE* stream);

// Log preparation: the log folder <roaming app data>/com.qorv.brenvale/logs
// created with parents, brenvale.log deleted when larger than 40000 bytes,
// then opened for appending; after this every line also goes to the file.
// The text on failure is for the caller's report.
base::Result<void> prepare();

inline void error(std::string_view target, std::string_view message) { write(Level::Error, target, message); }
inline void warn(std::string_view target, std::string_view message) { write(Level::Warn, target, message); }
inline void info(std::string_view target, std::string_view message) { write(Level::Info, target, message); }
inline void debug(std::string_view target, std::string_view message) { write(Level::Debug, target, message); }
inline void trace(std::string_view target, std::string_view message) { write(Level::Trace, target, message); }

}  // namespace bren_vale::log
