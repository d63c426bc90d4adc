// Screen: the state of the screen and input layer — areas, the framed window, the
// message catalogue, sound and mouse switches — over the platform's text page.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "screen/catalogue.h"

namespace quorin {

enum class ScreenArea { kMain, kMenuBar, kStatus, kWindow, kPrevious };

struct MenuWord {
  int start = 0;  // columns of row 1
  int end = 0;
};

struct Screen {
  explicit Screen(Platform& platform) : pf(platform) {}

  Platform& pf;
  MessageCatalogue messages;
  bool sound_enabled = true;
  bool mouse_present = false;

  // Current area and the cursor remembered for the main area.
  ScreenArea area = ScreenArea::kMain;
  int main_x = 1, main_y = 1;
  struct SavedState {
    int x = 1, y = 1, left = 1, top = 1, right = kDefaultCols, bottom = kDefaultRows;
    uint8_t attr = 0x0E;
    ScreenArea area = ScreenArea::kMain;
  } saved;

  std::vector<MenuWord> menu_bar;  // word k of "M1" (at most 16)
  std::vector<int> bottom_fields;  // start column of field k of "M2" (k from 1)

  // The one framed window: its interior and the page saved under it; what it was opened
  // with, so that a new screen size places it again by the same rule.
  struct Window {
    int left = 0, right = 0, top = 0, bottom = 0;
    SavedPage saved{};
    bool open = false;
    int height = 0, width = 0, fixed_top = 0;
    bool over_main = false;  // opened over the whole text window (the usual case)
    int parent_right = 0, parent_bottom = 0;
  } window;

  // Set by the main loop while it waits for a command: redraws the text window after the
  // screen changed size, the position kept.
  std::function<void()> redraw_text;
  bool in_main_wait = false;

  TextPage& page() { return pf.Page(); }

  // The division of the screen on the page's real size: the menu bar on row 1, the text
  // window on rows 2 to Rows() - 2 (TextHeight() rows, as wide as the screen), the status
  // line on Rows() - 1 and the bottom line on Rows(). At 80x25 the classic layout.
  int Cols() { return page().Cols(); }
  int Rows() { return page().Rows(); }
  int TextHeight() { return Rows() - 3; }
  int StatusRow() { return Rows() - 1; }
  int BottomRow() { return Rows(); }
  std::string Msg(std::string_view code) const { return GetMessage(messages, code); }
};

}  // namespace quorin
