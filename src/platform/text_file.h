// Text files as the reader reads them: lines ended by CR LF (or a lone CR or LF), each
// cut to a maximum length, the end-of-file mark 26 ending the text. A read error ends the
// lines too, but is kept apart: Failed() tells it from the end of the file.
#pragma once

#include <string>
#include <string_view>

#include "platform/safe_file.h"

namespace quorin {

// The end-of-file mark of a text file: the text ends at it.
inline constexpr char kEndOfFileMark = 26;
// The bytes that end a line's text: CR, LF and the end-of-file mark.
inline constexpr char kLineStops[] = {'\r', '\n', kEndOfFileMark, '\0'};

class TextFileReader {
 public:
  TextFileReader() = default;
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  // Opens a regular file; open_status() says why not.
  bool Open(const std::string& host_path, const FileFaults* faults = nullptr);
  void Close() { in_.Close(); }
  bool IsOpen() const { return in_.is_open(); }
  OpenStatus open_status() const { return status_; }
  // True when no further line can be read (the end, the mark 26, or a read error).
  bool Eof();
  // Reads the next line; characters beyond max are dropped. False at the end of the text
  // or on a read error.
  bool ReadLine(std::string& line, size_t max = 255);
  // Reads the lines that lie whole in the read-ahead block, at most `capacity`, each as
  // ReadLine would give it (a line that runs past the block comes alone): the count, 0 at
  // the end of the text or on a read error. The views last until the next call. For the
  // loaders that read thousands of short lines: the line ends are found sixteen bytes at
  // a time.
  size_t NextLines(std::string_view* lines, size_t capacity, size_t max);
  // Reads the next line whole with the bytes that end it (CR LF, CR, LF or none), and reads
  // on past a mark 26, which it keeps as a byte of the line: lines joined again give the
  // file byte for byte. `text` says whether the line still lies in the text, before the mark.
  // False at the end of the file or on a read error.
  bool ReadRawLine(std::string& line, bool* text = nullptr);
  // Rewinds to the first line.
  bool Rewind();
  // A read failed: what was read is not the whole file.
  bool Failed() const { return in_.failed(); }
  int error() const { return in_.error(); }

 private:
  InputFile in_;
  OpenStatus status_ = OpenStatus::kNotFound;
  bool ended_ = false;
  bool past_mark_ = false;
  std::string straddling_;  // the line NextLines gives that runs past the block
};

}  // namespace quorin
