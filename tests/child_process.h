#pragma once

// Runs one of the built programs as a user would: in a folder of its own, stdin from /dev/null,
// its standard output and error stream collected.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zel_test {

struct ChildResult {
  int status = -1;  // the exit status; 128 + the signal when killed; -1 when it never ran
  std::string out;
  std::string err;
};

struct ChildOptions {
  std::filesystem::path dir = ".";
  std::vector<std::string> env{};  // NAME=value to set, NAME alone to unset
  bool as_nobody = false;          // give up root first, so file permissions bind the program
  std::chrono::seconds timeout{120};
  std::vector<int> closed{};   // descriptors 0 to 2 to leave closed, as `prog >&-` does
  std::string out_to{};        // a file for standard output in place of the capture, e.g. /dev/full
  std::string in_from{};       // a file for standard input in place of /dev/null
  uint64_t address_space = 0;  // a limit of the address space in bytes, as `prlimit --as`; 0: none
  std::vector<int> ignored{};  // signals the program starts with ignored; all others as by default
};

namespace child_detail {

// A temporary file that is gone once read.
struct Capture {
  Capture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zel-child-XXXXXX").string();
    fd = ::mkstemp(pattern.data());
    if (fd >= 0) ::unlink(pattern.c_str());
  }
  ~Capture() {
    if (fd >= 0) ::close(fd);
  }
  std::string text() const {
    std::string s;
    char buffer[4096];
    ssize_t n;
    for (off_t at = 0; (n = ::pread(fd, buffer, sizeof buffer, at)) > 0; at += n) {
      s.append(buffer, static_cast<size_t>(n));
    }
    return s;
  }
  int fd = -1;
};

// In a child just forked: the signals as a fresh program has them, whatever the test runner set
// (a runner that ignores SIGINT would otherwise hand that on through exec).
inline void reset_signals() {
  for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace child_detail

// Waits up to `timeout` for the child to end and gives its wait status; a child still running
// then is killed, and nothing is given.
inline std::optional<int> wait_child(pid_t pid, std::chrono::milliseconds timeout) {
  int wstatus = 0;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const pid_t ended = ::waitpid(pid, &wstatus, WNOHANG);
    if (ended == pid) return wstatus;
    if (ended < 0 && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
      }
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

inline ChildResult run_child(const std::string& program, const std::vector<std::string>& args,
                             const ChildOptions& options = {}) {
  ChildResult r;
  const child_detail::Capture out, err;
  if (out.fd < 0 || err.fd < 0) {
    ADD_FAILURE() << "cannot make capture files for " << program;
    return r;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    child_detail::reset_signals();
    for (const int signal : options.ignored) ::signal(signal, SIG_IGN);
    const int in =
        ::open(options.in_from.empty() ? "/dev/null" : options.in_from.c_str(), O_RDONLY);
    if (in < 0 || ::chdir(options.dir.c_str()) != 0) ::_exit(120);
    ::dup2(in, 0);
    ::dup2(out.fd, 1);
    ::dup2(err.fd, 2);
    if (!options.out_to.empty()) {
      const int to = ::open(options.out_to.c_str(), O_WRONLY);
      if (to < 0) ::_exit(123);
      ::dup2(to, 1);
    }
    for (const int fd : options.closed) ::close(fd);
    if (options.address_space != 0) {
      const rlimit limit{options.address_space, options.address_space};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(124);
    }
    for (const std::string& setting : options.env) {
      const size_t equals = setting.find('=');
      if (equals == std::string::npos) {
        ::unsetenv(setting.c_str());
      } else {
        ::setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
      }
    }
    if (options.as_nobody && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      ::_exit(121);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(122);
  }
  if (pid < 0) {
    ADD_FAILURE() << "cannot start " << program;
    return r;
  }
  const std::optional<int> ended = wait_child(pid, options.timeout);
  if (!ended) {
    ADD_FAILURE() << program << " did not end";
    return r;
  }
  const int wstatus = *ended;
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  r.out = out.text();
  r.err = err.text();
  return r;
}

}  // namespace zel_test
