// Keys: the value one key press gives (a character, or an extended key with its PC scan
// code), the scan codes and special characters the reader names, and the read of one key.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace quorin {

// Characters the commands test for.
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEsc = 27;
// The markers of the two notes slots: the degree sign of code page 437 and the asterisk.
inline constexpr uint8_t kNoteMarker1 = 248;
inline constexpr uint8_t kNoteMarker2 = '*';

// PC scan codes of the extended keys, the byte that follows a 0 from the keyboard.
inline constexpr uint8_t kShiftTab = 15;
inline constexpr uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65,
                         kF8 = 66, kF9 = 67, kF10 = 68;
inline constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                         kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
// No PC key either: the mouse wheel, a verse (or with Shift a page) back or on.
inline constexpr uint8_t kWheelUp = 240, kWheelDown = 241, kPageWheelUp = 242, kPageWheelDown = 243;
inline constexpr bool IsWheel(uint8_t scan) {
  return scan >= kWheelUp && scan <= kPageWheelDown;
}
// No PC key: a typed character that code page 437 lacks and that has no transliteration,
// so that a field can refuse it instead of taking a stand-in.
inline constexpr uint8_t kNoCharacter = 254;

// One key: a character, or (ch 0) an extended key and its scan code. A click that means
// nothing is the space, as a key the commands ignore.
struct Key {
  uint8_t ch = ' ';
  uint8_t scan = 0;

  static constexpr Key Char(uint8_t c) { return Key{c, 0}; }
  static constexpr Key Ext(uint8_t scan_code) { return Key{0, scan_code}; }

  constexpr bool extended() const { return ch == 0; }
  constexpr bool Is(uint8_t c) const { return ch == c && c != 0; }
  constexpr bool IsExt(uint8_t scan_code) const { return ch == 0 && scan == scan_code; }
  bool operator==(const Key&) const = default;
};

// Reads one key from the keyboard, waiting for it: the byte, and after a 0 the scan code
// that follows it.
inline Key ReadKeyValue(Platform& pf) {
  const uint8_t c = pf.ReadKey();
  if (c != 0) return Key::Char(c);
  return Key::Ext(pf.ReadKey());
}

}  // namespace quorin
