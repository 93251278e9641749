#include "import/bounded_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZEL_IMPORT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEL_IMPORT_ASAN 1
#endif
#endif

#include "parallel/first_touch.h"
#include "picture/write_all.h"

namespace zel::import {

namespace {

constexpr int kOutOfMemory = 3;
constexpr int kFailed = 4;
constexpr int kOrphaned = 5;

// The pipe's size asked for: the most the system lets any process have by default.
constexpr int kPipeBytes = 1 << 20;

// The address space the process has now, from /proc/self/statm; 0 when it cannot be told.
std::size_t address_space_now() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long pages = 0;
  const bool read = std::fscanf(statm, "%lu", &pages) == 1;
  std::fclose(statm);
  return read ? pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

[[noreturn]] void run_child(const std::function<std::string(const Send& send)>& job,
                            const Bounds& bounds, int fd, pid_t caller) {
  if (bounds.child_start) bounds.child_start();
  // The child ends with its caller; a caller that ended before this was set has left the child
  // to another parent already, which the check after it sees.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != caller) ::_exit(kOrphaned);
  // A fault ends the child at once, as the caller's handlers (a sanitizer's, a window's) are for
  // the caller's own faults; the caller reports the signal. So do a stop signal and the end of
  // the processor time.
  for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGXCPU, SIGTERM, SIGINT}) {
    ::signal(signal, SIG_DFL);
  }
  // Some of the reading library's readers print to the standard streams themselves. The child's
  // answer goes through the pipe, so its streams go nowhere: the library's text neither reaches
  // the terminal in place of our sentence nor mixes into a picture or model written to stdout.
  const int nowhere = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (nowhere >= 0) {
    ::dup2(nowhere, STDOUT_FILENO);
    ::dup2(nowhere, STDERR_FILENO);
    if (nowhere > STDERR_FILENO) ::close(nowhere);
  }
  // The job's freed memory is kept for its next arrays; the child's end frees it all at once.
  parallel::keep_freed_pages();
  const rlim_t seconds = static_cast<rlim_t>(std::max<long long>(1, bounds.processor_time.count()));
  const rlimit cpu{seconds, seconds + 1};  // SIGXCPU at the bound, SIGKILL a second later
  ::setrlimit(RLIMIT_CPU, &cpu);
  if (memory_is_limited()) {
    const std::size_t allowed = address_space_now() + bounds.memory;
    const rlimit limit{allowed, allowed};
    ::setrlimit(RLIMIT_AS, &limit);
  }
  int status = 0;
  std::string output;
  try {
    output = job([fd](std::string_view bytes) { return picture::write_all(fd, bytes); });
  } catch (const std::bad_alloc&) {
    status = kOutOfMemory;
  } catch (...) {
    status = kFailed;
  }
  if (status == 0 && !picture::write_all(fd, output)) status = kFailed;
  ::_exit(status);
}

std::string seconds(std::chrono::milliseconds time) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(time.count()) / 1000.0);
  return text;
}

std::string why_ended(int status, const Bounds& bounds) {
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    if (signal == SIGXCPU) {
      return "took more than " + std::to_string(bounds.processor_time.count()) +
             " s of processor time to import";
    }
    const char* name = ::strsignal(signal);
    return std::string("stopped the import with signal ") + std::to_string(signal) +
           (name != nullptr ? std::string(" (") + name + ")" : "");
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemory) {
    return "needs more than " + std::to_string(bounds.memory >> 20) + " MiB of memory to import";
  }
  return "could not be imported (status " + std::to_string(WEXITSTATUS(status)) + ")";
}

// The thread that reaps a child whose answer came whole before it ended, while the system frees
// the child's memory. It is joined before the next child is forked, so that no thread of ours is
// starting or ending while the process is copied: a lock it held then (the allocator's among them)
// would stay held in the child for good. Never destroyed: one still waiting at the exit ends with
// the process.
std::mutex reaper_mutex;
std::thread* reaper = nullptr;

