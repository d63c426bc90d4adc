// List output: a reference list shown on the screen, printed or written to a text file,
// as bare references seven to a line or with the text of every verse.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "context/config.h"
#include "context/reader.h"
#include "lists/list_file.h"
#include "lists/list_state.h"
#include "lists/reference_list.h"
#include "note_files/notes_state.h"
#include "platform/host_files.h"
#include "platform/keys.h"
#include "platform/safe_file.h"
#include "platform/text_file.h"
#include "platform/user_text.h"
#include "screen/areas.h"
#include "screen/hotkeys.h"
#include "scripture/display.h"
#include "scripture/position.h"
#include "scripture/printing.h"
#include "scripture/reference.h"
#include "scripture/reference_parser.h"
#include "scripture/scripture_state.h"

namespace quorin {
namespace {

constexpr size_t kMaxLine = 255;
constexpr size_t kMaxOutputName = 79;
constexpr int kVersesPerPause = 5;
constexpr int kReferencesPerLine = 7;
// The screen listing pauses when its lines fill all but two rows of the text window (140
// references on 25 rows).
int ReferencesPerPause(Reader& r) {
  return kReferencesPerLine * (r.scr.TextHeight() - 2);
}
constexpr char kFormFeed = 12;

// Reads a file name typed after the prompt, echoed as it is typed; Backspace takes back a
// character. False when Esc cancels. The echo keeps to the prompt's row, showing the end
// of a name too long for it.
bool ReadTypedName(Reader& r, std::string& name) {
  TextPage& page = r.page();
  const int x0 = page.WhereX(), y0 = page.WhereY();
  const int cols = page.WindowRight() - page.WindowLeft() + 1;
  const size_t shown = x0 < cols ? static_cast<size_t>(cols - x0) : 0;
  name.clear();
  for (;;) {
    page.GotoXY(x0, y0);
    const std::string tail = name.size() > shown ? name.substr(name.size() - shown) : name;
    page.Write(tail + std::string(shown - tail.size(), ' '));
    page.GotoXY(x0 + static_cast<int>(tail.size()), y0);
    const uint8_t k = r.pf.ReadKey();
    if (k == kEnter) return true;
    if (k == kEsc) return false;
    if (k == 0) {
      r.pf.ReadKey();  // an extended key means nothing here
    } else if (k == kBackspace) {
      if (!name.empty()) name.pop_back();
    } else if (k >= 32 && name.size() < kMaxOutputName) {
      name.push_back(static_cast<char>(k));
    }
  }
}

enum class Pause { kGoOn, kStop, kRestart };

// The pause of long listings on the screen: Esc stops, Home starts the list again.
Pause AskToGoOn(Reader& r) {
  const uint8_t k = AskOnStatusLine(r.scr, r.Msg("M59"), "", 0, false);
  if (k == kEsc) return Pause::kStop;
  if (k == 0 && r.pf.ReadKey() == kHome) return Pause::kRestart;
  return Pause::kGoOn;
}

class Listing {
 public:
  // A listing to a file ("F") is gathered in `file_text`.
  Listing(Reader& r, char destination, bool with_text, std::string& file_text)
      : r_(r), dest_(destination), with_text_(with_text), file_text_(file_text) {}

  // Lists every line; false when the user stopped it.
  bool Run(TextFileReader& list) {
    verses_ = columns_ = 0;
    std::string line;
    while (list.ReadLine(line, kMaxLine)) {
      bool stop_after = false;
      if (dest_ == 'I' && r_.pf.KeyPressed()) {
        r_.pf.ReadKey();
        stop_after = r_.pf.ReadKey() == kEsc;
      }
      const Pause p = with_text_ ? Verse(line) : Reference(line);
      if (p == Pause::kStop) return false;
      if (p == Pause::kRestart) {
        if (!list.Rewind()) return false;
        verses_ = columns_ = 0;
        continue;
      }
      // Esc typed while a line printed stops the whole job, as it would a single text.
      if (stop_after || (dest_ == 'I' && r_.scripture().print_stop_key == kEsc)) return false;
    }
    return true;
  }

