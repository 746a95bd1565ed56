/*
 * Starts brenvale-invoke as a child process, with standard input from a file or a pipe, output and
 * error in files of a per-run temporary folder, a changed environment and optional resource
 * limits. The constructor forks and execs, and when the input is piped a feeder thread writes it.
 * finish waits for the child, joins the thread and reads both files. The destructor also waits and
 * joins, so a run dropped unfinished is still reaped.
 */
#include "support/invoke.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <utility>

extern char** environ;

namespace brenvale_test {

namespace fs = std::filesystem;

namespace {

// This process's environment with the given variables replaced or added.
std::vector<std::string> environment(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    std::string_view entry(*e);
    bool replaced = false;
    // An entry counts as replaced only when it begins with "NAME=", so a variable whose name
    // merely starts with NAME is kept; the new values are appended after the copied entries.
    for (const auto& [name, value] : changes) replaced = replaced || entry.starts_with(name + "=");
    if (!replaced) out.emplace_back(entry);
  }
  for (const auto& [name, value] : changes) out.push_back(name + "=" + value);
  return out;
}

// The pointers point into texts, which must outlive the result and must not be resized; the
// trailing null ends the array as execve requires.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

RunningInvoke::RunningInvoke(const Invocation& call) : files_("invoke") {
  const fs::path in = files_.path() / "in", out = files_.path() / "out", err = files_.path() / "err";
  // The input is written to the file "in" unless it goes through a pipe or input_path names
  // another file.
  if (!call.input_through_pipe && call.input_path.empty()) std::ofstream(in, std::ios::binary) << call.input;

  std::vector<std::pair<std::string, std::string>> changes;
  if (!call.home.empty()) {
    changes.emplace_back("HOME", call.home.string());
    // With only home given, XDG_DATA_HOME follows it as home/.local/share.
    changes.emplace_back("XDG_DATA_HOME", (call.data_home.empty() ? call.home / ".local/share" : call.data_home).string());
  } else if (!call.data_home.empty()) {
    changes.emplace_back("XDG_DATA_HOME", call.data_home.string());
  }
#ifdef __SANITIZE_ADDRESS__
  // The sanitizer reserves far more address space than it uses: limit what is resident.
  if (call.limits) {
    std::string asan = "hard_rss_limit_mb=" + std::to_string(call.limits->memory_mib);
    // Appends to the caller's ASAN_OPTIONS instead of replacing them.
    if (const char* given = std::getenv("ASAN_OPTIONS")) asan = std::string(given) + ":" + asan;
    changes.emplace_back("ASAN_OPTIONS", asan);
  }
#endif
  std::vector<std::string> env = environment(changes);
  std::vector<std::string> args{BRENVALE_INVOKE};
  args.insert(args.end(), call.args.begin(), call.args.end());
  // Everything the child needs is built before fork, so the child does no allocation between fork
  // and exec.
  std::vector<char*> envp = pointers(env), argv = pointers(args);

  int fd_in = -1, feed = -1;
  if (call.input_through_pipe) {
    int ends[2];
    // O_CLOEXEC on both ends keeps the write end out of the exec'd child; a child that held it
    // would never see the end of its input.
    if (::pipe2(ends, O_CLOEXEC) == 0) {
      fd_in = ends[0];
      feed = ends[1];
      // Only the read end, which becomes the child's stdin, is made non-blocking.
      if (call.input_non_blocking) ::fcntl(fd_in, F_SETFL, ::fcntl(fd_in, F_GETFL) | O_NONBLOCK);
    }
  } else {
    fd_in = ::open((call.input_path.empty() ? in : call.input_path).c_str(), O_RDONLY | O_CLOEXEC);
  }
  int fd_out = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  int fd_err = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // When any stream cannot be opened no child starts; pid_ stays -1, and finish returns failure_.
  if (fd_in < 0 || fd_out < 0 || fd_err < 0) {
    failure_ = std::string("could not open the standard streams' files: ") + std::strerror(errno);
  } else if ((pid_ = ::fork()) == 0) {
    // Only async-signal-safe calls from here to exec.
    ::dup2(fd_in, 0);
    ::dup2(fd_out, 1);
    ::dup2(fd_err, 2);
    // Exit code 127 from the child means chdir or execve failed.
    if (!call.cwd.empty() && ::chdir(call.cwd.c_str()) != 0) ::_exit(127);
    if (call.limits) {
#ifndef __SANITIZE_ADDRESS__
      // Shifting MiB left by 20 gives bytes: 512 becomes 536870912.
      const rlim_t bytes = static_cast<rlim_t>(call.limits->memory_mib) << 20;
      rlimit mem{bytes, bytes};
      ::setrlimit(RLIMIT_AS, &mem);
#endif
      const auto seconds = static_cast<rlim_t>(call.limits->cpu_seconds);
      rlimit cpu{seconds, seconds};
      ::setrlimit(RLIMIT_CPU, &cpu);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  } else if (pid_ < 0) {
    failure_ = std::string("fork: ") + std::strerror(errno);
  }
  // The parent closes its copies, so after the fork only the child holds the read end and the
  // output files.
  for (int fd : {fd_in, fd_out, fd_err})
    if (fd >= 0) ::close(fd);
  if (feed >= 0) {
    // The thread owns a copy of the input and the write end, and closes the write end when done so
    // the child sees end of file.
    feeder_ = std::thread([feed, text = call.input, delay = call.input_delay_ms] {
      std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      // A reader that is gone ends the writing with EPIPE, not this process.
      sigset_t pipe_signal;
      sigemptyset(&pipe_signal);
      sigaddset(&pipe_signal, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
      for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(feed, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A zero-byte write or any error other than EINTR stops the feeding; the child gets only
        // what was written so far.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::close(feed);
    });
  }
}

// The moved-from object gets pid_ -1, so its destructor neither waits for the child nor reports it
// again.
RunningInvoke::RunningInvoke(RunningInvoke&& other) noexcept
    : files_(std::move(other.files_)),
      pid_(std::exchange(other.pid_, -1)),
      feeder_(std::move(other.feeder_)),
      failure_(std::move(other.failure_)) {}

RunningInvoke::~RunningInvoke() {
  // The child is waited for before the join, because a feeder blocked on a full pipe only stops
  // when the child reads or exits.
  if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  if (feeder_.joinable()) feeder_.join();
}

Outcome RunningInvoke::finish() {
  Outcome o;
  if (pid_ <= 0) {
    o.err = failure_.empty() ? "brenvale-invoke was already waited for" : failure_;
    return o;
  }
  int status = 0;
  // Retries only when interrupted; pid_ is cleared afterwards so a second finish reports "already
  // waited for".
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  if (feeder_.joinable()) feeder_.join();
  // exit_code stays -1 when a signal ended the child.
  if (WIFEXITED(status)) o.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
  o.out = read_file(files_.path() / "out");
  o.err = read_file(files_.path() / "err");
  return o;
}

}  // namespace brenvale_test
