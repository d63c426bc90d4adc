// Console seen by the configuration dialogue: colours, cursor, cp437 text out, lines in.
#pragma once

#include <string>
#include <string_view>

namespace quorin::cf {

enum class Colours { kYellowOnRed, kYellowOnBlack };

// What one question got: a line ended by Enter, Esc (the user leaves), or the end of the input.
struct Answer {
  enum class Kind { kLine, kEscape, kEnded };
  Kind kind = Kind::kEnded;
  std::string text;  // cp437, without its line end; for kLine only
};

class Console {
 public:
  virtual ~Console() = default;

  virtual void SetColours(Colours colours) = 0;
  // Blanks the whole screen in the current colours and homes the cursor.
  virtual void ClearScreen() = 0;
  // Row and column count from 1, as on the PC text screen.
  virtual void MoveTo(int row, int column) = 0;
  // cp437 bytes at the cursor; byte 7 sounds the bell.
  virtual void Write(std::string_view cp437) = 0;
  // CR LF: column 1 of the next row.
  virtual void LineEnd() = 0;
  // One typed line, or Esc typed before its end, or the end of the input.
  virtual Answer ReadLine() = 0;
};

}  // namespace quorin::cf
