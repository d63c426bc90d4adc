// Text files: line reading with DOS line ends and the end-of-file mark.
#include "platform/text_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorin {
namespace {

// Where the first line end or mark lies in the run, or its size. The three bytes all lie
// below 27, so one comparison passes over almost every character.
size_t LineEnd(std::string_view run) {
  for (size_t i = 0; i < run.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(run[i]);
    if (c <= kEndOfFileMark && (c == '\r' || c == '\n' || c == kEndOfFileMark)) return i;
  }
  return run.size();
}

// One bit per byte of the sixteen at p + base (fewer at the end of the run), set for a byte
// below 27, where every line end and the mark lie. Bits past the run stay clear.
uint32_t LowByteMask(const char* p, size_t size, size_t base) {
  char block[16];
  const char* at = p + base;
  if (size - base < sizeof block) {
    std::memset(block, 'A', sizeof block);
    std::memcpy(block, at, size - base);
    at = block;
  }
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(kEndOfFileMark)), v);
  return static_cast<uint32_t>(_mm_movemask_epi8(low));
#else
  uint32_t mask = 0;
  for (int i = 0; i < 16; ++i)
    if (static_cast<unsigned char>(at[i]) <= kEndOfFileMark) mask |= 1u << i;
  return mask;
#endif
}

}  // namespace

bool TextFileReader::Open(const std::string& host_path, const FileFaults* faults) {
  status_ = in_.Open(host_path, faults);
  ended_ = past_mark_ = false;
  return status_ == OpenStatus::kOk;
}

bool TextFileReader::Eof() {
  if (!in_.is_open() || ended_) return true;
  const std::string_view run = in_.Buffered();  // empty at the end or on a read error
  if (run.empty() || run[0] == kEndOfFileMark) ended_ = true;
  return ended_;
}

bool TextFileReader::ReadLine(std::string& line, size_t max) {
  line.clear();
  if (Eof()) return false;
  for (;;) {
    // The characters up to the next line end or mark, taken a run at a time.
    const std::string_view run = in_.Buffered();
    if (run.empty()) {
      if (!in_.failed()) break;  // the end of the file ends the line
      // Half a line is not a line: the caller learns of the failure through Failed().
      line.clear();
      ended_ = true;
      return false;
    }
    const size_t n = LineEnd(run);
    if (line.size() < max) line.append(run.data(), std::min(n, max - line.size()));
    if (n == run.size()) {
      in_.Consume(n);
      continue;
    }
    const char c = run[n];
    in_.Consume(n + 1);
    if (c == kEndOfFileMark) {
      ended_ = true;
    } else if (c == '\r') {
      const int next = in_.Get();
      if (next >= 0 && next != '\n') in_.Unget();
      if (next == InputFile::kError) {
        line.clear();
        ended_ = true;
        return false;
      }
    }
    break;
  }
  return true;
}

size_t TextFileReader::NextLines(std::string_view* lines, size_t capacity, size_t max) {
  if (!in_.is_open() || ended_ || capacity == 0) return 0;
  const std::string_view run = in_.Buffered();
  if (run.empty() || run[0] == kEndOfFileMark) {  // the end, a read error, or the mark
    ended_ = true;
    return 0;
  }
  const char* const p = run.data();
  const size_t size = run.size();
  std::string_view* out = lines;
  std::string_view* const out_end = lines + capacity;
  size_t start = 0;  // of the line being looked at, in the run
  bool mark = false, done = false;
  for (size_t base = 0; base < size && !done; base += 16) {  // sixteen bytes at a time
#if defined(__SSE2__)
    if (size - base >= 16 && out_end - out >= 16) {
      // Sixteen bytes whose every CR is followed by its LF, without the mark, and room for
      // as many lines: the LFs end the lines, each text ending before its CR.
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + base));
      const auto bits = [&](char c) {
        return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
      };
      uint32_t lf = bits('\n');
      const uint32_t after_cr = bits('\r') << 1;
      if (bits(kEndOfFileMark) == 0 && (after_cr & ~lf) == 0) {
        if (start > base) lf &= ~0u << (start - base);  // the LF of a CR LF taken before
        for (; lf != 0; lf &= lf - 1) {
          const size_t e = base + static_cast<size_t>(std::countr_zero(lf));
          const size_t end = e - ((after_cr >> (e - base)) & 1);
          *out++ = std::string_view(p + start, std::min(end - start, max));
          start = e + 1;
        }
        continue;
      }
    }
#endif
    // Any other sixteen bytes: every byte below 27 looked at.
    for (uint32_t mask = LowByteMask(p, size, base); mask != 0 && !done; mask &= mask - 1) {
      const size_t e = base + static_cast<size_t>(std::countr_zero(mask));
      size_t next = e + 1;
      const char c = p[e];
      if (c == '\r') {
        if (next == size) {  // whether a LF follows is in the next block
          done = true;
          break;
        }
        if (p[next] == '\n') {
          ++next;
          if (e + 1 < base + 16) mask &= mask - 1;  // that LF's bit, the next one set
        }
      } else if (c == '\n') {
        if (e < start) continue;  // the LF of a CR LF, the CR in the sixteen before
      } else if (c == kEndOfFileMark) {
        mark = true;
        done = true;
        if (e == start) break;  // the mark where a line would begin
      } else {
        continue;  // another control character: part of the line
      }
      if (out == out_end) {
        mark = false;
        done = true;
        break;
      }
      *out++ = std::string_view(p + start, std::min(e - start, max));
      start = next;
    }
  }
  in_.Consume(start);  // the views stay valid: consuming reads nothing
  if (mark) ended_ = true;
  const auto count = static_cast<size_t>(out - lines);
  if (count > 0 || ended_) return count;
  // The first line goes on past the block: ReadLine takes it across the read.
  if (!ReadLine(straddling_, max)) return 0;
  lines[0] = straddling_;
  return 1;
}

bool TextFileReader::ReadRawLine(std::string& line, bool* text) {
  line.clear();
  if (!in_.is_open()) return false;
  if (text != nullptr) *text = !past_mark_;
  for (;;) {
    const int c = in_.Get();
    if (c == InputFile::kError) {
      line.clear();
      return false;
    }
    if (c == InputFile::kEnd) return !line.empty();
    line.push_back(static_cast<char>(c));
    if (c == kEndOfFileMark) past_mark_ = true;
    if (c == '\n') return true;
    if (c == '\r') {
      const int next = in_.Get();
      if (next == '\n') {
        line.push_back('\n');
      } else if (next >= 0) {
        in_.Unget();
      } else if (next == InputFile::kError) {
        line.clear();
        return false;
      }
      return true;
    }
  }
}

bool TextFileReader::Rewind() {
  ended_ = past_mark_ = false;
  return in_.Rewind();
}

}  // namespace quorin
