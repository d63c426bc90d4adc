// Menu dispatcher: the read, translation and dispatch that every menu shares.
#include "context/menu.h"

#include "context/reader.h"
#include "screen/areas.h"
#include "screen/help.h"
#include "screen/hotkeys.h"

namespace quorin {
namespace {

const MenuCommand* Find(const Menu& menu, Key key) {
  for (const MenuCommand& c : menu.commands)
    if (key.extended() ? c.letter == 0 && c.scan == key.scan : c.letter == key.ch) return &c;
  return nullptr;
}

}  // namespace

Key RunMenu(Reader& r, const Menu& menu) {
  for (;;) {
    if (menu.draw) menu.draw(r);
    // The main loop reads the button mask at the press: it tells back from forth.
    Key key = WaitKeyOrClick(r.scr, menu.context, menu.context != '0');
    if (menu.draw) CloseWindow(r.scr);
    key = TranslateKey(key, r.Msg(menu.from), r.Msg(menu.to));
    if (const MenuCommand* c = Find(menu, key)) {
      c->run(r);
      if (!c->stays_open) return key;
    } else if (key.IsExt(kF1)) {
      ShowHelp(r.scr, menu.help, r.config.help_file);
    } else if (key.extended() && IsWheel(key.scan)) {
      // The wheel turned over a menu chooses nothing: the menu stays.
    } else {
      if (key.Is('$') && r.diagnostic_menu) r.diagnostic_menu(r);
      return key;
    }
  }
}

}  // namespace quorin
