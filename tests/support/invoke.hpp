#pragma once
// Runs brenvale-invoke, the command-line face of the commands, as its own
// process: arguments, standard input, home and data home, and limits on what
// the process may take.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/files.hpp"

namespace brenvale_test {

struct Limits {
  long memory_mib;   // resident memory under ASan, address space otherwise
  long cpu_seconds;  // a guard against a busy loop
};

// Each member has an initializer of its own, so that a call names only the
// ones it needs ({.input = ..., .home = ...}) and g++ 12 does not call the
// others missing.
struct Invocation {
  std::vector<std::string> args{"--batch"};
  std::string input{};  // standard input
  bool input_through_pipe{false};  // a pipe written as it is read, instead of a file
  // With input_through_pipe: the pipe's read end non-blocking, and a wait before the input is written.
  bool input_non_blocking{false};
  int input_delay_ms{0};
  std::filesystem::path input_path{};  // when given, standard input is opened from it instead
  // HOME, and XDG_DATA_HOME as <home>/.local/share unless data_home is given;
  // an empty one leaves the variable as this process has it.
  std::filesystem::path home{};
  std::filesystem::path data_home{};
  std::filesystem::path cwd{};  // empty: this process's
  std::optional<Limits> limits{};
};

struct Outcome {
  int exit_code = -1;  // -1 when it did not exit by itself
  int signal = 0;      // the signal that ended it, or 0
  std::string out, err;
};

// A started brenvale-invoke. Several can run at once; finish() waits for one
// and gives what it wrote. Dropped unfinished, it is still waited for.
class RunningInvoke {
 public:
  explicit RunningInvoke(const Invocation& call);
  RunningInvoke(RunningInvoke&& other) noexcept;
  RunningInvoke& operator=(RunningInvoke&&) = delete;
  ~RunningInvoke();

  Outcome finish();

 private:
  TempFolder files_;  // standard input, output and error
  pid_t pid_ = -1;
  std::thread feeder_;  // writes the input into the pipe
  std::string failure_;  // why it could not start
};

inline Outcome run_invoke(const Invocation& call) { return RunningInvoke(call).finish(); }

}  // namespace brenvale_test
