// Safe files: reading with read errors kept apart from the end of the file, and replacing a
// file through a complete, synced copy beside it.
#include "platform/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace quorin {
namespace {

bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool Applies(const FileFault& f, const std::string& name, FileOp op) {
  return f.op == op && (f.name.empty() || SameIgnoringAsciiCase(f.name, name));
}

std::string DirectoryOf(const std::string& path) {
  const size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  if (cut == 0) return "/";
  return path.substr(0, cut);
}

// Opens without waiting for a FIFO's other end, then refuses what is not a regular file.
int OpenRegular(const std::string& path, int flags, mode_t mode, OpenStatus* status) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) {
    *status = errno == ENOENT || errno == ENOTDIR ? OpenStatus::kNotFound
              : errno == ENXIO                    ? OpenStatus::kNotRegular
                                                  : OpenStatus::kUnreadable;
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    *status = OpenStatus::kUnreadable;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    *status = OpenStatus::kNotRegular;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  *status = OpenStatus::kOk;
  return fd;
}

}  // namespace

size_t FileFaults::Allowed(const std::string& name, FileOp op, uint64_t done, size_t n,
                           int* error) const {
  size_t allowed = n;
  for (const FileFault& f : faults_) {
    if (!Applies(f, name, op)) continue;
    if (done >= f.after) {
      *error = f.error;
      return 0;
    }
    allowed = static_cast<size_t>(std::min<uint64_t>(allowed, f.after - done));
  }
  return allowed;
}

int FileFaults::ErrorOf(const std::string& name, FileOp op) const {
  for (const FileFault& f : faults_)
    if (Applies(f, name, op)) return f.error;
  return 0;
}

void FileFaults::Step(const char* what, const std::string& name) const {
  ++steps_;
  step_log_.push_back(std::string(what) + " " + name);
  if (crash_at_ != 0 && steps_ == crash_at_) ::_exit(kCrashStepStatus);
}

