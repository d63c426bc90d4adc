// Hot keys, menu bar and mouse: typed letters translated through message pairs, the
// wait for a key or a click, and clicks turned into the keys they stand for.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/keys.h"
#include "screen/screen.h"

namespace quorin {

// The character at the position of key's first occurrence in from, taken from to; the
// key itself when from lacks it (or to is too short).
uint8_t TranslateKey(uint8_t key, const std::string& from, const std::string& to);
// The same for a key value: an extended key passes unchanged.
Key TranslateKey(Key key, const std::string& from, const std::string& to);

// Mouse services; each does nothing (or reports no button) without a mouse.
void MouseShow(Screen& s);
void MouseHide(Screen& s);
MouseReading MouseStatus(Screen& s);

// Waits, with the mouse cursor shown, until a key is waiting or a button is down; gives
// the mouse reading of the press (no buttons when a key came first). When the terminal
// takes a new size meanwhile, redraw (if given) lays out again what the caller shows.
MouseReading WaitKeyOrPress(Screen& s, const std::function<void()>& redraw = {});

// Waits for a key or a button press. A key is read with its scan code and upper-cased
// (letters a to z); a click becomes a key through MenuClick with the context letter. The
// main loop passes release_first false (the button mask is read at the press); the menus
// pass true.
Key WaitKeyOrClick(Screen& s, char context, bool release_first);

// The key a click stands for: a typed key, an extended key, or a space when the click
// means nothing. Context "0" is the main loop; "I", "N", "O", "R" the list, notes,
// options and search menus.
Key MenuClick(Screen& s, char context, int buttons, int x, int y);

}  // namespace quorin
