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

// kRename: a rename to the file's name (`after` counts the renames that pass first).
enum class FileOp { kRead, kWrite, kFlush, kRename };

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

class FileFaults {
 public:
  void Add(FileFault fault) { faults_.push_back(std::move(fault)); }
  void Clear() { faults_.clear(); }
  bool empty() const { return faults_.empty(); }

  // How many of the n bytes that a handle of `name`, `done` bytes into its transfer, may
  // read or write: n when no fault applies; fewer (0 at the mark) when one does, with its
  // errno in *error.
  size_t Allowed(const std::string& name, FileOp op, uint64_t done, size_t n, int* error) const;

  // The errno that a flush of `name` fails with, or 0.
  int FlushError(const std::string& name) const;

 private:
  std::vector<FileFault> faults_;
};

}  // namespace quorin
