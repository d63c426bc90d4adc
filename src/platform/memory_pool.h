// Memory pool: the reader's fixed heap budget, handed out by the sequential block
// allocator so the loaders' free-memory rules hold as on the original machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>

namespace quorin {

inline constexpr size_t kDefaultHeapBytes = 367008;
// The message and dictionary loaders stop once no more than this is left free.
inline constexpr size_t kPoolLowBytes = 26;

class MemoryPool {
 public:
  // calloc: the pages of a large budget come zeroed from the system as they are first
  // used, instead of being cleared all at once at start.
  explicit MemoryPool(size_t budget = kDefaultHeapBytes)
      : heap_(static_cast<uint8_t*>(std::calloc(budget ? budget : 1, 1))), budget_(budget) {
    if (!heap_) throw std::bad_alloc();
  }

  // The next n bytes, packed right after the previous block; never freed. Callers test
  // FreeBytes() first, as the loaders do; running past the budget is a program fault.
  uint8_t* AllocBlock(size_t n) {
    if (n > FreeBytes()) throw std::runtime_error("heap exhausted");
    uint8_t* p = heap_.get() + used_;
    used_ += n;
    return p;
  }
  size_t FreeBytes() const { return budget_ - used_; }
  size_t Used() const { return used_; }
  size_t Budget() const { return budget_; }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t[], Free> heap_;
  size_t budget_;
  size_t used_ = 0;
};

}  // namespace quorin
