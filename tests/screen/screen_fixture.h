// Screen test fixture: a scripted platform that keeps a snapshot of the page each time
// it is presented, a screen laid out as at start, and a small message catalogue.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/memory_pool.h"
#include "platform/scripted_platform.h"
#include "screen/areas.h"
#include "screen/screen.h"
#include "support/test_support.h"

namespace quorin::test {

// Every wait presents the page first, so the frames show what the user saw at each wait.
class RecordingPlatform : public ScriptedPlatform {
 public:
  void Present() override {
    if (frames.empty() || Page().Generation() != frames.back().Generation())
      frames.push_back(Page());
  }
  std::vector<TextPage> frames;
};

// Columns left..right of one row, as UTF-8 with trailing blanks trimmed.
inline std::string Cells(const TextPage& p, int row, int left, int right) {
  std::string s = Cp437ToUtf8(
      p.RowText(row).substr(static_cast<size_t>(left - 1), static_cast<size_t>(right - left + 1)));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() {
    for (const auto& [code, text] : BasicMessages()) SetMessage(code, text);
    SetMessage("M1",
               "Aide Quitter Verset Liste Recherche Notes Options Imprimer Effacer ^v +- Page");
    SetMessage("MMPT", "AXVIRNOPE");  // the user types X for the quit command Q
    SetMessage("MMPF", "AQVIRNOPE");
    SetMessage("M19", "Choix du fichier");
    SetMessage("M19B", ".. remonter");
    s.mouse_present = true;
    TextPage& p = s.page();
    p.SetWindow(1, 1, 80, 25);
    p.ClrScr();
    s.area = ScreenArea::kWindow;
    SelectArea(s, ScreenArea::kMain);
    DrawMenuBar(s, true);
    DrawBottomLine(s);
  }

  // Sets a message (UTF-8 text, stored as cp437), replacing an earlier one of that code.
  void SetMessage(const std::string& code, const std::string& text) {
    std::string t = Utf8ToCp437(text);
    uint8_t* block = pool.AllocBlock(t.size() + 1);
    block[0] = static_cast<uint8_t>(t.size());
    std::memcpy(block + 1, t.data(), t.size());
    for (MessageEntry& e : s.messages.entries) {
      if (e.code == code) {
        e.text = block;
        return;
      }
    }
    s.messages.entries.push_back({code, block});
  }

  std::string Row(int row) { return RowText(s.page(), row); }

  RecordingPlatform pf;
  MemoryPool pool{1 << 16};
  Screen s{pf};
};

}  // namespace quorin::test
