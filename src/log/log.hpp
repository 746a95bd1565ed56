#pragma once
// The program's log: one line per record,
// "[YYYY-MM-DD][HH:MM:SS][LEVEL][target] message" in UTC, to standard output
// and, once prepared, to the log file. Threshold: information.
#include <cstdio>
#include <string_view>

namespace bren_vale::log {

enum class Level { Error, Warn, Info, Debug, Trace };

// Log targets used by the program.
inline constexpr std::string_view kApp = "bren_vale";

void write(Level level, std::string_view target, std::string_view message);

// Where console lines go: standard output for the program, standard error for
// tools whose standard output carries their own results.
void set_console(std::FILE* stream);

inline void error(std::string_view target, std::string_view message) { write(Level::Error, target, message); }
inline void warn(std::string_view target, std::string_view message) { write(Level::Warn, target, message); }
inline void info(std::string_view target, std::string_view message) { write(Level::Info, target, message); }
inline void debug(std::string_view target, std::string_view message) { write(Level::Debug, target, message); }

}  // namespace bren_vale::log
