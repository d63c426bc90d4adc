// Hot keys, menu bar and mouse: key translation through message pairs, the wait for a
// key or a click, and clicks on the bar, the text area or a menu window made into keys.
#include "screen/hotkeys.h"

#include "screen/areas.h"

namespace quorin {
namespace {

// The command letters of each menu window, whose k-th line stands for the k-th letter.
std::string MenuLetters(const Screen& s, char context) {
  switch (context) {
    case 'I':
      return s.Msg("MMIF");
    case 'N':
      return s.Msg("MMNF");
    case 'O':
      return s.Msg("MMOF");
    case 'R':
      return s.Msg("MMRF");
    default:
      return std::string();
  }
}

void WaitButtonsUp(Screen& s) {
  while (MouseStatus(s).buttons != 0) s.pf.WaitInput();
}

}  // namespace

uint8_t TranslateKey(uint8_t key, const std::string& from, const std::string& to) {
  size_t k = from.find(static_cast<char>(key));
  if (k == std::string::npos || k >= to.size()) return key;
  return static_cast<uint8_t>(to[k]);
}

Key TranslateKey(Key key, const std::string& from, const std::string& to) {
  if (key.extended()) return key;
  return Key::Char(TranslateKey(key.ch, from, to));
}

void MouseShow(Screen& s) {
  if (s.mouse_present) s.pf.MouseShow();
}

void MouseHide(Screen& s) {
  if (s.mouse_present) s.pf.MouseHide();
}

MouseReading MouseStatus(Screen& s) {
  if (!s.mouse_present) return MouseReading{};
  return s.pf.MouseStatus();
}

MouseReading WaitKeyOrPress(Screen& s, const std::function<void()>& redraw) {
  MouseShow(s);
  s.pf.Present();
  MouseReading press;
  for (;;) {
    if (s.pf.KeyPressed()) break;
    if (s.mouse_present) {
      press = MouseStatus(s);
      if (press.buttons > 0) break;
    }
    const int cols = s.page().Cols(), rows = s.page().Rows();
    s.pf.WaitInput();
    // A new terminal size: what the caller shows is laid out again at once.
    if (redraw && (s.page().Cols() != cols || s.page().Rows() != rows)) {
      redraw();
      s.pf.Present();
    }
  }
  return press;
}

Key WaitKeyOrClick(Screen& s, char context, bool release_first) {
  // While the main loop waits, a new screen size draws its text window again.
  struct MainWait {
    Screen& s;
    bool was;
    ~MainWait() { s.in_main_wait = was; }
  } main_wait{s, s.in_main_wait};
  s.in_main_wait = context == '0';
  MouseReading press = WaitKeyOrPress(s);
  s.in_main_wait = main_wait.was;
  MouseHide(s);
  if (press.buttons == 0) {
    if (s.mouse_present) WaitButtonsUp(s);
    const Key key = ReadKeyValue(s.pf);
    return key.extended() ? key : Key::Char(UpCase(key.ch));
  }
  // The position is the one of the press: after the release the pointer may have moved.
  if (release_first) WaitButtonsUp(s);
  const Key key = MenuClick(s, context, press.buttons, press.x, press.y);
  WaitButtonsUp(s);
  return key;
}

Key MenuClick(Screen& s, char context, int buttons, int x, int y) {
  const int column = x / 8 + 1;
  const int row = y / 8 + 1;
  const bool backwards = buttons == 1;
  const std::string commands = s.Msg("MMPF");
  Key r = Key::Char(' ');

  if (row == 1) {
    const std::string bar = s.Msg("M1");
    if (column >= 1 && column <= static_cast<int>(bar.size()) &&
        bar[static_cast<size_t>(column - 1)] != ' ') {
      const int words = static_cast<int>(s.menu_bar.size());
      const int n = static_cast<int>(commands.size());
      int i = 1;
      while (i <= words && s.menu_bar[static_cast<size_t>(i - 1)].end < column) ++i;
      if (i > words) {
        // A word the bar layout did not record (more than it holds): nothing.
      } else if (i == 1) {
        r = Key::Ext(kF1);
      } else if (context == '0' && i <= n) {
        r = Key::Char(static_cast<uint8_t>(commands[static_cast<size_t>(i - 1)]));
      } else if (context == '0') {
        switch (i - n) {
          case 1:
            r = Key::Ext(backwards ? kUp : kDown);
            break;
          case 2:
            r = Key::Char(backwards ? '-' : '+');
            break;
          case 3:
            r = Key::Ext(backwards ? kPgUp : kPgDn);
            break;
          default:
            break;
        }
      }
    }
  } else if (context == '0') {
    r = Key::Ext(backwards ? kLeft : kRight);
  } else {
    const std::string letters = MenuLetters(s, context);
    const Screen::Window& w = s.window;
    const int k = row - w.top + 1;
    if (column >= w.left && column <= w.right && k >= 1 && k <= static_cast<int>(letters.size()))
      r = Key::Char(static_cast<uint8_t>(letters[static_cast<size_t>(k - 1)]));
  }
  return TranslateKey(r, commands, s.Msg("MMPT"));
}

}  // namespace quorin
