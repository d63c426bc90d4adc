// Search settings: the search menu with the range, unit, collect switch and expression,
// and the two small editors behind it.
#include "search/settings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "context/menu.h"
#include "context/reader.h"
#include "lists/list_state.h"
#include "platform/keys.h"
#include "screen/areas.h"
#include "screen/help.h"
#include "screen/hotkeys.h"
#include "screen/line_editor.h"
#include "scripture/reference_parser.h"
#include "scripture/scripture_state.h"
#include "search/engine.h"
#include "search/expression.h"
#include "search/search_state.h"

namespace quorin {
namespace {

// The text cut to the status row, its last shown character the cut mark » (the row's last cell
// stays free: writing it would scroll the row).
std::string FitRow(Reader& r, std::string text) {
  const size_t width = static_cast<size_t>(r.scr.Cols()) - 1;
  if (text.size() > width) {
    text.resize(width - 1);
    text.push_back(static_cast<char>(175));
  }
  return text;
}

std::string RightAligned(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

void DrawSearchMenu(Reader& r) {
  const SearchState& s = r.search();
  OpenWindow(r.scr, 10, 70, 0, r.Msg("M73"));
  const uint8_t unit_letter =
      TranslateKey(static_cast<uint8_t>(s.unit), r.Msg("MVCF"), r.Msg("MVCT"));
  r.page().Write(r.Msg("M74") + r.Msg("M74B") + RightAligned(s.start_reference, 8) + ", " +
                 r.Msg("M75") + RightAligned(s.end_reference, 8) + ", " + r.Msg("M76") +
                 std::to_string(s.unit_count) + std::string(1, static_cast<char>(unit_letter)) +
                 ", " + r.Msg("M77") + r.Msg(r.list().collect ? "M78" : "M79") + r.Msg("M107"));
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

void AskStart(Reader& r) {
  AskSearchBound(r, false);
}
void AskEnd(Reader& r) {
  AskSearchBound(r, true);
}

// The settings keep the menu open to show their new values; a search closes it.
const MenuCommand kSearchCommands[] = {
    {'E', 0, EditSearchExpression, true},
    {'I', 0, AskStart, true},
    {'S', 0, AskEnd, true},
    {'P', 0, EditSearchUnit, true},
    {'F', 0, [](Reader& r) { r.list().collect = !r.list().collect; }, true},
    {'R', 0, [](Reader& r) { RunSearch(r, 'R'); }, false},
    {'A', 0, [](Reader& r) { RunSearch(r, 'A'); }, false},
    {'L', 0, [](Reader& r) { RunSearch(r, 'L'); }, false},
    {'C', 0, [](Reader& r) { RunSearch(r, 'C'); }, false},
    {'V', 0,
     [](Reader& r) {
       if (r.results_view) r.results_view(r);
     },
     false},
    {0, kF5, [](Reader& r) { RunSearch(r, 'R'); }, false},
    {0, kF6, [](Reader& r) { RunSearch(r, 'A'); }, false},
    {0, kF7, AskStart, true},
    {0, kF8, AskEnd, true},
    {0, kF9, [](Reader& r) { RunSearch(r, 'L'); }, false},
    {0, kF10, [](Reader& r) { RunSearch(r, 'C'); }, false},
};

const Menu kSearchMenu = {'R', "MMRT", "MMRF", 'R', kSearchCommands, DrawSearchMenu};

}  // namespace

void AskSearchBound(Reader& r, bool end) {
  std::string answer = AskReference(r, r.scripture().current_reference);
  if (!answer.empty()) (end ? r.search().end_reference : r.search().start_reference) = answer;
}

void SearchMenu(Reader& r) {
  RunMenu(r, kSearchMenu);
}

void EditSearchExpression(Reader& r) {
  std::string text = r.search().expression;
  uint8_t key;
  for (;;) {
    OpenWindow(r.scr, 1, 76, 0, r.Msg("M69"));
    std::string result;
    key = EditLine(r.scr, result, 75, text, "/m");
    CloseWindow(r.scr);
    r.search().expression = result;  // Esc gives back the default
    if (key != kF1) break;
    text = result;  // after the help, the editor again with what was typed
    ShowHelp(r.scr, 'R', r.config.help_file);
  }
  if (ParseSearchExpression(r))
    // A long expression is shown as far as the row goes, its cut marked.
    ShowStatus(r.scr, FitRow(r, r.Msg("M70") + r.search().expression), false);
  else
    ShowStatusTimed(r.scr, r.Msg("M71"), kNoticeMs, true);
  SelectArea(r.scr, ScreenArea::kMain);
}

void EditSearchUnit(Reader& r) {
  SearchState& s = r.search();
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
