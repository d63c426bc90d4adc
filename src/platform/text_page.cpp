// Text page: window rules of the classic PC text console.
#include "platform/text_page.h"

#include <algorithm>
#include <cstring>

namespace quorin {

TextPage::TextPage() {
  for (auto& row : cells_) row.fill(Cell{});
}

void TextPage::SetWindow(int left, int top, int right, int bottom) {
  left = std::clamp(left, 1, kScreenCols);
  right = std::clamp(right, 1, kScreenCols);
  top = std::clamp(top, 1, kScreenRows);
  bottom = std::clamp(bottom, 1, kScreenRows);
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
  out.fill(0);
  size_t i = 0;
  for (const auto& row : cells_)
    for (const Cell& cell : row) {
      out[i++] = cell.ch;
      out[i++] = cell.attr;
    }
}

void TextPage::Restore(const SavedPage& in) {
  size_t i = 0;
  for (auto& row : cells_)
    for (Cell& cell : row) {
      cell.ch = in[i++];
      cell.attr = in[i++];
    }
  ++generation_;
}

std::string TextPage::RowText(int row) const {
  std::string s;
  for (int c = 1; c <= kScreenCols; ++c) s.push_back(static_cast<char>(At(c, row).ch));
  return s;
}

}  // namespace quorin