  // The end of the output: a line break, or CR LF to the printer.
  void EndLine() {
    switch (dest_) {
      case 'E':
        r_.page().WriteLn();
        break;
      case 'F':
        file_text_ += "\r\n";
        break;
      default:
        PrintText(r_, "\r\n");
        break;
    }
  }

 private:
  Pause Verse(const std::string& line) {
    ParseFixedReference(r_, ParseReference(r_, line).text);
    NormalizePosition(r_);
    ShowVerse(r_, dest_ == 'F'   ? VerseOut::File(file_text_)
                  : dest_ == 'I' ? VerseOut::Printer()
                                 : VerseOut::Screen());
    ++verses_;
    if (dest_ != 'E' || verses_ % kVersesPerPause != 0) return Pause::kGoOn;
    const Pause p = AskToGoOn(r_);
    if (p == Pause::kGoOn) r_.page().WriteLn();
    return p;
  }

  Pause Reference(const std::string& line) {
    switch (dest_) {
      case 'E': {
        r_.page().Write(line + " ");
        ++verses_;
        if (verses_ % ReferencesPerPause(r_) == 0) {
          const Pause p = AskToGoOn(r_);
          if (p != Pause::kGoOn) return p;
        }
        break;
      }
      case 'F':
        file_text_ += line + "   ";
        break;
      default:
        PrintText(r_, line + "    ");
        break;
    }
    if (++columns_ % kReferencesPerLine == 0) EndLine();
    return Pause::kGoOn;
  }

