// Screen areas and windows: the fixed division of the screen and its status line.
#include "screen/areas.h"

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
      p.SetWindow(1, 2, 80, 23);
      p.GotoXY(s.main_x, s.main_y);
      p.SetAttr(kAttrMain);
      s.area = ScreenArea::kMain;
      break;
    case ScreenArea::kMenuBar:
      p.SetWindow(1, 1, 80, 1);
      p.SetAttr(kAttrBar);
      s.area = ScreenArea::kMenuBar;
      break;
    case ScreenArea::kStatus:
      p.SetWindow(1, 24, 80, 25);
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

void DrawMenuBar(Screen& s, bool notes_slot1_open) {
  SelectArea(s, ScreenArea::kMenuBar);
  TextPage& p = s.page();
  p.ClrScr();
  std::string bar = s.Msg("M1");
  if (bar.size() > 80) bar.resize(80);
  // Writing the last cell of a one-row window would scroll it away.
  p.Write(bar.size() == 80 ? bar.substr(0, 79) : bar);
  if (bar.size() == 80) p.At(80, 1) = Cell{static_cast<uint8_t>(bar[79]), p.Attr()};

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
      for (int c = w.start; c <= w.end && c <= 80; ++c) p.At(c, 1) = Cell{' ', p.Attr()};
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
  for (size_t i = 0; i < t.size() && col + static_cast<int>(i) <= 80; ++i)
    p.At(col + static_cast<int>(i), 25) = Cell{static_cast<uint8_t>(t[i]), p.Attr()};
  p.GotoXY(std::min(80, col + static_cast<int>(t.size())), 2);
  SelectArea(s, ScreenArea::kMain);
}

void ShowCurrentReference(Screen& s, const std::string& reference) {
  WriteBottomField(s, 1, reference.substr(0, 20), 10);
}

void OpenWindow(Screen& s, int height, int width, int top, const std::string& title) {
  TextPage& p = s.page();
  const int X = p.WindowRight() - 1;  // last column and row, counted from 0
  const int Y = p.WindowBottom() - 1;
  Screen::Window& w = s.window;
  w.left = (X - width) / 2 + 2;
  w.right = (X + width) / 2 + 1;
  w.top = (Y - height) / 2 + 2;
  w.bottom = (Y + height) / 2 + 1;
  if (top > 0) {
    w.top = top + 2;
    w.bottom = top + height + 1;
  }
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
    if (col >= 1 && col <= 80 && row >= 1 && row <= 25) p.At(col, row) = Cell{c, kAttrWindow};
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
  SelectArea(s, ScreenArea::kMain);
}

}  // namespace quorin
