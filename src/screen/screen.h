// Screen: the state of the screen and input layer — areas, the framed window, the
// message catalogue, sound and mouse switches — over the platform's text page.
#pragma once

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
    int x = 1, y = 1, left = 1, top = 1, right = 80, bottom = 25;
    uint8_t attr = 0x0E;
    ScreenArea area = ScreenArea::kMain;
  } saved;

  std::vector<MenuWord> menu_bar;  // word k of "M1" (at most 16)
  std::vector<int> bottom_fields;  // start column of field k of "M2" (k from 1)

  // The one framed window: its interior and the page saved under it.
  struct Window {
    int left = 0, right = 0, top = 0, bottom = 0;
    SavedPage saved{};
  } window;

  TextPage& page() { return pf.Page(); }
  std::string Msg(std::string_view code) const { return GetMessage(messages, code); }
};

}  // namespace quorin