  Reader& r_;
  const char dest_;
  const bool with_text_;
  std::string& file_text_;
  int verses_ = 0;
  int columns_ = 0;
};

// Opens the list for reading from its first line, the append file closed first.
bool OpenForReading(Reader& r, TextFileReader& in) {
  CloseListFile(r);
  const bool ok = r.list().open && in.Open(r.list().path, &r.pf.file_faults);
  r.list().last_io_failed = !ok;
  return ok;
}

bool SameFile(const struct stat& a, const std::string& path) {
  struct stat b;
  return !path.empty() && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

bool SameFile(const struct stat& a, const FileHandle& f) {
  struct stat b;
  return f != nullptr && ::fstat(::fileno(f), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

// Whether `path` is the open list or one of the files the reader runs on: a listing never
// goes over those.
bool IsReadersOwnFile(Reader& r, const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  const ReaderConfiguration& c = r.config;
  for (const std::string& name :
       {c.dictionary_file, c.verse_file, c.coded_text_file, c.screen_file, c.help_file,
        c.message_file, std::string("QUORIN.CFG"), std::string("QUORIN.TMP")})
    if (SameFile(st, ResolveDataFile(r.pf, name))) return true;
  if (r.list().open && SameFile(st, r.list().path)) return true;
  for (int n : {kSuppliedNotes, kOwnNotes}) {
    const NotesSlot& slot = r.notes().slot(n);
    if (SameFile(st, slot.index_file) || SameFile(st, slot.text_file)) return true;
  }
  return false;
}

// An existing file is replaced only when the user says so.
bool MayReplace(Reader& r, const std::string& name, const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return true;
  return AskYesNo(r.scr, r.Msg("M12") + name + r.Msg("M98"));
}

// A listing written to a file is a text for people and other programs: UTF-8 with LF line
// ends, not the cp437 and CR LF of the reader's own files.
std::string ForPeople(const std::string& listing) {
  std::string lf;
  lf.reserve(listing.size());
  for (size_t i = 0; i < listing.size(); ++i)
    if (!(listing[i] == '\r' && i + 1 < listing.size() && listing[i + 1] == '\n'))
      lf.push_back(listing[i]);
  return Cp437ToUserText(lf);
}

}  // namespace

bool MayWriteUserFile(Reader& r, const std::string& name, const std::string& path) {
  if (IsReadersOwnFile(r, path)) {
    ShowStatusTimed(r.scr, r.Msg("M12") + name + r.Msg("M97"), 2000, true);
    return false;
  }
  return MayReplace(r, name, path);
}

bool ReadListLines(Reader& r, std::vector<std::string>& lines) {
  lines.clear();
  TextFileReader in;
  const bool opened = OpenForReading(r, in);
  std::string line;
  while (opened && in.ReadLine(line, kMaxLine)) lines.push_back(line);
  const bool read = opened && !in.Failed();
  in.Close();
  const bool reopened = r.list().open && ReopenListForAppend(r);
  if (!read || !reopened) r.list().last_io_failed = true;
  return read && reopened;
}

void ShowList(Reader& r) {
  r.scripture().print_stop_key = 0;
  if (!r.list().open) ChooseListFile(r);
  TextFileReader in;
  if (!OpenForReading(r, in)) {
    CheckListIO(r);
    if (r.list().open) ReopenListForAppend(r);
    return;
  }

  auto ask = [&](const char* question, const char* keys_code, const char* meanings_code,
                 int pause_ms) -> uint8_t {
    const std::string keys = r.Msg(keys_code);
    const uint8_t k =
        AskOnStatusLine(r.scr, r.Msg(question), keys + static_cast<char>(kEsc), pause_ms, true);
    return k == kEsc ? kEsc : TranslateKey(k, keys, r.Msg(meanings_code));
  };
  const uint8_t content = ask("M57", "M57T", "M57F", kAnswerShownMs);
  const uint8_t dest = content == kEsc ? kEsc : ask("M58", "M58T", "M58F", 200);
  if (dest == kEsc) {
    in.Close();
    ReopenListForAppend(r);
    return;
  }
  const bool with_text = content == 'C';
  const char destination = dest == 'I' || dest == 'F' ? static_cast<char>(dest) : 'E';
  // The file listed to ("F"), and the listing gathered for it: written out whole at the
  // end, through a copy beside the file that replaces it only once complete, so that a
  // failure leaves the file as it was.
  std::string output_path;
  std::string output_text;

  SelectArea(r.scr, ScreenArea::kMain);
  r.page().ClrScr();
  bool go = true;
  if (destination == 'I') {
    // An unready printer is reported before the listing starts.
    r.scripture().print_stop_key = 0;
    PrintText(r, std::string(1, '\0'));
    go = r.scripture().print_stop_key != kEsc;
  } else if (destination == 'F') {
    ShowStatus(r.scr, r.Msg("M12") + ": ", true);
    std::string name;
    const bool typed = ReadTypedName(r, name);
    ClearStatus(r.scr, 0);
    if (!typed) {
      in.Close();
      ReopenListForAppend(r);
      return;
    }
    output_path = HostPath(name, r.pf.dos_root);
    const bool refused = IsReadersOwnFile(r, output_path);
    if (refused || !MayReplace(r, name, output_path)) {
      if (refused) ShowStatusTimed(r.scr, r.Msg("M12") + name + r.Msg("M97"), kNoticeMs, true);
      in.Close();
      ReopenListForAppend(r);
      return;
    }
  }

  Listing listing(r, destination, with_text, output_text);
  const bool complete = go && listing.Run(in);
  if (destination == 'I' && complete) PrintText(r, std::string(1, kFormFeed));
  in.Close();
  const bool reopened = ReopenListForAppend(r);
  listing.EndLine();
  bool output_ok = true;
  const bool list_read = !in.Failed();
  // A list that could not be read whole gives no listing: the file stays as it was.
  if (destination == 'F' && list_read) {
    ReplacementFile out;
    output_ok = out.Create(output_path, &r.pf.file_faults) && out.Write(ForPeople(output_text)) &&
                out.Commit();
  }
  if (!reopened || !list_read) {
    r.list().last_io_failed = true;
    CheckListIO(r);
  } else if (!output_ok) {
    // The output file failed, not the list: the notice says which.
    ShowStatusTimed(r.scr, r.Msg("M99"), kNoticeMs, true);
  }
}

}  // namespace quorin
