// Screen input demo: the menu bar, the wait for a key or a click, the line editor, the
// file selector and the help viewer on the real terminal, for the tmux test to drive.
// It writes what each call gave on row 12, so the test can read it off the screen.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/memory_pool.h"
#include "platform/terminal_platform.h"
#include "screen/areas.h"
#include "screen/file_selector.h"
#include "screen/help.h"
#include "screen/hotkeys.h"
#include "screen/line_editor.h"

namespace {

using quorin::Screen;

void SetMessages(Screen& s, quorin::MemoryPool& pool,
                 const std::vector<std::pair<std::string, std::string>>& messages) {
  for (const auto& [code, text] : messages) {
    uint8_t* block = pool.AllocBlock(text.size() + 1);
    block[0] = static_cast<uint8_t>(text.size());
    std::memcpy(block + 1, text.data(), text.size());
    s.messages.entries.push_back({code, block});
  }
}

void Report(Screen& s, const std::string& text) {
  quorin::SelectArea(s, quorin::ScreenArea::kMain);
  s.page().GotoXY(1, 11);
  s.page().ClrEol();
  s.page().Write(text);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string help_file = argc > 1 ? argv[1] : "QUORIN.HLP";
  try {
    quorin::TerminalPlatform pf;
    quorin::MemoryPool pool(1 << 16);
    Screen s(pf);
    SetMessages(
        s, pool,
        {{"M1", "Aide Quitter Verset Liste Recherche Notes Options Imprimer Effacer ^v +- Page"},
         {"MMPT", "AXVIRNOPE"},
         {"MMPF", "AQVIRNOPE"},
         {"M2",
          "R\x82"
          "f: 1234567890"},
         {"M10", "Aide "},
         {"M11", "-- Suite --"},
         {"M12", "Fichier "},
         {"M13", " introuvable"},
         {"M19", "Choix du fichier"},
         {"MAIT", "A"},
         {"MAIF", "G"}});
    s.page().SetWindow(1, 1, 80, 25);
    s.page().ClrScr();
    s.area = quorin::ScreenArea::kWindow;
    quorin::SelectArea(s, quorin::ScreenArea::kMain);
    quorin::DrawMenuBar(s, true);
    quorin::DrawBottomLine(s);
    s.mouse_present = pf.MouseReset();
    Report(s, "pr\x88t");

    for (;;) {
      const quorin::Key key = quorin::WaitKeyOrClick(s, '0', false);
      const uint8_t k = key.ch;
      std::string text = "touche " + std::to_string(k);
      if (key.extended()) text += "," + std::to_string(key.scan);
      if (k == 'Z') break;
      if (k == 'E' || k == 'U') {
        quorin::ShowStatus(s, "Ref ? ", false);
        std::string result;
        uint8_t last = quorin::EditLine(s, result, 15, "GEN", k == 'E' ? "/u/r /m" : "/m");
        quorin::ClearStatus(s, 0);
        text = "edit " + result + " " + std::to_string(last);
      } else if (k == 'F') {
        std::string name = "*.*";
        uint8_t last = quorin::SelectFile(s, name);
        text = "fichier " + name + " " + std::to_string(last);
      } else if (k == 'H') {
        quorin::ShowHelp(s, 'G', help_file);
        text = "aide finie";
      }
      Report(s, text);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "screen_demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