std::string FileNameOf(const std::string& path) {
  const size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// ---------------------------------------------------------------------------------------

OpenStatus InputFile::Open(const std::string& path, const FileFaults* faults) {
  Close();
  error_ = 0;
  OpenStatus status = OpenStatus::kNotFound;
  if (path.empty()) return status;
  fd_ = OpenRegular(path, O_RDONLY, 0, &status);
  if (fd_ < 0) {
    error_ = errno;
    return status;
  }
  struct stat st;
  size_ = ::fstat(fd_, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
  name_ = FileNameOf(path);
  faults_ = faults != nullptr && !faults->empty() ? faults : nullptr;
  return OpenStatus::kOk;
}

void InputFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pos_ = len_ = 0;
  done_ = 0;
}

ptrdiff_t InputFile::RawRead(char* data, size_t n) {
  if (fd_ < 0) return 0;
  if (error_ != 0) return -1;
  if (faults_ != nullptr) {
    int err = 0;
    n = faults_->Allowed(name_, FileOp::kRead, done_, n, &err);
    if (n == 0) {
      error_ = err;
      return -1;
    }
  }
  for (;;) {
    const ssize_t got = ::read(fd_, data, n);
    if (got >= 0) {
      done_ += static_cast<uint64_t>(got);
      return got;
    }
    if (errno != EINTR) {
      error_ = errno;
      return -1;
    }
  }
}

int InputFile::Fill() {
  pos_ = len_ = 0;
  const ptrdiff_t got = RawRead(buf_, sizeof buf_);
  if (got < 0) return kError;
  if (got == 0) return kEnd;
  len_ = static_cast<size_t>(got);
  pos_ = 1;
  return static_cast<unsigned char>(buf_[0]);
}

ptrdiff_t InputFile::Read(void* data, size_t n) {
  char* out = static_cast<char*>(data);
  // What the buffer holds never passes its size: said here, so that the optimiser, which
  // sees a larger n from the caller, knows the copy's bound too.
  const size_t held = std::min(len_, sizeof buf_);
  size_t copied = std::min(n, held - std::min(pos_, held));
  std::copy(buf_ + pos_, buf_ + pos_ + copied, out);
  pos_ += copied;
  if (copied == n) return static_cast<ptrdiff_t>(copied);
  const ptrdiff_t got = RawRead(out + copied, n - copied);
  if (got < 0) return copied > 0 ? static_cast<ptrdiff_t>(copied) : -1;
  return static_cast<ptrdiff_t>(copied) + got;
}

bool InputFile::Rewind() {
  if (fd_ < 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return false;
  pos_ = len_ = 0;
  done_ = 0;
  return true;
}

// ---------------------------------------------------------------------------------------

bool OutputFile::OpenAppend(const std::string& path, const FileFaults* faults, mode_t mode) {
  Close();
  error_ = 0;
  OpenStatus status;
  const int fd = OpenRegular(path, O_WRONLY | O_APPEND | O_CREAT, mode, &status);
  if (fd < 0) {
    error_ = errno != 0 ? errno : EINVAL;
    return false;
  }
  Adopt(fd, FileNameOf(path), faults);
  return true;
}

void OutputFile::Adopt(int fd, const std::string& name, const FileFaults* faults) {
  Close();
  fd_ = fd;
  name_ = name;
  faults_ = faults != nullptr && !faults->empty() ? faults : nullptr;
  done_ = 0;
  error_ = 0;
  buf_.clear();
}

bool OutputFile::RawWrite(const char* data, size_t n) {
  if (n > 0) FileStep(faults_, "write", name_);
  while (n > 0) {
    size_t chunk = n;
    if (faults_ != nullptr) {
      int err = 0;
      chunk = faults_->Allowed(name_, FileOp::kWrite, done_, n, &err);
      if (chunk == 0) {
        Fail(err);
        return false;
      }
    }
    const ssize_t put = ::write(fd_, data, chunk);
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
      return false;
    }
    done_ += static_cast<uint64_t>(put);
    data += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

bool OutputFile::Write(std::string_view bytes) {
  if (error_ != 0) return false;
  if (fd_ < 0) {
    Fail(EBADF);
    return false;
  }
  constexpr size_t kBufferSize = 64 * 1024;
  if (buf_.size() + bytes.size() > kBufferSize && !Flush()) return false;
  if (bytes.size() >= kBufferSize) return RawWrite(bytes.data(), bytes.size());
  buf_.append(bytes);
  return true;
}

bool OutputFile::Flush() {
  if (error_ != 0) return false;
  if (fd_ < 0) {
    if (buf_.empty()) return true;
    Fail(EBADF);
    return false;
  }
  if (faults_ != nullptr) {
    if (const int err = faults_->FlushError(name_); err != 0) {
      Fail(err);
      return false;
    }
  }
  const bool ok = RawWrite(buf_.data(), buf_.size());
  buf_.clear();
  return ok;
}

bool OutputFile::Sync() {
  if (!Flush()) return false;
  FileStep(faults_, "sync", name_);
  if (const int err = faults_ != nullptr ? faults_->ErrorOf(name_, FileOp::kSync) : 0; err != 0)
    Fail(err);
  else if (::fsync(fd_) != 0)
    Fail(errno);
  return error_ == 0;
}

bool OutputFile::Close() {
  if (fd_ < 0) return error_ == 0;
  Flush();
  if (::close(fd_) != 0) Fail(errno);
  fd_ = -1;
  buf_.clear();
  return error_ == 0;
}

// ---------------------------------------------------------------------------------------

bool ReplacementFile::Fail(int error) {
  if (error_ == 0) error_ = error;
  Abandon();
  return false;
}

bool ReplacementFile::Create(const std::string& target, const FileFaults* faults,
                             const std::string& temp_name, mode_t new_mode) {
  Abandon();
  error_ = 0;
  prepared_ = installed_ = false;
  target_ = target;
  faults_ = faults;
  struct stat st;
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // The link stays; the file it names is the one replaced.
    if (char* real = ::realpath(target.c_str(), nullptr)) {
      target_ = real;
      std::free(real);
    }
  }
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return Fail(errno);
  if (exists && !S_ISREG(st.st_mode)) return Fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);

  const std::string dir = DirectoryOf(target_);
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  // Until its permissions are set, the temporary is open to its owner alone.
  const mode_t first_mode = exists ? 0600 : new_mode;
  int fd = -1;
  if (!temp_name.empty()) {
    const std::string path = dir + "/" + temp_name;
    fd = ::open(path.c_str(), kFlags, first_mode);
    if (fd < 0) return Fail(errno);  // whatever stands there is not ours to remove
    temp_ = path;
  } else {
    std::random_device random;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, ".%06x", random() & 0xFFFFFFu);
      const std::string path = dir + "/." + FileNameOf(target_) + suffix;
      fd = ::open(path.c_str(), kFlags, first_mode);
      if (fd >= 0) temp_ = path;
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return Fail(errno);
  }
  out_.Adopt(fd, FileNameOf(target), faults);
  if (exists) {
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
      // Where allowed (root), the new version keeps the old one's owner; elsewhere the
      // owner is whoever writes it, as with any new file.
      [[maybe_unused]] const int chowned = ::fchown(fd, st.st_uid, st.st_gid);
    }
    if (::fchmod(fd, st.st_mode & 07777) != 0) return Fail(errno);
  }
  return true;
}

