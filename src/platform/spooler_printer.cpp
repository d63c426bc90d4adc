// Print spooler: collects a print job and hands it to lp through fork and exec, never
// through a shell, so no byte or name is ever interpreted.
#include "platform/spooler_printer.h"

#include "platform/file_handle.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace quorin {
namespace {

// Readiness is asked in a loop while a job waits; looking along PATH once a second is
// plenty.
constexpr int64_t kRecheckMs = 1000;

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The job as an unnamed file the spooler reads as its standard input: unlike a pipe, a
// spooler that stops reading early can neither block us nor raise SIGPIPE.
int JobFile(const std::string& bytes) {
  int fd = ::memfd_create("quorin-print-job", MFD_CLOEXEC);
  if (fd < 0) {
    FileHandle f(std::tmpfile());
    if (f == nullptr) return -1;
    fd = ::dup(::fileno(f));
    f.reset();
    if (fd < 0) return -1;
  }
  if (!WriteAll(fd, bytes) || ::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string FindProgram(const std::string& program) {
  if (program.empty()) return "";
  if (program.find('/') != std::string::npos) return IsExecutableFile(program) ? program : "";
  const char* env = std::getenv("PATH");
  std::string path = env != nullptr ? env : "/bin:/usr/bin";
  size_t start = 0;
  for (;;) {
    size_t end = path.find(':', start);
    std::string dir =
        path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
    if (IsExecutableFile(candidate)) return candidate;
    if (end == std::string::npos) return "";
    start = end + 1;
  }
}

bool SpoolerPrinter::Available(int64_t now_ms) {
  if (checked_ms_ < 0 || now_ms - checked_ms_ >= kRecheckMs || now_ms < checked_ms_) {
    available_ = !FindProgram(program_).empty();
    checked_ms_ = now_ms;
  }
  return available_;
}

bool SpoolerPrinter::Ready(int64_t now_ms) {
  return Available(now_ms);
}

bool SpoolerPrinter::Write(uint8_t byte, int64_t now_ms) {
  if (failed_) {
    failed_ = false;
    job_.clear();
    return false;
  }
  if (!Available(now_ms)) return false;
  job_.push_back(static_cast<char>(byte));
  return true;
}

void SpoolerPrinter::EndJob() {
  if (job_.empty()) return;
  std::string bytes;
  bytes.swap(job_);
  int fd = JobFile(bytes);
  if (fd < 0) {
    failed_ = true;
    return;
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    // The spooler's own chatter ("request id is ...") must not land on the screen.
    int null_fd = ::open("/dev/null", O_WRONLY);
    ::dup2(fd, STDIN_FILENO);
    if (null_fd >= 0) {
      ::dup2(null_fd, STDOUT_FILENO);
      ::dup2(null_fd, STDERR_FILENO);
    }
    const char* argv[] = {program_.c_str(), "-o", "raw", nullptr};
    ::execvp(argv[0], const_cast<char* const*>(argv));
    ::_exit(127);
  }
  ::close(fd);
  if (pid < 0) {
    failed_ = true;
    return;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      failed_ = true;
      return;
    }
  }
  failed_ = !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace quorin
