// An open C stream owned by whoever holds it: closed when the holder is done with it,
// however the holder goes (a run that ends, a state that is replaced, an exception).
#pragma once

#include <cstdio>
#include <utility>

namespace quorin {

class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(std::FILE* f) : f_(f) {}
  ~FileHandle() { reset(); }
  FileHandle(FileHandle&& other) noexcept : f_(std::exchange(other.f_, nullptr)) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.f_, nullptr));
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  // The stream, for the calls that read and write it; null when none is open.
  std::FILE* get() const { return f_; }
  operator std::FILE*() const { return f_; }

  // Closes the stream held (if any) and holds f instead. False when the close failed,
  // which for a written stream means that buffered bytes may be lost.
  bool reset(std::FILE* f = nullptr) {
    std::FILE* old = std::exchange(f_, f);
    return old == nullptr || std::fclose(old) == 0;
  }

 private:
  std::FILE* f_ = nullptr;
};

}  // namespace quorin
