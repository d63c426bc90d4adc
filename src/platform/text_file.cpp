// Text files: line reading with DOS line ends and the end-of-file mark.
#include "platform/text_file.h"

namespace quorin {

bool TextFileReader::Open(const std::string& host_path) {
  Close();
  if (host_path.empty()) return false;
  f_ = std::fopen(host_path.c_str(), "rb");
  ended_ = false;
  return f_ != nullptr;
}

void TextFileReader::Close() {
  if (f_) std::fclose(f_);
  f_ = nullptr;
}

int TextFileReader::Peek() {
  int c = std::fgetc(f_);
  if (c != EOF) std::ungetc(c, f_);
  return c;
}

bool TextFileReader::Eof() {
  if (!f_ || ended_) return true;
  int c = Peek();
  if (c == EOF || c == 26) ended_ = true;
  return ended_;
}

bool TextFileReader::ReadLine(std::string& line, size_t max) {
  line.clear();
  if (Eof()) return false;
  for (;;) {
    int c = std::fgetc(f_);
    if (c == EOF) break;
    if (c == 26) {
      ended_ = true;
      break;
    }
    if (c == '\r') {
      if (Peek() == '\n') std::fgetc(f_);
      break;
    }
    if (c == '\n') break;
    if (line.size() < max) line.push_back(static_cast<char>(c));
  }
  return true;
}

bool TextFileReader::Rewind() {
  if (!f_) return false;
  ended_ = false;
  return std::fseek(f_, 0, SEEK_SET) == 0;
}

}  // namespace quorin
