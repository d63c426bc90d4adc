// Help viewer: the section of the help file that a context letter names, shown in a
// framed window as tall as the text window allows (19 lines a page on 25 rows).
#include "screen/help.h"

#include "platform/host_files.h"
#include "platform/keys.h"
#include "platform/text_file.h"
#include "screen/areas.h"
#include "screen/hotkeys.h"

namespace quorin {
namespace {

// A key or a click; every key typed meanwhile is read and the last one counts. A click
// with no key counts as a key other than Esc. The wheel turned down is a key; turned up
// it is none, since the pages only go on. The mouse cursor stays hidden here.
uint8_t WaitPageKey(Screen& s) {
  s.pf.Present();
  for (;;) {
    for (;;) {
      if (s.pf.KeyPressed()) break;
      if (s.mouse_present && MouseStatus(s).buttons > 0) break;
      s.pf.WaitInput();
    }
    if (s.mouse_present)
      while (MouseStatus(s).buttons != 0) s.pf.WaitInput();
    uint8_t key = ' ', before = ' ';
    while (s.pf.KeyPressed()) {
      before = key;
      key = s.pf.ReadKey();
    }
    if (before != 0 || (key != kWheelUp && key != kPageWheelUp)) return key;
  }
}

}  // namespace

void ShowHelp(Screen& s, char context, const std::string& help_file_name) {
  const char letter =
      static_cast<char>(TranslateKey(static_cast<uint8_t>(context), s.Msg("MAIF"), s.Msg("MAIT")));
  TextFileReader file;
  if (!file.Open(ResolveDataFile(s.pf, help_file_name))) {
    // A file that is there but cannot be read is not said to be missing.
    const bool unreadable = file.open_status() == OpenStatus::kUnreadable;
    ShowStatusTimed(s, s.Msg("M12") + help_file_name + s.Msg(unreadable ? "M13B" : "M13"),
                    kNoticeMs, true);
    return;
  }
  // The window leaves the text window's first and last rows free: 20 rows on 25.
  const int height = s.TextHeight() - 2;
  const int page_lines = height - 1;
  const std::string marker = std::string("#") + letter;
  std::string line;
  bool found = false;
  while (!found && file.ReadLine(line)) found = line.find(marker) != std::string::npos;
  // The title names the section's topic, as its marker line does: "#G ---- Écran principal ----".
  std::string topic;
  if (found) {
    topic = line.substr(line.find(marker) + marker.size());
    const size_t first = topic.find_first_not_of(" -");
    topic = first == std::string::npos
                ? ""
                : topic.substr(first, topic.find_last_not_of(" -") - first + 1);
  }
  OpenWindow(s, height, 61, 0, s.Msg("M10") + (topic.empty() ? std::string(1, letter) : topic));
  TextPage& p = s.page();

  while (found && file.ReadLine(line)) {
    if (line.find('#') != std::string::npos) break;
    if (p.WhereY() > page_lines) {
      p.Write(s.Msg("M11"));
      if (WaitPageKey(s) == kEsc) {
        file.Close();
        CloseWindow(s);
        return;
      }
      p.ClrScr();
    }
    p.Write(line);
    p.WriteLn();
  }
  WaitPageKey(s);
  file.Close();
  CloseWindow(s);
}

}  // namespace quorin
