// Safe files: the one way the programs read and replace the user's files. A read error is
// never an end of file; a replaced file gives way only to a complete, synced copy made
// beside it, created exclusively without following a link, with the old file's permissions.
// Every transfer passes the fault injection point (file_faults.h).
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_faults.h"

namespace quorin {

// Why a file could not be opened for reading.
enum class OpenStatus {
  kOk,
  kNotFound,    // nothing of that name
  kNotRegular,  // a directory, a device, a FIFO...: never read, since it may not end
  kUnreadable,  // there, but refused (permissions, I/O)
};

// The last component of a path ("/a/b/LIST.IND" -> "LIST.IND").
std::string FileNameOf(const std::string& path);

// A regular file read through the file layer, buffered. Opening a FIFO does not wait.
class InputFile {
 public:
  static constexpr int kEnd = -1;
  static constexpr int kError = -2;

  InputFile() = default;
  ~InputFile() { Close(); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // On failure, error() holds the errno.
  OpenStatus Open(const std::string& path, const FileFaults* faults = nullptr);
  void Close();
  bool is_open() const { return fd_ >= 0; }

  // The next byte (0-255), kEnd at the end of the file, or kError once a read failed.
  int Get() {
    if (pos_ < len_) return static_cast<unsigned char>(buf_[pos_++]);
    return Fill();
  }
  // Gives back the byte just read by Get.
  void Unget() {
    if (pos_ > 0) --pos_;
  }
  // The bytes read ahead, from the one Get would give next (a block is read when none
  // are): a view valid until the next Get, Read or Buffered; empty at the end of the file
  // or once a read failed. Consume(n) takes the first n of them.
  std::string_view Buffered() {
    if (pos_ >= len_) {
      if (Fill() < 0) return {};
      pos_ = 0;
    }
    return {buf_ + pos_, len_ - pos_};
  }
  void Consume(size_t n) { pos_ += std::min(n, len_ - pos_); }
  // Reads up to n bytes: the count (0 at the end), or -1 when a read failed.
  ptrdiff_t Read(void* data, size_t n);
  // Back to the first byte; clears nothing of a failure.
  bool Rewind();

  bool failed() const { return error_ != 0; }
  int error() const { return error_; }
  uint64_t size() const { return size_; }  // the size when opened

 private:
  int Fill();
  ptrdiff_t RawRead(char* data, size_t n);

  int fd_ = -1;
  std::string name_;
  const FileFaults* faults_ = nullptr;
  uint64_t done_ = 0;
  uint64_t size_ = 0;
  int error_ = 0;
  size_t pos_ = 0, len_ = 0;
  char buf_[8192];
};

// A file written through the file layer, buffered; the first failure is kept (its errno),
// later writes do nothing, and the caller checks once.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { Close(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens a regular file for appending, creating it with `mode` (less the umask) when it is
  // not there. Refuses anything but a regular file.
  bool OpenAppend(const std::string& path, const FileFaults* faults = nullptr, mode_t mode = 0666);
  // Takes over an open descriptor; `name` is what the faults know it by.
  void Adopt(int fd, const std::string& name, const FileFaults* faults);

  bool Write(std::string_view bytes);
  // The buffer to the file.
  bool Flush();
  // Flush, then the file to the disk.
  bool Sync();
  // Flush and close; false when anything failed since the open.
  bool Close();

  bool is_open() const { return fd_ >= 0; }
  bool ok() const { return error_ == 0; }
  int error() const { return error_; }
  // Forgets a failure (after the caller has undone its effect, e.g. cut a short line off).
  void ClearError() { error_ = 0; }
  int fd() const { return fd_; }
  uint64_t written() const { return done_ + buf_.size(); }

 private:
  bool RawWrite(const char* data, size_t n);
  void Fail(int error) {
    if (error_ == 0) error_ = error;
  }

  int fd_ = -1;
  std::string name_;
  const FileFaults* faults_ = nullptr;
  uint64_t done_ = 0;
  int error_ = 0;
  std::string buf_;
};

// A new version of a file, written beside it and put in its place only when complete:
//   ReplacementFile out;
//   if (!out.Create(path, faults)) ...;         // error() says why
//   out.Write(...); ...
//   if (!out.Commit()) ...;                      // the old file is there, untouched
// The temporary is `temp_name` in the target's directory when given (e.g. "tmp.$$$"), else a
// unique hidden name; it is created with O_CREAT|O_EXCL|O_NOFOLLOW, so a file or link of
// that name makes Create fail rather than be written through. It takes the target's
// permission bits (and owner, where allowed); a new target gets `new_mode` less the umask.
// A target that is a symbolic link has the file it points to replaced, the link kept.
// Destroying an uncommitted replacement removes its temporary.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile() { Abandon(); }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  bool Create(const std::string& target, const FileFaults* faults = nullptr,
              const std::string& temp_name = "", mode_t new_mode = 0666);
  bool Write(std::string_view bytes) { return out_.Write(bytes); }
  // Gives the new version other permission bits than the old one's.
  bool SetMode(mode_t mode);

  // Flushes, fsyncs and closes the temporary: it is complete on the disk, not yet in place.
  // A set of files that must change together prepares each, then installs each.
  bool Prepare();
  // Renames the prepared temporary over the target and fsyncs the directory.
  bool Install();
  // Prepare, then Install. On any failure the temporary is removed and the target is as it
  // was.
  bool Commit() { return Prepare() && Install(); }
  // Removes the temporary (nothing when committed).
  void Abandon();
  // Gives the prepared temporary's path to the caller, who renames it (several files
  // switched under a journal): this no longer removes it. "" when not prepared.
  std::string Detach();

  bool ok() const { return error_ == 0 && out_.ok(); }
  int error() const { return error_ != 0 ? error_ : out_.error(); }
  const std::string& target() const { return target_; }
  const std::string& temp_path() const { return temp_; }
  bool committed() const { return installed_; }

 private:
  bool Fail(int error);

  OutputFile out_;
  const FileFaults* faults_ = nullptr;
  std::string target_, temp_;
  bool prepared_ = false, installed_ = false;
  int error_ = 0;
};

// Copies `from` to `to` whole (a ".BAK" copy) through a ReplacementFile: `to` is either its
// old self or the complete copy. 0 on success, else the errno of the failure.
int SafeCopy(const std::string& from, const std::string& to, const FileFaults* faults = nullptr,
             const std::string& temp_name = "");

// fsyncs the directory that holds `path`, so that a rename there is on the disk.
bool SyncDirectoryOf(const std::string& path, const FileFaults* faults = nullptr);

// Renames through the fault injection point (a FileOp::kRename fault names the file moved
// to): 0, or the errno of the failure.
int RenameFile(const std::string& from, const std::string& to, const FileFaults* faults = nullptr);
// Removes a file (one that is already gone counts as removed).
bool RemoveFile(const std::string& path, const FileFaults* faults = nullptr);

}  // namespace quorin
