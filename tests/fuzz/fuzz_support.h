// What the fuzz targets share: a directory for a scope, and the input as bytes.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace quorin::fuzz {

// The current directory for a scope, the one before it back at its end: the fuzzer's
// corpus paths may be relative to it.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir) : before_(::open(".", O_RDONLY | O_DIRECTORY)) {
    if (before_ < 0 || ::chdir(dir.c_str()) != 0) std::abort();
  }
  ~InDirectory() {
    if (::fchdir(before_) != 0) std::abort();
    ::close(before_);
  }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  int before_;
};

// The input's bytes as a string.
inline std::string Bytes(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace quorin::fuzz
