// Start-up and shutdown: the fixed order of loading, the failure handler and the end.
#include "core/startup.h"

#include <cstdio>
#include <exception>
#include <string>
#include <typeinfo>

#include "context/frame.h"
#include "context/reader.h"
#include "core/kept_state.h"
#include "core/main_loop.h"
#include "core/options.h"
#include "lists/list_file.h"
#include "lists/list_state.h"
#include "note_files/notes_files.h"
#include "note_files/notes_state.h"
#include "notes/notes_menu.h"
#include "results/highlight.h"
#include "results/results_view.h"
#include "screen/areas.h"
#include "screen/hotkeys.h"
#include "scripture/dictionary.h"
#include "scripture/display.h"
#include "scripture/reference.h"
#include "scripture/scripture_state.h"
#include "scripture/scripture_store.h"
#include "scripture/verse_file.h"
#include "search/search_state.h"

namespace quorin {
namespace {

// How long the load's report stays on the screen before the first verse.
constexpr int kLoadReportMs = 1000;
// The words loaded before the first verse is shown: the most common ones, which the
// builder numbers first (the first progress mark).
constexpr size_t kFirstScreenWords = 2000;

// The end of a run, however it ended: the list's last lines, held ones too, go to its file
// now rather than when the reader goes. Every other file closes with the handle that holds it.
// Every way out of a run passes here: the list is written out, and QUORIN.TMP, when this
// run made it, goes whatever ended the run (the normal end removes it already).
void EndRun(Reader& r) {
  CloseListFile(r);
  Dictionary& d = r.scripture().dictionary;
  if (!d.created_temp_path.empty()) {
    d.temp_file.reset();
    std::remove(d.created_temp_path.c_str());
    d.created_temp_path.clear();
    r.pf.RemoveOnFatalSignal("");
  }
  r.pf.on_resize = nullptr;
}

void InitGlobals(Reader& r) {
  TextPage& p = r.page();
  r.pf.on_resize = [&r](int cols, int rows) { ResizeScreen(r.scr, cols, rows); };
  r.core.saved_text_attr = p.Attr();
  p.TextColor(14);
  p.TextBackground(0);
  p.ClrScr();
  r.config = ReaderConfiguration{};
  r.scripture().verses = VerseData{};
  ReserveDictionaryTables(r);
}

void RunReader(Reader& r) {
  // The subsystems below reach these commands through the reader's hooks.
  r.diagnostic_menu = DiagnosticMenu;
  r.show_verse_note = ShowVerseNote;
  r.notes_menu = NotesMenu;
  r.results_view = ResultsView;
  r.mark_hit_verse = MarkHitVerse;
  r.file_choice_changed = WriteKeptState;
  r.notes() = NotesState{};
  r.notes().slot(kSuppliedNotes).base_name = "QUORIN";
  r.notes().slot(kSuppliedNotes).marker = kNoteMarker1;
  r.notes().slot(kOwnNotes).marker = kNoteMarker2;
  r.core.author_mode = false;
  r.scr.sound_enabled = true;
  r.scripture().printer_kind = 'P';

  r.config = ReadConfiguration(r.pf);
  r.scripture().printer_kind = r.config.printer_kind;
  LoadMessages(r);
  CheckRequiredMessages(r);
  ShowTitleScreen(r);
  // The loaders ask for no key: the title and their marks show as soon as the load lasts
  // long enough to be seen (on a terminal, 30 ms), and a quick one goes straight to the text.
  r.pf.PresentProgress();
  LoadVerseFile(r);
  r.pf.PresentProgress();
  // The common words first: the first verse is shown as soon as its words are in, and the
  // rest of the dictionary loads while it is on the screen, before the first key is read.
  // Words that had to go to QUORIN.TMP are read from it, which is opened once it is written:
  // then the whole load comes first, as it always did.
  DictionaryLoad dictionary(r);
  dictionary.Continue(kFirstScreenWords, true);
  if (dictionary.WordsInFile()) dictionary.Continue(kMaxWords, true);
  r.pf.PresentProgress();
  bool completing = false;
  auto complete_dictionary = [&] {
    if (completing) return;
    completing = true;
    dictionary.Continue(kMaxWords, false);
    OpenTempWordFile(r);
  };
  try {
    OpenNotesSlot(r, "QUORIN", kSuppliedNotes);
    r.notes().auto_show = TranslateKey('N', r.Msg("M37F"), r.Msg("M37T"));

    r.page().SetWindow(1, 1, r.page().Cols(), r.page().Rows());
    r.page().ClrScr();
    r.scr.area = ScreenArea::kWindow;  // no main cursor to remember yet
    r.scr.main_x = r.scr.main_y = 1;
    SelectArea(r.scr, ScreenArea::kMain);
    DrawMenuBar(r.scr, r.notes().slot(kSuppliedNotes).open);
    DrawBottomLine(r.scr);
    r.scr.mouse_present = r.pf.MouseReset();

    Position& pos = r.scripture().pos;
    pos = Position{};
    r.scripture().page_top_verse = 1;
    OpenCodedTextOnly(r);
    if (dictionary.Done()) complete_dictionary();

    pos.v = r.scripture().verses.V > 0 ? r.scripture().verses.V : 1;
    pos.c = r.scripture().verses.C > 0 ? r.scripture().verses.C : 1;
    pos.b = r.scripture().verses.B > 0 ? r.scripture().verses.B : 1;
    r.search().end_reference = FormatReference(r);
    pos.v = pos.c = pos.b = 1;
    r.search().start_reference = FormatReference(r);
    r.scripture().current_reference = r.search().start_reference;
    r.scripture().last_entered_reference = r.search().start_reference;
    pos.v = pos.c = pos.b = 1;
    const std::string fresh = r.pf.GetEnv("QUORIN_FRESH");
    if (!r.core.fresh_start && (fresh.empty() || fresh == "0")) RestoreKeptState(r);

    if (!completing) {
      // A first verse with a rarer word waits for the whole dictionary.
      r.scripture().dictionary.beyond_load = 0;
      ShowVerse(r, VerseOut::Count());
      if (r.scripture().dictionary.beyond_load > 0) complete_dictionary();
    }
    ShowVerse(r, VerseOut::Screen());
    if (!completing) {
      r.pf.Present();
      complete_dictionary();
    }
  } catch (const std::exception&) {
    // A failure that the failure handler goes on from still finds every word.
    complete_dictionary();
    throw;
  }
  MainCommandLoop(r);
  WriteKeptState(r);
  CloseListFile(r);
}

void Shutdown(Reader& r) {
  TextPage& p = r.page();
  p.SetWindow(1, 1, p.Cols(), p.Rows());
  p.ClrScr();
  p.GotoXY(1, p.Rows() - 1);
  Dictionary& d = r.scripture().dictionary;
  const bool closed = d.temp_file && d.temp_file.reset();
  if (closed && r.core.temp_file_drive != 'A') std::remove(d.temp_path.c_str());
  p.Write(r.Msg("M47"));
  ShowElapsedTime(r, r.core.start_ticks);
  r.pf.Present();
  r.pf.Delay(kLoadReportMs);
  p.SetAttr(r.core.saved_text_attr);
  r.pf.MouseReset();
}

// Eight hex digits that tell one failure site from another.
uint32_t FailureLocation(const std::exception* e) {
  std::string what = e ? std::string(typeid(*e).name()) + e->what() : "unknown";
  uint32_t h = 2166136261u;
  for (char c : what) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

// Shows where the failure happened, then lets the user go on reading once.
void FailureHandler(Reader& r, const std::exception* e) {
  r.core.failure_handler_installed = false;
  TextPage& p = r.page();
  p.SetWindow(1, 1, p.Cols(), p.Rows());
  p.ClrScr();
  p.Write(r.Msg("M87"));
  Beep(r.pf);
  p.Write(HexText(FailureLocation(e), 4));
  p.WriteLn();
  p.Write(r.Msg("M88"));
  r.pf.ReadKey();
  p.ClrScr();
  r.scr.area = ScreenArea::kWindow;
  DrawMenuBar(r.scr, r.notes().slot(kSuppliedNotes).open);
  DrawBottomLine(r.scr);
  SelectArea(r.scr, ScreenArea::kMain);
  r.page().ClrScr();
  MainCommandLoop(r);
  WriteKeptState(r);
  p.SetWindow(1, 1, p.Cols(), p.Rows());
  p.ClrScr();
}

}  // namespace

int RunQuorin(Reader& r) {
  r.core.failure_handler_installed = true;
  r.core.start_ticks = r.pf.Ticks();
  try {
    try {
      InitGlobals(r);
      RunReader(r);
    } catch (const ProgramExit&) {
      throw;
    } catch (const ScriptEnded&) {
      throw;
    } catch (const std::exception& e) {
      if (!r.core.failure_handler_installed) throw;
      try {
        FailureHandler(r, &e);
      } catch (const std::exception& second) {
        // The handler acts once: a second failure ends the program with its location.
        TextPage& p = r.page();
        p.SetWindow(1, 1, p.Cols(), p.Rows());
        p.ClrScr();
        p.Write(r.Msg("M87") + HexText(FailureLocation(&second), 4));
        p.WriteLn();
        EndRun(r);
        return kExitFailure;  // a failure is not an end the caller should take for success
      }
      EndRun(r);
      return 0;
    }
    Shutdown(r);
  } catch (const ProgramExit& exit) {
    EndRun(r);
    return exit.status;
  }
  EndRun(r);
  return 0;
}

}  // namespace quorin
