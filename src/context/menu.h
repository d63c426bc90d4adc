// Menu dispatcher: every menu of the reader is a table of commands over a hot-key pair,
// read and run by one function, so that F1, "$" and the clicks behave alike everywhere.
#pragma once

#include <cstdint>
#include <span>

#include "platform/keys.h"

namespace quorin {

struct Reader;

struct MenuCommand {
  uint8_t letter;        // command letter after translation; 0 for an extended key
  uint8_t scan;          // the extended key's scan code when letter is 0
  void (*run)(Reader&);  // the command
  bool stays_open;       // the menu is shown again after the command
};

struct Menu {
  char context;      // MenuClick context: '0' the main loop, 'I', 'N', 'O', 'R' the menus
  const char* from;  // the hot-key pair: typed keys ("MM?T") ...
  const char* to;    // ... and the command letters ("MM?F")
  char help;         // the help section that F1 opens
  std::span<const MenuCommand> commands;
  void (*draw)(Reader&);  // opens and fills the menu window; null: no window (main loop)
};

// One choice of a menu, and again while the command chosen keeps the menu open: draws
// the window, waits for a key or a click (the submenus after the button's release),
// closes the window, translates the key through the menu's pair and runs its command.
// A key without a command: F1 shows the help and keeps the menu open, "$" runs the
// diagnostic commands, any other does nothing; both of the latter close the menu.
// Gives the translated key of the choice that closed the menu.
Key RunMenu(Reader& r, const Menu& menu);

}  // namespace quorin