void join_reaper() {
  const std::lock_guard<std::mutex> hold(reaper_mutex);
  if (reaper == nullptr) return;
  reaper->join();
  delete reaper;
  reaper = nullptr;
}

// The child reaped on the reaper thread (the last one joined before this run's fork). False when
// no thread could be had.
bool reap_later(pid_t child) {
#if defined(__EMSCRIPTEN__)
  (void)child;
  return false;
#else
  const std::lock_guard<std::mutex> hold(reaper_mutex);
  try {
    reaper = new std::thread([child] {
      int status = 0;
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    });
    return true;
  } catch (const std::exception&) {
    return false;
  }
#endif
}

// The answer appended to a string, through a buffer as large as the pipe's.
class TextReader final : public AnswerReader {
 public:
  explicit TextReader(std::string& text) : text_(text) {}
  std::span<char> room() override { return buffer_; }
  void took(std::size_t n) override { text_.append(buffer_.data(), n); }

 private:
  std::string& text_;
  std::vector<char> buffer_ = std::vector<char>(kPipeBytes);
};

}  // namespace

bool memory_is_limited() {
#ifdef ZEL_IMPORT_ASAN
  return false;
#else
  return true;
#endif
}

BoundedResult run_bounded(const std::function<std::string()>& job, const Bounds& bounds) {
  std::string output;
  TextReader reader(output);
  BoundedResult result = run_bounded([&job](const Send&) { return job(); }, bounds, reader);
  if (result.problem.empty()) result.output = std::move(output);
  return result;
}

BoundedResult run_bounded(const std::function<std::string(const Send& send)>& job,
                          const Bounds& bounds, AnswerReader& reader) {
  BoundedResult result;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    result.problem = std::string("cannot be imported: ") + std::strerror(errno);
    return result;
  }
  // A large pipe, so that a large answer goes across in few reads: where the system allows less,
  // the pipe stays as it is.
  ::fcntl(fds[0], F_SETPIPE_SZ, kPipeBytes);
  join_reaper();
  std::fflush(nullptr);  // nothing buffered before the fork is written twice
  const pid_t caller = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) {
    result.problem = std::string("cannot be imported: ") + std::strerror(errno);
    ::close(fds[0]);
    ::close(fds[1]);
    return result;
  }
  if (child == 0) {
    ::close(fds[0]);
    run_child(job, bounds, fds[1], caller);
  }
  ::close(fds[1]);

  // Reads until the pipe ends; also stops when the child has ended while another process forked
  // meanwhile still holds the pipe's writing end.
  const auto end = std::chrono::steady_clock::now() + bounds.deadline;
  bool timed_out = false;
  bool stopped = false;
  bool reaped = false;
  bool answered = false;
  int status = 0;  // the child's, once reaped; a child reaped later gave its answer whole
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    if (bounds.keep_waiting && !bounds.keep_waiting()) {
      stopped = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count() + 1, 100)));
    if (ready < 0 && errno != EINTR) break;
    if (ready == 0 && !reaped) {
      reaped = ::waitpid(child, &status, WNOHANG) == child;
      if (reaped) ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
      continue;
    }
    if (ready <= 0) {
      if (reaped) break;
      continue;
    }
    const std::span<char> room = reader.room();
    const ssize_t n = ::read(fds[0], room.data(), room.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reader.took(static_cast<std::size_t>(n));
    if (reader.whole()) {
      answered = true;
      break;
    }
  }
  ::close(fds[0]);
  if (!reaped && answered)
    reaped = ::waitpid(child, &status, WNOHANG) == child || reap_later(child);
  if (!reaped) {
    if (timed_out || stopped) ::kill(child, SIGKILL);
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (stopped) {
    result.stopped = true;
    result.problem = "was stopped while it was imported";
  } else if (timed_out) {
    result.problem = "took longer than " + seconds(bounds.deadline) + " s to import";
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    result.problem = why_ended(status, bounds);
  }
  return result;
}

}  // namespace zel::import
