// Data builder: the temporary directory a build writes into, renamed into the output
// directory only when the whole build has succeeded.
#pragma once

#include <string>
#include <vector>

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
  // builds whose process is gone are removed.
  bool Open(const std::string& out_dir, std::string* error);

  // Writes one file into the temporary directory.
  bool Write(const std::string& name, const std::string& bytes, std::string* error);

  // Renames every written file into the output directory, and removes the files named in
  // stale (those a previous build left and this one did not make).
  bool Commit(const std::vector<std::string>& stale, std::string* error);

  const std::vector<std::string>& written() const { return written_; }

 private:
  std::string out_dir_;
  std::string temp_dir_;
  bool created_out_dir_ = false;
  bool committed_ = false;
  std::vector<std::string> written_;
};

}  // namespace quorin::mk
