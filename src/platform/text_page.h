// Text page: the 80x25 grid of cp437 cells with the PC console's window rules.
// Both platforms share it; the terminal one only draws it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorin {

inline constexpr int kScreenCols = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kPageBytes = 4096;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
};

using SavedPage = std::array<uint8_t, kPageBytes>;

class TextPage {
 public:
  TextPage();

  // Current window, in 1-based screen coordinates. Homes the cursor.
  void SetWindow(int left, int top, int right, int bottom);
  int WindowLeft() const { return left_; }
  int WindowTop() const { return top_; }
  int WindowRight() const { return right_; }
  int WindowBottom() const { return bottom_; }

  // Cursor, relative to the current window (1-based). A move outside it is ignored.
  void GotoXY(int x, int y);
  int WhereX() const { return cx_; }
  int WhereY() const { return cy_; }

  // Writes at the cursor in the current attribute. CR, LF, BS and BEL act as on the
  // console; returns the number of BEL characters met, for the caller to sound.
  int Write(std::string_view text);
  int WriteChar(uint8_t c);
  void WriteLn() { Write("\r\n"); }

  void ClrScr();
  void ClrEol();
  void InsLine();

  void TextColor(int c);
  void TextBackground(int c);
  uint8_t Attr() const { return attr_; }
  void SetAttr(uint8_t a) { attr_ = a; }

  uint8_t CharAtCursor() const;

  void Save(SavedPage& out) const;
  void Restore(const SavedPage& in);

  const Cell& At(int col, int row) const { return cells_[row - 1][col - 1]; }
  // A cell to write: the page counts as changed, so that a cell written directly (the bottom
  // line's fields, a frame) is drawn like any other change.
  Cell& At(int col, int row) {
    ++generation_;
    return cells_[row - 1][col - 1];
  }

  // Whole-page text of one screen row (cp437 bytes), for tests and the closing dump.
  std::string RowText(int row) const;

  // Increases on every change, so a renderer can tell whether to redraw.
  uint64_t Generation() const { return generation_; }

 private:
  void ScrollUp();
  void Advance();

  std::array<std::array<Cell, kScreenCols>, kScreenRows> cells_{};
  int left_ = 1, top_ = 1, right_ = kScreenCols, bottom_ = kScreenRows;
  int cx_ = 1, cy_ = 1;
  uint8_t attr_ = 0x07;
  uint64_t generation_ = 0;
};

}  // namespace quorin
