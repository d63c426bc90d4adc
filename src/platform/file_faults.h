// File faults: failures that a test asks the file layer to make (a read, a write or a flush
// that fails midway), so that every reader and writer of the user's files can be shown to
// lose nothing when the disk refuses. Real runs carry an empty set.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quorin {

// kRename: a rename to the file's name (`after` counts the renames that pass first);
// kSync: the file's sync to the disk, after its buffer was written.
enum class FileOp { kRead, kWrite, kFlush, kRename, kSync };

struct FileFault {
  // The last component of the file's name, ASCII case ignored; "" for every file. A
  // replacement file answers to its target's name, not to its temporary's.
  std::string name;
  FileOp op = FileOp::kWrite;
  // Bytes that a handle reads or writes before the fault strikes (a transfer that crosses
  // the mark comes back short); ignored for a flush. The fault then lasts.
  uint64_t after = 0;
  // The errno of the failing call: EIO, ENOSPC, EFBIG (what a file-size limit gives) ...
  int error = EIO;
};

// What a process ended by CrashAtStep exits with.
inline constexpr int kCrashStepStatus = 86;

class FileFaults {
 public:
  void Add(FileFault fault) { faults_.push_back(std::move(fault)); }
  void Clear() { faults_.clear(); }
  bool empty() const { return faults_.empty() && !counting_; }

  // Counts the steps that put data on the disk or change a directory (a write of a buffer
  // to a file, a file's or a directory's sync, a rename, a removal) and, when n > 0, ends
  // the process at once before the n-th one, as a kill would: nothing is cleaned up. So a
  // test in a child process can stop a writer between any two of its steps.
  void CrashAtStep(uint64_t n) {
    counting_ = true;
    crash_at_ = n;
    steps_ = 0;
  }
  // The steps counted since CrashAtStep.
  uint64_t steps() const { return steps_; }
  // Counts one step (what is about to happen, for a test that lists them), ending the
  // process when it is the one asked for.
  void Step(const char* what, const std::string& name) const;
  const std::vector<std::string>& step_log() const { return step_log_; }

  // How many of the n bytes that a handle of `name`, `done` bytes into its transfer, may
  // read or write: n when no fault applies; fewer (0 at the mark) when one does, with its
  // errno in *error.
  size_t Allowed(const std::string& name, FileOp op, uint64_t done, size_t n, int* error) const;

  // The errno that a flush of `name` fails with, or 0.
  int FlushError(const std::string& name) const { return ErrorOf(name, FileOp::kFlush); }
  // The errno that an operation on `name` without a byte count (a flush, a sync) fails
  // with, or 0.
  int ErrorOf(const std::string& name, FileOp op) const;

 private:
  std::vector<FileFault> faults_;
  bool counting_ = false;
  uint64_t crash_at_ = 0;
  // Counting does not change what the faults are: a step is no fault.
  mutable uint64_t steps_ = 0;
  mutable std::vector<std::string> step_log_;
};

// A step of the file layer, counted when faults are set.
inline void FileStep(const FileFaults* faults, const char* what, const std::string& name) {
  if (faults != nullptr && !faults->empty()) faults->Step(what, name);
}

}  // namespace quorin
