// Data builder: the temporary directory a build writes into, moved into the output
// directory only when the whole build has succeeded, all files or none.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/file_faults.h"

namespace quorin::mk {

class Staging {
 public:
  Staging() = default;
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;
  // Removes the temporary directory (and the output directory when this build created
  // it and left it empty) unless Commit succeeded.
  ~Staging();

  // Creates out_dir when missing and a fresh temporary directory inside it. Leftovers of
  // builds whose process is gone are removed. `faults` is the tests' injection point.
  bool Open(const std::string& out_dir, std::string* error, const FileFaults* faults = nullptr);

  // Writes one file into the temporary directory and syncs it to the disk.
  bool Write(const std::string& name, const std::string& bytes, std::string* error);

  // Moves every written file into the output directory and removes the files named in
  // stale (those a previous build left and this one did not make). The old files are kept
  // aside until the end: when a step fails, those already moved are put back, so the
  // directory holds the old set whole. When even that fails, new_files_left() names the
  // files that are new.
  bool Commit(const std::vector<std::string>& stale, std::string* error);

  const std::vector<std::string>& written() const { return written_; }
  const std::vector<std::string>& new_files_left() const { return new_files_left_; }

 private:
  // A rename through the injection point: a FileOp::kRename fault names the file moved to,
  // and its `after` counts the renames to that name that pass first.
  bool Rename(const std::string& from, const std::string& to, const std::string& name);

  std::string out_dir_;
  std::string temp_dir_;
  bool created_out_dir_ = false;
  bool committed_ = false;
  const FileFaults* faults_ = nullptr;
  std::map<std::string, uint64_t> renames_;
  std::vector<std::string> written_;
  std::vector<std::string> new_files_left_;
};

}  // namespace quorin::mk
