// Text files: line reading with DOS line ends and the end-of-file mark.
#include "platform/text_file.h"

#include <algorithm>
#include <string_view>

namespace quorin {
namespace {

// Where the first line end or mark lies in the run, or its size. The three bytes all lie
// below 27, so one comparison passes over almost every character.
size_t LineEnd(std::string_view run) {
  for (size_t i = 0; i < run.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(run[i]);
    if (c <= 26 && (c == '\r' || c == '\n' || c == 26)) return i;
  }
  return run.size();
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
  if (run.empty() || run[0] == 26) ended_ = true;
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
    if (c == 26) {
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
    if (c == 26) past_mark_ = true;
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
