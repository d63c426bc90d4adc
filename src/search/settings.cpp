// Search settings: the search menu with the range, unit, collect switch and expression,
// and the two small editors behind it.
#include "search/settings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/reader.h"
#include "screen/areas.h"
#include "screen/help.h"
#include "screen/hotkeys.h"
#include "screen/line_editor.h"
#include "scripture/reference_parser.h"
#include "search/engine.h"
#include "search/expression.h"

namespace quorin {
namespace {

constexpr uint8_t kF1 = 59, kF5 = 63, kF6 = 64, kF7 = 65, kF8 = 66, kF9 = 67, kF10 = 68;

std::string RightAligned(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

void DrawSearchMenu(Reader& r) {
  const SearchState& s = r.search;
  OpenWindow(r.scr, 10, 70, 0, r.Msg("M73"));
  const uint8_t unit_letter =
      TranslateKey(static_cast<uint8_t>(s.unit), r.Msg("MVCF"), r.Msg("MVCT"));
  r.page().Write(r.Msg("M74") + r.Msg("M74B") + RightAligned(s.start_reference, 8) + ", " +
                 r.Msg("M75") + RightAligned(s.end_reference, 8) + ", " + r.Msg("M76") +
                 std::to_string(s.unit_count) + std::string(1, static_cast<char>(unit_letter)) +
                 ", " + r.Msg("M77") + r.Msg(s.collect ? "M78" : "M79"));
}

// The unit field read as a decimal number, leading spaces allowed; 0 when it is none.
int UnitNumber(const std::string& field) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  if (i == field.size()) return 0;
  int n = 0;
  for (; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return 0;
    n = n * 10 + (field[i] - '0');
  }
  return n;
}

}  // namespace

void AskSearchBound(Reader& r, bool end) {
  std::string answer = AskReference(r, r.scripture.current_reference);
  if (!answer.empty()) (end ? r.search.end_reference : r.search.start_reference) = answer;
}

void SearchMenu(Reader& r) {
  uint8_t command, extended;
  do {
    command = ' ';
    extended = ' ';
    DrawSearchMenu(r);
    const uint8_t key = WaitKeyOrClick(r.scr, 'R', true);
    CloseWindow(r.scr);
    command = TranslateKey(key, r.Msg("MMRT"), r.Msg("MMRF"));
    switch (command) {
      case 'E':
        EditSearchExpression(r);
        break;
      case 'I':
        AskSearchBound(r, false);
        break;
      case 'S':
        AskSearchBound(r, true);
        break;
      case 'P':
        EditSearchUnit(r);
        break;
      case 'F':
        r.search.collect = !r.search.collect;
        break;
      case 'R':
      case 'A':
      case 'L':
      case 'C':
        RunSearch(r, static_cast<char>(command));
        break;
      case '$':
        if (r.diagnostic_menu) r.diagnostic_menu(r);
        break;
      case 0:
        if (r.scr.pending_extended) {
          extended = r.scr.pending_scan;
          r.scr.pending_extended = false;
        } else {
          extended = r.pf.ReadKey();
        }
        switch (extended) {
          case kF1:
            ShowHelp(r.scr, 'R', r.config.help_file);
            break;
          case kF5:
            RunSearch(r, 'R');
            break;
          case kF6:
            RunSearch(r, 'A');
            break;
          case kF7:
            AskSearchBound(r, false);
            break;
          case kF8:
            AskSearchBound(r, true);
            break;
          case kF9:
            RunSearch(r, 'L');
            break;
          case kF10:
            RunSearch(r, 'C');
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  } while ((command == 0 || command == 'E' || command == 'F' || command == 'I' || command == 'P' ||
            command == 'S') &&
           (extended == ' ' || extended == kF1 || extended == kF7 || extended == kF8));
}

void EditSearchExpression(Reader& r) {
  std::string text = r.search.expression;
  uint8_t key;
  for (;;) {
    OpenWindow(r.scr, 1, 76, 0, r.Msg("M69"));
    std::string result;
    key = EditLine(r.scr, result, 75, text, "/m");
    CloseWindow(r.scr);
    r.search.expression = result;  // Esc gives back the default
    if (key != kF1) break;
    text = result;  // after the help, the editor again with what was typed
    ShowHelp(r.scr, 'R', r.config.help_file);
  }
  if (ParseSearchExpression(r))
    ShowStatus(r.scr, r.Msg("M70") + r.search.expression, false);
  else
    ShowStatusTimed(r.scr, r.Msg("M71"), 2000, true);
  SelectArea(r.scr, ScreenArea::kMain);
}

void EditSearchUnit(Reader& r) {
  SearchState& s = r.search;
  std::string text = s.unit_field;
  for (;;) {
    OpenWindow(r.scr, 1, 12, 0, r.Msg("M72"));
    std::string result;
    const uint8_t key = EditLine(r.scr, result, 2, text, "/u/r /m");
    CloseWindow(r.scr);
    s.unit_field = result;
    if (key != kF1) break;
    text = result;
    ShowHelp(r.scr, 'P', r.config.help_file);
  }
  if (s.unit_field.empty()) return;
  if (TranslateKey(UpCase(static_cast<uint8_t>(s.unit_field[0])), r.Msg("MVCT"), r.Msg("MVCF")) ==
      'C') {
    s.unit = 'C';
    s.unit_count = 1;
    return;
  }
  s.unit = 'V';
  s.unit_count = std::clamp(UnitNumber(s.unit_field), 1, 7);
}

}  // namespace quorin
