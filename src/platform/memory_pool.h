// Memory pool: the reader's fixed heap budget, handed out by the sequential block
// allocator so the loaders' free-memory rules hold as on the original machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace quorin {

inline constexpr size_t kDefaultHeapBytes = 367008;

class MemoryPool {
 public:
  explicit MemoryPool(size_t budget = kDefaultHeapBytes) : heap_(budget) {}

  // The next n bytes, packed right after the previous block; never freed. Callers test
  // FreeBytes() first, as the loaders do; running past the budget is a program fault.
  uint8_t* AllocBlock(size_t n) {
    if (n > FreeBytes()) throw std::runtime_error("heap exhausted");
    uint8_t* p = heap_.data() + used_;
    used_ += n;
    return p;
  }
  size_t FreeBytes() const { return heap_.size() - used_; }
  size_t Used() const { return used_; }
  size_t Budget() const { return heap_.size(); }

 private:
  std::vector<uint8_t> heap_;
  size_t used_ = 0;
};

}  // namespace quorin
