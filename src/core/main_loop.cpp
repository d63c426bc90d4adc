// Main command loop: each key or click turned into a command letter or an extended key
// and dispatched to navigation, paging, the menus of the subsystems, or the quit question.
#include "core/main_loop.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "context/menu.h"
#include "context/reader.h"
#include "core/options.h"
#include "lists/reference_list.h"
#include "note_files/notes_files.h"
#include "note_files/notes_state.h"
#include "notes/notes_menu.h"
#include "results/results_view.h"
#include "screen/areas.h"
#include "screen/help.h"
#include "screen/hotkeys.h"
#include "scripture/display.h"
#include "scripture/position.h"
#include "scripture/printing.h"
#include "scripture/reference.h"
#include "scripture/reference_parser.h"
#include "scripture/scripture_state.h"
#include "search/engine.h"
#include "search/search_state.h"
#include "search/settings.h"

namespace quorin {
namespace {

constexpr int kShellOutOfMemory = 8;

Position& Pos(Reader& r) {
  return r.scripture().pos;
}
const VerseData& Verses(const Reader& r) {
  return r.scripture().verses;
}

// Shows the verse v now stands on and makes it the verse the previous page pages back to.
void ShowAsPageTop(Reader& r, VerseOut out = VerseOut::Screen()) {
  ShowVerse(r, out);
  r.scripture().page_top_verse = Pos(r).v;
}

void ClearVerseWindow(Reader& r) {
  SelectArea(r.scr, ScreenArea::kMain);
  r.page().ClrScr();
}

void FirstVerse(Reader& r) {
  Pos(r).v = 1;
  ShowAsPageTop(r);
}

void LastVerse(Reader& r) {
  Pos(r).v = Verses(r).V;
  ShowAsPageTop(r);
}

void PreviousVerse(Reader& r) {
  if (Pos(r).v < 2) return;
  --Pos(r).v;
  ShowAsPageTop(r);
}

void NextVerse(Reader& r) {
  Position& p = Pos(r);
  if (p.v >= Verses(r).V) return;
  r.scripture().page_top_verse = p.v;
  ++p.v;
  ShowVerse(r, VerseOut::Screen());
}

void PreviousChapter(Reader& r) {
  Position& p = Pos(r);
  if (p.c < 2) return;
  p.v = Verses(r).First(p.c - 1);
  ShowAsPageTop(r);
}

void NextChapter(Reader& r) {
  Position& p = Pos(r);
  if (p.c >= Verses(r).C) return;
  p.v = Verses(r).First(p.c + 1);
  ShowAsPageTop(r);
}

void PreviousBook(Reader& r) {
  Position& p = Pos(r);
  if (p.b < 2) return;
  p.v = Verses(r).First(Verses(r).Fc(p.b - 1));
  ShowAsPageTop(r);
}

void NextBook(Reader& r) {
  Position& p = Pos(r);
  if (p.b >= Verses(r).B) return;
  p.v = Verses(r).First(Verses(r).Fc(p.b + 1));
  ShowAsPageTop(r);
}

// Fills a cleared window with the verses after the current one, stopping before the
// verse that would scroll it. Lines are counted only near the bottom, so a page costs
// one extra rendering of at most the last few verses. No note shows by itself on a page.
void NextPage(Reader& r) {
  ScriptureState& st = r.scripture();
  Position& p = st.pos;
  const int32_t V = st.verses.V;
  const int height = r.scr.TextHeight();
  ClearVerseWindow(r);
  if (st.page_top_verse < V) st.page_top_verse = p.v + 1;
  if (p.v < V) ++p.v;
  while (p.v <= V) {
    int row = r.page().WhereY();
    if (row >= height - 5) {
      int lines = ShowVerse(r, VerseOut::Count());
      if ((row - 1) + lines >= height) break;
    }
    ShowVerse(r, VerseOut::ScreenWithoutNote());
    ++p.v;
  }
  --p.v;
  NormalizePosition(r);
}

// Fills the window backwards from the verse before the page top, as far as the line
// counts allow, then shows that stretch from its start.
void PreviousPage(Reader& r) {
  ScriptureState& st = r.scripture();
  Position& p = st.pos;
  if (st.page_top_verse <= 1) return;
  const int32_t last = st.page_top_verse - 1;
  p.v = st.page_top_verse;
  int lines = 0;
  const int height = r.scr.TextHeight();
  while (p.v > 1 && lines < height) {
    --p.v;
    lines += ShowVerse(r, VerseOut::Count());
  }
  if (p.v > 1) ++p.v;  // the verse that overflowed is dropped again
  ClearVerseWindow(r);
  ShowAsPageTop(r, VerseOut::ScreenWithoutNote());
  while (p.v < last) {
    ++p.v;
    ShowVerse(r, VerseOut::ScreenWithoutNote());
  }
}

// After the screen took another size: the verses that end at the current one, as many as
// the text window holds, laid out again at its new width.
void RedrawText(Reader& r) {
  ScriptureState& st = r.scripture();
  Position& p = st.pos;
  if (st.verses.V < 1) return;
  const int32_t current = p.v;
  const int height = r.scr.TextHeight();
  SelectArea(r.scr, ScreenArea::kMain);
  int32_t first = current;
  int lines = ShowVerse(r, VerseOut::Count());
  while (first > 1) {
    p.v = first - 1;
    const int more = ShowVerse(r, VerseOut::Count());
    if (lines + more >= height) break;
    lines += more;
    --first;
  }
  ClearVerseWindow(r);
  for (p.v = first; p.v <= current; ++p.v) ShowVerse(r, VerseOut::ScreenWithoutNote());
  p.v = current;
  st.page_top_verse = first;
  NormalizePosition(r);
}

void Help(Reader& r) {
  ShowHelp(r.scr, 'G', r.config.help_file);
}

void SearchFrom(Reader& r) {
  std::string ref = AskReference(r, r.scripture().current_reference);
  if (!ref.empty()) r.search().start_reference = ref;
  SearchMenu(r);
}

void SearchTo(Reader& r) {
  std::string ref = AskReference(r, r.scripture().current_reference);
  if (!ref.empty()) r.search().end_reference = ref;
  SearchMenu(r);
}

// A range or a list from the top of a cleared window, its verses in order as far as the
// window holds them without scrolling, no note by itself, as a page; the first one stays
// the current verse.
void ShowNamedVerses(Reader& r, const std::vector<ReferenceSpan>& spans) {
  ScriptureState& st = r.scripture();
  Position& p = st.pos;
  const int height = r.scr.TextHeight();
  ClearVerseWindow(r);
  bool first = true, room = true;
  for (const ReferenceSpan& span : spans) {
    for (int32_t v = span.from.pos.v; room && v <= span.last; ++v, first = false) {
      p.v = v;
      NormalizePosition(r);
      const int row = r.page().WhereY();
      room = first || row < height - 5 || (row - 1) + ShowVerse(r, VerseOut::Count()) < height;
      if (room) ShowVerse(r, VerseOut::ScreenWithoutNote());
    }
  }
  p = spans.front().from.pos;
  st.page_top_verse = p.v;
  // The bottom line names the first verse again, as its heading did.
  std::string ref = FormatReference(r);
  if (p.verse_number == 0) ref.resize(std::min(ref.size(), ref.find(':')));
  st.current_reference = ref;
  ShowCurrentReference(r.scr, ref);
}

void GoToReference(Reader& r) {
  const AskedReferences asked = AskReferences(r, r.scripture().last_entered_reference);
  if (asked.reference.empty()) return;
  const std::vector<ReferenceSpan>& spans = asked.parsed.spans;
  if (asked.parsed.Single())
    ShowAsPageTop(r);
  else
    ShowNamedVerses(r, spans);
}

void PrintCurrentVerse(Reader& r) {
  r.scripture().print_stop_key = 0;
  // One byte 0 first: an unready printer is reported before any of the verse goes out.
  PrintText(r, std::string(1, '\0'));
  if (r.scripture().print_stop_key != kEsc) ShowVerse(r, VerseOut::Printer());
}

void Notes(Reader& r) {
  if (r.notes().slot(kSuppliedNotes).open) NotesMenu(r);
}

// The current verse, not the last one drawn: a menu may have moved the position back.
void NoteOfSlot1(Reader& r) {
  if (HasNote(r, kSuppliedNotes, r.scripture().pos.v)) ShowVerseNote(r, kNoteMarker1, false);
}

void NoteOfSlot2(Reader& r) {
  if (HasNote(r, kOwnNotes, r.scripture().pos.v)) ShowVerseNote(r, kNoteMarker2, false);
}

// A command that moves through the text: the matched words of the verse a search stopped
// at are highlighted until then.
template <void (*Command)(Reader&)>
void Moving(Reader& r) {
  ClearHitMarks(r);
  Command(r);
}

// Every command goes back to the loop, which hands over what it printed.
const MenuCommand kMainCommands[] = {
    {0, kF2, AddCurrentReference, false},
    {0, kF5, [](Reader& r) { RunSearch(r, 'R'); }, false},
    {0, kF6, [](Reader& r) { RunSearch(r, 'A'); }, false},
    {0, kF7, SearchFrom, false},
    {0, kF8, SearchTo, false},
    {0, kF9, [](Reader& r) { RunSearch(r, 'L'); }, false},
    {0, kF10, [](Reader& r) { RunSearch(r, 'C'); }, false},
    {0, kHome, Moving<FirstVerse>, false},
    {0, kUp, Moving<PreviousChapter>, false},
    {0, kPgUp, Moving<PreviousPage>, false},
    {0, kLeft, Moving<PreviousVerse>, false},
    {0, kRight, Moving<NextVerse>, false},
    {0, kEnd, Moving<LastVerse>, false},
    {0, kDown, Moving<NextChapter>, false},
    {0, kPgDn, Moving<NextPage>, false},
    {0, kWheelUp, Moving<PreviousVerse>, false},
    {0, kWheelDown, Moving<NextVerse>, false},
    {0, kPageWheelUp, Moving<PreviousPage>, false},
    {0, kPageWheelDown, Moving<NextPage>, false},
    {'+', 0, Moving<NextBook>, false},
    {'-', 0, Moving<PreviousBook>, false},
    {'V', 0, Moving<GoToReference>, false},
    {'A', 0, Help, false},
    {'I', 0, ListMenu, false},
    {'R', 0, SearchMenu, false},
    {'P', 0, PrintCurrentVerse, false},
    {'E', 0, Moving<ClearVerseWindow>, false},
    {'N', 0, Notes, false},
    {kNoteMarker1, 0, NoteOfSlot1, false},
    {kNoteMarker2, 0, NoteOfSlot2, false},
    {'O', 0, OptionsMenu, false},
    {'C', 0, ResultsView, false},
};

// The main commands: F1 and "$" as in every menu, the quit question left to the loop.
const Menu kMainMenu = {'0', "MMPT", "MMPF", 'G', kMainCommands, nullptr};

// The command interpreter over a cleared white-on-black screen; the screen and the
// current directory come back as they were.
void CommandShell(Reader& r) {
  Screen& s = r.scr;
  TextPage& page = r.page();
  OpenWindow(s, 20, 76, 0, "");
  page.SetWindow(1, 1, page.Cols(), page.Rows());
  page.TextColor(15);
  page.TextBackground(0);
  page.ClrScr();
  page.Write(r.Msg("M45C"));
  page.WriteLn();
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  std::string program = r.pf.GetEnv("COMSPEC");
  if (program.empty()) program = r.pf.GetEnv("SHELL");
  if (program.empty()) program = "/bin/sh";
  r.pf.Present();
  if (r.pf.RunShell(program) == kShellOutOfMemory) {
    page.Write(r.Msg("M45B"));
    page.WriteLn();
    r.pf.Present();
    Beep(r.pf);
    r.pf.Delay(kNoticeMs);
  }
  if (!cwd.empty()) std::filesystem::current_path(cwd, ec);
  CloseWindow(s);
}

// Asks whether to quit; gives the key the loop goes on with: Esc or Q to end, a space to
// go on reading. Only the typed letter O ends; a key that stands for M opens the shell.
uint8_t QuitQuestion(Reader& r, uint8_t key) {
  const std::string accepted = r.Msg("M45T") + static_cast<char>(kEsc);
  uint8_t answer = AskOnStatusLine(r.scr, r.Msg("M45"), accepted, kAnswerShownMs, true);
  if (TranslateKey(answer, r.Msg("M45T"), r.Msg("M45F")) == 'M') CommandShell(r);
  return answer == 'O' ? key : ' ';
}

}  // namespace

void MainCommandLoop(Reader& r) {
  r.scr.redraw_text = [&r] { RedrawText(r); };
  for (;;) {
    Key key = RunMenu(r, kMainMenu);
    if (key.Is(kEsc) || key.Is('Q')) key = Key::Char(QuitQuestion(r, key.ch));
    // A print job is handed over when the command that printed ends.
    r.pf.PrinterEndJob();
    if (key.Is(kEsc) || key.Is('Q')) return;
  }
}

}  // namespace quorin
