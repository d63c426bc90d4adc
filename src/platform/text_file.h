// Text files as the reader reads them: lines ended by CR LF (or a lone CR or LF), each
// cut to a maximum length, the end-of-file mark 26 ending the text.
#pragma once

#include <cstdio>
#include <string>

namespace quorin {

class TextFileReader {
 public:
  TextFileReader() = default;
  ~TextFileReader() { Close(); }
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  bool Open(const std::string& host_path);
  void Close();
  bool IsOpen() const { return f_ != nullptr; }
  // True when no further line can be read.
  bool Eof();
  // Reads the next line; characters beyond max are dropped. False at the end of the file.
  bool ReadLine(std::string& line, size_t max = 255);
  // Rewinds to the first line.
  bool Rewind();

 private:
  int Peek();
  std::FILE* f_ = nullptr;
  bool ended_ = false;
};

}  // namespace quorin
