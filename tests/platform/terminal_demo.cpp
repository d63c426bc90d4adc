// Terminal demo: a small program on the terminal platform that the tmux test drives; it
// shows every key and click it decodes, so the test can read them off the screen.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/terminal_platform.h"

namespace {

void Show(quorin::TextPage& page, const std::string& text) {
  page.SetWindow(1, 5, 80, 20);
  page.GotoXY(1, 16);
  page.TextColor(15);
  page.TextBackground(0);
  page.Write(text);
  page.WriteLn();
}

}  // namespace

int main(int argc, char** argv) {
  bool crash = argc > 1 && std::strcmp(argv[1], "abort") == 0;
  try {
    quorin::TerminalPlatform pf;
    quorin::TextPage& page = pf.Page();
    page.TextColor(14);
    page.TextBackground(2);
    page.ClrScr();
    page.SetWindow(1, 1, 80, 1);
    page.ClrEol();
    page.Write("D\x82mo du terminal \xC9\xCD\xBB  q: fin  s: shell  p: imprimer  b: bip");
    page.SetWindow(1, 2, 80, 3);
    for (int c = 0; c < 16; ++c) {
      page.TextColor(c);
      page.TextBackground(c % 8 == 0 ? 7 : 0);
      page.Write("\xDB\xDB");
    }
    page.SetWindow(1, 25, 80, 25);
    page.TextColor(14);
    page.TextBackground(4);
    page.ClrEol();
    page.Write(pf.MouseReset() ? "souris: oui" : "souris: non");
    page.SetWindow(1, 1, 80, 25);
    for (;;) {
      pf.WaitInput();
      if (pf.KeyPressed()) {
        int k = pf.ReadKey();
        std::string text = "key " + std::to_string(k);
        if (k == 0) text += "," + std::to_string(pf.ReadKey());
        Show(page, text);
        if (k == 'q') break;
        if (crash && k == 'a') std::abort();
        if (k == 's') pf.RunShell(pf.GetEnv("SHELL").empty() ? "/bin/sh" : pf.GetEnv("SHELL"));
        if (k == 'b') quorin::Beep(pf);
        if (k == 'p') {
          bool ok = pf.PrinterReady();
          for (const char* c = "imprim\x82\r\n"; *c != '\0'; ++c)
            ok = pf.PrinterWrite(static_cast<uint8_t>(*c)) && ok;
          pf.PrinterEndJob();
          Show(page, ok ? "printed" : "print failed");
        }
        continue;
      }
      quorin::MouseReading m = pf.MouseStatus();
      if (m.buttons == 0) continue;
      quorin::MouseReading again = pf.MouseStatus();
      Show(page, "mouse " + std::to_string(again.buttons) + " " + std::to_string(again.x) + "," +
                     std::to_string(again.y));
      while (pf.MouseStatus().buttons != 0) {
      }
      Show(page, "released");
    }
    page.SetWindow(1, 1, 80, 25);
    page.TextColor(7);
    page.TextBackground(0);
    page.ClrScr();
    page.GotoXY(1, 24);
    page.Write(
        "Fin du d\x82mo, temps \x82"
        "coul\x82 :    0 min  1 s");
    page.WriteLn();
    pf.Delay(200);
  } catch (const quorin::ProgramExit& e) {
    return e.status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "terminal_demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
