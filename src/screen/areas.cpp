// Screen areas and windows: the fixed division of the screen and its status line.
#include "screen/areas.h"

#include <utility>
#include <vector>

#include "platform/keys.h"
#include "screen/hotkeys.h"

namespace quorin {

void SelectArea(Screen& s, ScreenArea area) {
  TextPage& p = s.page();
  if (area == ScreenArea::kPrevious) {
    const Screen::SavedState& st = s.saved;
    p.SetWindow(st.left, st.top, st.right, st.bottom);
    p.SetAttr(st.attr);
    p.GotoXY(st.x, st.y);
    s.area = st.area;
    return;
  }
  if (s.area == ScreenArea::kMain) {
    s.main_x = p.WhereX();
    s.main_y = p.WhereY();
  }
  s.saved = {p.WhereX(),      p.WhereY(),       p.WindowLeft(), p.WindowTop(),
             p.WindowRight(), p.WindowBottom(), p.Attr(),       s.area};
  switch (area) {
    case ScreenArea::kMain:
      p.SetWindow(1, 2, s.Cols(), s.Rows() - 2);
      p.GotoXY(s.main_x, s.main_y);
      p.SetAttr(kAttrMain);
      s.area = ScreenArea::kMain;
      break;
    case ScreenArea::kMenuBar:
      p.SetWindow(1, 1, s.Cols(), 1);
      p.SetAttr(kAttrBar);
      s.area = ScreenArea::kMenuBar;
      break;
    case ScreenArea::kStatus:
      p.SetWindow(1, s.StatusRow(), s.Cols(), s.BottomRow());
      p.SetAttr(kAttrBar);
      s.area = ScreenArea::kStatus;
      break;
    default:
      break;
  }
}

void ShowStatus(Screen& s, const std::string& text, bool beep) {
  SelectArea(s, ScreenArea::kStatus);
  TextPage& p = s.page();
  p.GotoXY(1, 1);
  p.ClrEol();
  p.Write(text);
  if (beep && s.sound_enabled) Beep(s.pf);
}

void ClearStatus(Screen& s, int ms) {
  if (ms > 0) {
    s.pf.Present();
    s.pf.Delay(ms);
  }
  SelectArea(s, ScreenArea::kStatus);
  s.page().GotoXY(1, 1);
  s.page().ClrEol();
  SelectArea(s, ScreenArea::kMain);
}

uint8_t WaitKeyAmong(Screen& s, const std::string& accepted, int ms) {
  uint8_t k;
  for (;;) {
    k = UpCase(s.pf.ReadKey());
    if (accepted.empty() || accepted.find(static_cast<char>(k)) != std::string::npos) break;
    // An extended key's scan code is no typed letter: End (79) must not answer "O".
    if (k == 0) s.pf.ReadKey();
  }
  s.page().WriteChar(k);
  if (ms > 0) {
    s.pf.Present();
    s.pf.Delay(ms);
  }
  return k;
}

uint8_t AskOnStatusLine(Screen& s, const std::string& text, const std::string& accepted, int ms,
                        bool beep) {
  ShowStatus(s, text, beep);
  uint8_t k = WaitKeyAmong(s, accepted, 0);
  ClearStatus(s, ms);
  return k;
}

void ShowStatusTimed(Screen& s, const std::string& text, int ms, bool beep) {
  ShowStatus(s, text, beep);
  ClearStatus(s, ms);
}

bool AskYesNo(Screen& s, const std::string& question, int ms, bool esc_says_no) {
  const std::string keys = s.Msg("MNOT");
  const uint8_t k =
      AskOnStatusLine(s, question, esc_says_no ? keys + static_cast<char>(kEsc) : keys, ms, true);
  return k != kEsc && TranslateKey(k, keys, s.Msg("MNOF")) == 'O';
}

void DrawMenuBar(Screen& s, bool notes_slot1_open) {
  SelectArea(s, ScreenArea::kMenuBar);
  TextPage& p = s.page();
  p.ClrScr();
  std::string bar = s.Msg("M1");
  const size_t cols = static_cast<size_t>(s.Cols());
  if (bar.size() > cols) bar.resize(cols);
  // Writing the last cell of a one-row window would scroll it away.
  p.Write(bar.size() == cols ? bar.substr(0, cols - 1) : bar);
  if (bar.size() == cols) p.At(s.Cols(), 1) = Cell{static_cast<uint8_t>(bar.back()), p.Attr()};

  s.menu_bar.clear();
  const int n = static_cast<int>(bar.size());
  int pos = 1;
  auto ch = [&](int i) { return bar[static_cast<size_t>(i - 1)]; };
  while (pos < n && s.menu_bar.size() < 16) {
    while (pos < n && ch(pos) == ' ') ++pos;
    MenuWord w;
    w.start = pos;
    while (pos < n && ch(pos) != ' ') ++pos;
    w.end = pos;
    s.menu_bar.push_back(w);
  }

  if (!notes_slot1_open) {
    std::string letters = s.Msg("MMPF");
    size_t k = letters.find('N');
    if (k != std::string::npos && k < s.menu_bar.size()) {
      const MenuWord& w = s.menu_bar[k];
      for (int c = w.start; c <= w.end && c <= s.Cols(); ++c) p.At(c, 1) = Cell{' ', p.Attr()};
    }
  }
  SelectArea(s, ScreenArea::kMain);
}

void DrawBottomLine(Screen& s) {
  SelectArea(s, ScreenArea::kStatus);
  TextPage& p = s.page();
  p.ClrScr();
  std::string text = s.Msg("M2");
  if (text.size() > 79) text.resize(79);
  p.GotoXY(1, 2);
  p.Write(text);
  s.bottom_fields.clear();
  const int n = static_cast<int>(text.size());
  int pos = 1;
  do {
    while (pos < n && text[static_cast<size_t>(pos - 1)] != ':') ++pos;
    pos += 2;
    s.bottom_fields.push_back(pos);
  } while (pos < n);
  SelectArea(s, ScreenArea::kMain);
}

void WriteBottomField(Screen& s, int field, const std::string& text, int width) {
  SelectArea(s, ScreenArea::kStatus);
  TextPage& p = s.page();
  int col = field >= 1 && field <= static_cast<int>(s.bottom_fields.size())
                ? s.bottom_fields[static_cast<size_t>(field - 1)]
                : 1;
  std::string t = text;
  if (static_cast<int>(t.size()) < width) t.append(static_cast<size_t>(width) - t.size(), ' ');
  // Stay off the bottom-right cell: writing it would scroll the status area.
  for (size_t i = 0; i < t.size() && col + static_cast<int>(i) <= s.Cols(); ++i)
    p.At(col + static_cast<int>(i), s.BottomRow()) = Cell{static_cast<uint8_t>(t[i]), p.Attr()};
  p.GotoXY(std::min(s.Cols(), col + static_cast<int>(t.size())), 2);
  SelectArea(s, ScreenArea::kMain);
}

void ShowCurrentReference(Screen& s, const std::string& reference) {
  WriteBottomField(s, 1, reference.substr(0, 20), 10);
}

namespace {

// The interior of a window over a text window whose last column and row, counted from 0,
// are X and Y.
void PlaceWindow(Screen::Window& w, int X, int Y) {
  w.left = (X - w.width) / 2 + 2;
  w.right = (X + w.width) / 2 + 1;
  w.top = (Y - w.height) / 2 + 2;
  w.bottom = (Y + w.height) / 2 + 1;
  if (w.fixed_top > 0) {
    w.top = w.fixed_top + 2;
    w.bottom = w.fixed_top + w.height + 1;
  }
}

}  // namespace

void OpenWindow(Screen& s, int height, int width, int top, const std::string& title) {
  TextPage& p = s.page();
  Screen::Window& w = s.window;
  w.height = height;
  w.width = width;
  w.fixed_top = top;
  PlaceWindow(w, p.WindowRight() - 1, p.WindowBottom() - 1);
  w.open = true;
  w.parent_right = p.WindowRight();
  w.parent_bottom = p.WindowBottom();
  w.over_main = p.WindowRight() == s.Cols() && p.WindowBottom() == s.Rows() - 2;
  if (s.area == ScreenArea::kMain) {
    s.main_x = p.WhereX();
    s.main_y = p.WhereY();
  }
  s.area = ScreenArea::kWindow;
  p.SetWindow(w.left - 2, w.top - 1, w.right + 2, w.bottom + 1);
  p.Save(w.saved);
  p.SetAttr(kAttrWindow);
  p.ClrScr();

  // Frame, drawn cell by cell so that the bottom-right corner never scrolls the window.
  const int x0 = w.left - 2, y0 = w.top - 1;
  auto put = [&](int col, int row, uint8_t c) {
    if (col >= 1 && col <= p.Cols() && row >= 1 && row <= p.Rows())
      p.At(col, row) = Cell{c, kAttrWindow};
  };
  put(x0 + 1, y0, 201);
  for (int i = 0; i < width; ++i) put(x0 + 2 + i, y0, 205);
  put(x0 + 2 + width, y0, 187);
  for (int r = 1; r <= height; ++r) {
    put(x0 + 1, y0 + r, 186);
    put(x0 + width + 2, y0 + r, 186);
  }
  put(x0 + 1, y0 + height + 1, 200);
  for (int i = 0; i < width; ++i) put(x0 + 2 + i, y0 + height + 1, 205);
  put(x0 + 2 + width, y0 + height + 1, 188);

  if (!title.empty()) {
    int col = width / 2 - static_cast<int>(title.size()) / 2 + 2;
    std::string t = " " + title + " ";
    for (size_t i = 0; i < t.size(); ++i)
      put(x0 + col - 1 + static_cast<int>(i), y0, static_cast<uint8_t>(t[i]));
  }
  p.SetWindow(w.left, w.top, w.right, w.bottom);
  p.SetAttr(kAttrWindow);
}

void CloseWindow(Screen& s) {
  TextPage& p = s.page();
  Screen::Window& w = s.window;
  s.area = ScreenArea::kWindow;
  p.SetWindow(w.left - 1, w.top - 1, w.right + 1, w.bottom + 1);
  p.SetAttr(kAttrMain);
  p.ClrScr();
  p.SetWindow(w.left - 2, w.top - 1, w.right + 2, w.bottom + 2);
  p.Restore(w.saved);
  w.open = false;
  SelectArea(s, ScreenArea::kMain);
}

void ResizeScreen(Screen& s, int cols, int rows) {
  TextPage& p = s.page();
  const int old_cols = p.Cols(), old_rows = p.Rows();
  Screen::SavedState& st = s.saved;
  MoveRect(st.left, st.top, st.right, st.bottom, old_cols, old_rows, cols, rows);
  Screen::Window& w = s.window;
  if (!w.open) {
    p.Resize(cols, rows);
    if (s.in_main_wait && s.redraw_text) s.redraw_text();
    return;
  }
  // The window with its frame is lifted off, the page under it takes the new size, and the
  // window goes back where its rule now places it, with the text window and cursor inside.
  const int x0 = w.left - 2, y0 = w.top - 1, x1 = w.right + 2, y1 = w.bottom + 1;
  std::vector<std::pair<Cell, bool>> block;
  for (int row = y0; row <= y1; ++row)
    for (int col = x0; col <= x1; ++col) {
      const bool on = col >= 1 && col <= old_cols && row >= 1 && row <= old_rows;
      block.push_back({on ? std::as_const(p).At(col, row) : Cell{}, on});
    }
  const bool inside = p.WindowLeft() >= x0 && p.WindowRight() <= x1 && p.WindowTop() >= y0 &&
                      p.WindowBottom() <= y1;
  const int wl = p.WindowLeft(), wt = p.WindowTop(), wr = p.WindowRight(), wb = p.WindowBottom();
  const int cx = p.WhereX(), cy = p.WhereY();
  const int old_left = w.left, old_top = w.top;

  p.Resize(cols, rows);
  p.Restore(w.saved);
  p.Save(w.saved);
  int l = 1, t = 1, r = w.parent_right, b = w.parent_bottom;
  if (w.over_main) {
    r = cols;
    b = rows - 2;
  } else {
    MoveRect(l, t, r, b, old_cols, old_rows, cols, rows);
  }
  w.parent_right = r;
  w.parent_bottom = b;
  PlaceWindow(w, r - 1, b - 1);
  const int dx = w.left - old_left, dy = w.top - old_top;
  size_t i = 0;
  for (int row = y0; row <= y1; ++row)
    for (int col = x0; col <= x1; ++col, ++i) {
      const int c = col + dx, rr = row + dy;
      if (block[i].second && c >= 1 && c <= cols && rr >= 1 && rr <= rows)
        p.At(c, rr) = block[i].first;
    }
  if (inside) {
    p.SetWindow(wl + dx, wt + dy, wr + dx, wb + dy);
    p.GotoXY(cx, cy);
  }
}

}  // namespace quorin
