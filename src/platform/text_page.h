// Text page: the grid of cp437 cells, as large as the terminal (80x25 until told otherwise),
// with the PC console's window rules. Both platforms share it; the terminal one only draws it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

// The size the page starts at, and the smallest terminal the reader draws on.
inline constexpr int kDefaultCols = 80;
inline constexpr int kDefaultRows = 25;
inline constexpr int kMinCols = 80;
inline constexpr int kMinRows = 24;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// A copy of the whole page (characters and attributes), whatever its size.
struct SavedPage {
  int cols = 0, rows = 0;
  std::vector<Cell> cells;
  bool operator==(const SavedPage&) const = default;
};

class TextPage {
 public:
  TextPage() : TextPage(kDefaultCols, kDefaultRows) {}
  TextPage(int cols, int rows);

  int Cols() const { return cols_; }
  int Rows() const { return rows_; }

  // Gives the page a new size. The screen's fixed rows keep their place from its edges:
  // row 1 stays on top, the last two rows stay the last two, the rows between keep their
  // place from the top; each row is cut or carried on in its last cell's attribute. The
  // current window and the cursor follow the same rule (a window that reached the right
  // edge or the row above the last two still reaches it).
  void Resize(int cols, int rows);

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

  // Restore brings a page saved at another size back by Resize's rule.
  void Save(SavedPage& out) const;
  void Restore(const SavedPage& in);

  const Cell& At(int col, int row) const { return cells_[Index(col, row)]; }
  // A cell to write: the page counts as changed, so that a cell written directly (the bottom
  // line's fields, a frame) is drawn like any other change.
  Cell& At(int col, int row) {
    ++generation_;
    return cells_[Index(col, row)];
  }

  // Whole-page text of one screen row (cp437 bytes), for tests and the closing dump.
  std::string RowText(int row) const;

  // Increases on every change, so a renderer can tell whether to redraw.
  uint64_t Generation() const { return generation_; }

 private:
  size_t Index(int col, int row) const {
    return static_cast<size_t>(row - 1) * static_cast<size_t>(cols_) + static_cast<size_t>(col - 1);
  }
  void ScrollUp();
  void Advance();

  int cols_, rows_;
  std::vector<Cell> cells_;
  int left_ = 1, top_ = 1, right_, bottom_;
  int cx_ = 1, cy_ = 1;
  uint8_t attr_ = 0x07;
  uint64_t generation_ = 0;
};

// Where a row of a page `from_rows` high goes on a page `to_rows` high (Resize's rule);
// 0 for a row between the fixed ones that no longer fits.
int MoveRow(int row, int from_rows, int to_rows);
// A window's edges moved by Resize's rule.
void MoveRect(int& left, int& top, int& right, int& bottom, int from_cols, int from_rows,
              int to_cols, int to_rows);

}  // namespace quorin