bool ReplacementFile::SetMode(mode_t mode) {
  if (!out_.is_open()) return Fail(EBADF);
  if (::fchmod(out_.fd(), mode & 07777) != 0) return Fail(errno);
  return true;
}

bool ReplacementFile::Prepare() {
  if (prepared_) return true;
  if (temp_.empty() || !ok()) return Fail(error() != 0 ? error() : EBADF);
  if (!out_.Sync() || !out_.Close()) return Fail(out_.error());
  prepared_ = true;
  return true;
}

bool ReplacementFile::Install() {
  if (installed_) return true;
  if (!Prepare()) return false;
  if (const int err = RenameFile(temp_, target_, faults_); err != 0) return Fail(err);
  installed_ = true;
  temp_.clear();
  // The rename is done: old or new, the file is whole whatever the directory sync says.
  SyncDirectoryOf(target_, faults_);
  return true;
}

std::string ReplacementFile::Detach() {
  if (!prepared_ || installed_) return "";
  std::string temp = std::move(temp_);
  temp_.clear();
  prepared_ = false;
  return temp;
}

void ReplacementFile::Abandon() {
  out_.Close();
  if (!installed_ && !temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  prepared_ = false;
}

int SafeCopy(const std::string& from, const std::string& to, const FileFaults* faults,
             const std::string& temp_name) {
  InputFile in;
  switch (in.Open(from, faults)) {
    case OpenStatus::kOk:
      break;
    case OpenStatus::kNotFound:
      return ENOENT;
    case OpenStatus::kNotRegular:
      return EINVAL;
    case OpenStatus::kUnreadable:
      return in.error() != 0 ? in.error() : EACCES;
  }
  struct stat st;
  const mode_t mode = ::stat(from.c_str(), &st) == 0 ? st.st_mode & 07777 : 0600;
  ReplacementFile out;
  // A copy is as private as its original, whatever stood under its name before.
  if (!out.Create(to, faults, temp_name, mode) || !out.SetMode(mode)) return out.error();
  char chunk[64 * 1024];
  for (;;) {
    const ptrdiff_t got = in.Read(chunk, sizeof chunk);
    if (got < 0) {
      out.Abandon();
      return in.error();
    }
    if (got == 0) break;
    if (!out.Write(std::string_view(chunk, static_cast<size_t>(got)))) break;
  }
  return out.Commit() ? 0 : out.error();
}

int RenameFile(const std::string& from, const std::string& to, const FileFaults* faults) {
  if (faults != nullptr && !faults->empty()) {
    int err = 0;
    if (faults->Allowed(FileNameOf(to), FileOp::kRename, 0, 1, &err) == 0) return err;
    faults->Step("rename", FileNameOf(from) + " " + FileNameOf(to));
  }
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool RemoveFile(const std::string& path, const FileFaults* faults) {
  FileStep(faults, "remove", FileNameOf(path));
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool SyncDirectoryOf(const std::string& path, const FileFaults* faults) {
  FileStep(faults, "sync-dir", FileNameOf(path));
  const std::string dir = DirectoryOf(path);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace quorin
