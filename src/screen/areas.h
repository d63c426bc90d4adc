// Screen areas and windows: menu bar, main text area, status line and bottom line, the
// framed pop-up window, and the status-line notices and questions every command uses.
#pragma once

#include <string>

#include "screen/screen.h"

namespace quorin {

inline constexpr uint8_t kAttrBar = 0x2E;     // yellow on green
inline constexpr uint8_t kAttrMain = 0x0E;    // yellow on black
inline constexpr uint8_t kAttrWindow = 0x4E;  // yellow on red

// How long a notice stays on the status line, and how long the answer to a question stays
// shown after its key before the line clears.
inline constexpr int kNoticeMs = 2000;
inline constexpr int kAnswerShownMs = 300;

void SelectArea(Screen& s, ScreenArea area);
void ShowStatus(Screen& s, const std::string& text, bool beep);
void ClearStatus(Screen& s, int ms);
uint8_t WaitKeyAmong(Screen& s, const std::string& accepted, int ms);
uint8_t AskOnStatusLine(Screen& s, const std::string& text, const std::string& accepted, int ms,
                        bool beep);
void ShowStatusTimed(Screen& s, const std::string& text, int ms, bool beep);
// Asks a yes/no question on the status line, with a beep: the keys of "MNOT" (and Esc,
// when esc_says_no, which answers no), translated through "MNOF". True for yes.
bool AskYesNo(Screen& s, const std::string& question, int ms = kAnswerShownMs,
              bool esc_says_no = true);

// Draws row 1 from "M1"; blanks the notes word when notes slot 1 is closed.
void DrawMenuBar(Screen& s, bool notes_slot1_open);
// Draws the status and bottom lines, "M2" on the bottom one, and records its fields.
void DrawBottomLine(Screen& s);
// Writes the reference into field 1 of the bottom line.
void ShowCurrentReference(Screen& s, const std::string& reference);
// Writes text into field k of the bottom line, padded with spaces to width.
void WriteBottomField(Screen& s, int field, const std::string& text, int width);

void OpenWindow(Screen& s, int height, int width, int top, const std::string& title);
void CloseWindow(Screen& s);

// The screen takes a new size: the page is laid out again (fixed rows at their edges), an
// open window is placed again by its rule with what it shows, and the main loop's text
// window is drawn again when the loop is waiting. The platform calls it at a wait.
void ResizeScreen(Screen& s, int cols, int rows);

// Upper-cases the letters a to z only.
inline uint8_t UpCase(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c;
}

}  // namespace quorin
