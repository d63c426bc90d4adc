// Console seen by the configuration dialogue: colours, cursor, cp437 text out, lines in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorin::cf {

enum class Colours { kYellowOnRed, kYellowOnBlack };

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
  // One typed line without its line end, as cp437; nullopt once the input has ended.
  virtual std::optional<std::string> ReadLine() = 0;
};

}  // namespace quorin::cf
