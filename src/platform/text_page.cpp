// Text page: window rules of the classic PC text console.
#include "platform/text_page.h"

#include <algorithm>
#include <cstring>

namespace quorin {

int MoveRow(int row, int from_rows, int to_rows) {
  if (row <= 1) return row;
  if (row >= from_rows - 1) return row + (to_rows - from_rows);
  return row <= to_rows - 2 ? row : 0;
}

namespace {

// The cells of a cols x rows page laid onto a page of another size by MoveRow's rule.
std::vector<Cell> MovedCells(const std::vector<Cell>& from, int from_cols, int from_rows,
                             int to_cols, int to_rows) {
  std::vector<Cell> to(static_cast<size_t>(to_cols) * static_cast<size_t>(to_rows));
  for (int row = 1; row <= from_rows; ++row) {
    const int dest = MoveRow(row, from_rows, to_rows);
    if (dest < 1 || dest > to_rows) continue;
    const Cell* src = &from[static_cast<size_t>(row - 1) * static_cast<size_t>(from_cols)];
    Cell* out = &to[static_cast<size_t>(dest - 1) * static_cast<size_t>(to_cols)];
    for (int c = 0; c < to_cols; ++c)
      out[c] = c < from_cols ? src[c] : Cell{' ', src[from_cols - 1].attr};
  }
  return to;
}

}  // namespace

TextPage::TextPage(int cols, int rows)
    : cols_(std::max(cols, kMinCols)),
      rows_(std::max(rows, kMinRows)),
      cells_(static_cast<size_t>(cols_) * static_cast<size_t>(rows_)),
      right_(cols_),
      bottom_(rows_) {}

void MoveRect(int& left, int& top, int& right, int& bottom, int from_cols, int from_rows,
              int to_cols, int to_rows) {
  auto middle = [&](int row) {
    return std::clamp(MoveRow(row, from_rows, to_rows), 1, to_rows - 2);
  };
  auto move = [&](int row, bool bottom_edge) {
    if (bottom_edge && row == from_rows - 2) return to_rows - 2;  // the text window's last row
    if (row >= from_rows - 1) return MoveRow(row, from_rows, to_rows);
    return row <= 1 ? row : middle(row);
  };
  const int t = move(top, false), b = move(bottom, true);
  top = std::min(t, b);
  bottom = b;
  left = std::min(left, to_cols);
  right = right == from_cols ? to_cols : std::min(right, to_cols);
}

void TextPage::Resize(int cols, int rows) {
  cols = std::max(cols, kMinCols);
  rows = std::max(rows, kMinRows);
  if (cols == cols_ && rows == rows_) return;
  cells_ = MovedCells(cells_, cols_, rows_, cols, rows);
  MoveRect(left_, top_, right_, bottom_, cols_, rows_, cols, rows);
  cols_ = cols;
  rows_ = rows;
  cx_ = std::clamp(cx_, 1, right_ - left_ + 1);
  cy_ = std::clamp(cy_, 1, bottom_ - top_ + 1);
  ++generation_;
}

void TextPage::SetWindow(int left, int top, int right, int bottom) {
  left = std::clamp(left, 1, cols_);
  right = std::clamp(right, 1, cols_);
  top = std::clamp(top, 1, rows_);
  bottom = std::clamp(bottom, 1, rows_);
  if (left > right || top > bottom) return;
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  cx_ = 1;
  cy_ = 1;
}

void TextPage::GotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > right_ - left_ + 1 || y > bottom_ - top_ + 1) return;
  cx_ = x;
  cy_ = y;
}

void TextPage::ScrollUp() {
  for (int r = top_; r < bottom_; ++r)
    for (int c = left_; c <= right_; ++c) At(c, r) = At(c, r + 1);
  for (int c = left_; c <= right_; ++c) At(c, bottom_) = Cell{' ', attr_};
  ++generation_;
}

void TextPage::Advance() {
  ++cx_;
  if (cx_ > right_ - left_ + 1) {
    cx_ = 1;
    ++cy_;
    if (cy_ > bottom_ - top_ + 1) {
      cy_ = bottom_ - top_ + 1;
      ScrollUp();
    }
  }
}

int TextPage::WriteChar(uint8_t c) {
  switch (c) {
    case 13:
      cx_ = 1;
      return 0;
    case 10:
      ++cy_;
      if (cy_ > bottom_ - top_ + 1) {
        cy_ = bottom_ - top_ + 1;
        ScrollUp();
      }
      return 0;
    case 8:
      if (cx_ > 1) --cx_;
      return 0;
    case 7:
      return 1;
    default:
      At(left_ + cx_ - 1, top_ + cy_ - 1) = Cell{c, attr_};
      ++generation_;
      Advance();
      return 0;
  }
}

int TextPage::Write(std::string_view text) {
  int bells = 0;
  for (char ch : text) bells += WriteChar(static_cast<uint8_t>(ch));
  return bells;
}

void TextPage::ClrScr() {
  for (int r = top_; r <= bottom_; ++r)
    for (int c = left_; c <= right_; ++c) At(c, r) = Cell{' ', attr_};
  cx_ = 1;
  cy_ = 1;
  ++generation_;
}

void TextPage::ClrEol() {
  int row = top_ + cy_ - 1;
  for (int c = left_ + cx_ - 1; c <= right_; ++c) At(c, row) = Cell{' ', attr_};
  ++generation_;
}

void TextPage::InsLine() {
  int row = top_ + cy_ - 1;
  for (int r = bottom_; r > row; --r)
    for (int c = left_; c <= right_; ++c) At(c, r) = At(c, r - 1);
  for (int c = left_; c <= right_; ++c) At(c, row) = Cell{' ', attr_};
  ++generation_;
}

void TextPage::TextColor(int c) {
  attr_ = static_cast<uint8_t>((attr_ & 0x70) | (c & 0x8F));
}

void TextPage::TextBackground(int c) {
  attr_ = static_cast<uint8_t>((attr_ & 0x8F) | ((c & 7) << 4));
}

uint8_t TextPage::CharAtCursor() const {
  return At(left_ + cx_ - 1, top_ + cy_ - 1).ch;
}

void TextPage::Save(SavedPage& out) const {
  out.cols = cols_;
  out.rows = rows_;
  out.cells = cells_;
}

void TextPage::Restore(const SavedPage& in) {
  if (in.cols == cols_ && in.rows == rows_)
    cells_ = in.cells;
  else if (in.cols > 0 && in.rows > 0 &&
           in.cells.size() == static_cast<size_t>(in.cols) * static_cast<size_t>(in.rows))
    cells_ = MovedCells(in.cells, in.cols, in.rows, cols_, rows_);
  ++generation_;
}

std::string TextPage::RowText(int row) const {
  std::string s;
  if (row < 1 || row > rows_) return s;
  for (int c = 1; c <= cols_; ++c) s.push_back(static_cast<char>(At(c, row).ch));
  return s;
}

}  // namespace quorin
