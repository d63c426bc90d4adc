// Notes menu and note commands: showing a verse's note, editing and saving a personal
// note, searching the notes of a slot, and choosing which notes show by themselves.
#include "notes/notes_menu.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "context/menu.h"
#include "context/reader.h"
#include "note_files/notes_files.h"
#include "note_files/notes_state.h"
#include "notes/note_editor.h"
#include "notes/note_save.h"
#include "notes/notes_management.h"
#include "platform/keys.h"
#include "platform/scramble.h"
#include "platform/text_file.h"
#include "screen/areas.h"
#include "screen/hotkeys.h"
#include "screen/line_editor.h"
#include "scripture/display.h"
#include "scripture/position.h"
#include "scripture/reference.h"
#include "scripture/reference_parser.h"
#include "scripture/scripture_state.h"

namespace quorin {
namespace {

constexpr int kMenuRows = 7, kMenuColumns = 55;
constexpr int kSearchTextMax = 50;
constexpr size_t kSearchBytes = 628;
// What the search reads of a scrambled note at once: 8 lines of 76 and their line ends.
constexpr size_t kScrambledRead = 1024;
constexpr size_t kNoteLineMax = 250;  // the longest line the note reader gives
constexpr int kReportEvery = 100;
constexpr int32_t kIndexBlock = 4096;  // index entries read at once by the search
// The search looks for a waiting key every so many verses: often enough that Esc stops it
// at once, seldom enough that the terminal is not asked at every verse.
constexpr int kPollEvery = 32;

std::string Marker1() {
  return std::string(1, static_cast<char>(kNoteMarker1));
}

bool SlotOpen(Reader& r, int slot) {
  return r.notes().slot(slot).open;
}

// The supplied notes are kept scrambled, each line on its own.
bool Scrambled(Reader& r, int slot) {
  return slot == kSuppliedNotes && r.notes().slot(kSuppliedNotes).scrambled;
}

// The row of the main area the note window goes below: the cursor's, when it is in the
// upper half (rows 1 to 12 of 22), else the first.
int NoteWindowTop(Reader& r) {
  const int y = r.scr.area == ScreenArea::kMain ? r.page().WhereY() : r.scr.main_y;
  return y <= r.scr.TextHeight() / 2 + 1 ? y : 1;
}

// The name of a notes file without its directory and extension, as the menu shows it.
std::string NamePart(const std::string& base_name) {
  const size_t sep = base_name.find_last_of("\\/:");
  std::string name = sep == std::string::npos ? base_name : base_name.substr(sep + 1);
  return name.substr(0, name.find('.'));
}

// Shows the current verse's note from the slot in the window at row top, or says that it
// has none. The key or click that closes it is left for the caller's loop.
void ShowNoteOfSlot(Reader& r, int slot, int top) {
  const int32_t v = r.scripture().pos.v;
  const std::string ref = FormatReference(r);
  bool shown = false;
  if (NoteOffset(r, slot, v) > 0) {
    OpenWindow(r.scr, kNoteLines, kNoteColumns, top, r.Msg("M21"));
    const std::vector<std::string> lines = ReadNote(r, slot, v, 0);
    TextPage& p = r.page();
    for (int i = 1; i <= kNoteLines && i <= static_cast<int>(lines.size()); ++i) {
      p.GotoXY(1, i);
      p.Write(lines[static_cast<size_t>(i - 1)].substr(
          0, static_cast<size_t>(i == kNoteLines ? kLastRowColumns : kNoteColumns)));
      shown = true;
    }
    ShowStatus(r.scr, r.Msg("M22") + ref, false);
    if (shown) WaitKeyOrPress(r.scr);
    MouseHide(r.scr);
    CloseWindow(r.scr);
  }
  ClearStatus(r.scr, 0);
  if (!shown) ShowStatusTimed(r.scr, r.Msg("M23") + ref, kNoticeMs, false);
}

// The notes text the search reads, kept a large block at a time: notes lie in the file
// in about the order of their verses, so most come out of the block already read.
class TextBlocks {
 public:
  explicit TextBlocks(std::FILE* f) : fd_(::fileno(f)) {}
  // The whole file held at once (false when it cannot be read): At then reads no more.
  bool HoldWhole() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_size < 0) return false;
    bytes_.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes_.size()) {
      const ssize_t n =
          ::pread(fd_, bytes_.data() + got, bytes_.size() - got, static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    bytes_.resize(got);
    start_ = 0;
    at_end_ = true;
    return true;
  }
  std::string_view Whole() const { return bytes_; }
  // Up to n bytes from offset (fewer only at the end of the file).
  std::string_view At(int64_t offset, size_t n) {
    const bool held =
        start_ >= 0 && offset >= start_ && (offset + static_cast<int64_t>(n) <= End() || at_end_);
    if (!held) {
      bytes_.resize(std::max(kBlock, n));
      const ssize_t got = ::pread(fd_, bytes_.data(), bytes_.size(), offset);
      const size_t kept = got > 0 ? static_cast<size_t>(got) : 0;
      at_end_ = kept < bytes_.size();
      bytes_.resize(kept);
      start_ = offset;
    }
    const size_t from = static_cast<size_t>(std::min(offset - start_, End() - start_));
    return std::string_view(bytes_).substr(from, n);
  }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  int64_t End() const { return start_ + static_cast<int64_t>(bytes_.size()); }
  int fd_;
  int64_t start_ = -1;
  bool at_end_ = false;
  std::string bytes_;
};

// The unscrambled lines of a scrambled note joined into text, taken from the bytes read at
// its offset as the note reader takes them: each line at most 250 characters and
// unscrambled on its own, a CR, an LF and a 26 skipped after it, the note ending before a
// line that holds "#". False when the bytes ran out in the middle and the file goes on.
bool JoinScrambledLines(std::string_view bytes, bool whole_file, std::string& text) {
  size_t i = 0;
  while (i < bytes.size() && text.size() < kSearchBytes) {
    const size_t start = i;
    while (i < bytes.size() && i - start < kNoteLineMax && bytes[i] != '\r' && bytes[i] != '\n')
      ++i;
    if (i == bytes.size() && !whole_file) return false;
    // Unscrambled where it is appended: the search makes no string per line.
    const size_t at = text.size();
    text.append(bytes.substr(start, i - start));
    ScrambleInPlace(text.data() + at, text.size() - at);
    if (text.find('#', at) != std::string::npos) {
      text.resize(at);
      return true;
    }
    if (i < bytes.size() && bytes[i] == '\r') ++i;
    if (i < bytes.size() && bytes[i] == '\n') ++i;
    if (i < bytes.size() && bytes[i] == kEndOfFileMark) ++i;
  }
  return text.size() >= kSearchBytes || whole_file;
}

// A line end or "#" is never in the text a note is matched as: such a text matches nothing.
bool Matchable(std::string_view wanted) {
  return !wanted.empty() && wanted.find_first_of("\r\n#") == std::string_view::npos;
}

// The first place from `from` on where the bytes hold the wanted text (Matchable) with
// their line ends skipped, so that a match may run from one line onto the next; npos when
// none. A match never runs over a "#", which the wanted text never holds.
size_t NextMatch(std::string_view bytes, size_t from, std::string_view wanted) {
  const size_t n = bytes.size(), m = wanted.size();
  const char* b = bytes.data();
  for (size_t at = from; at < n;) {
    const void* first = std::memchr(b + at, wanted[0], n - at);
    if (!first) return std::string_view::npos;
    const size_t start = static_cast<size_t>(static_cast<const char*>(first) - b);
    size_t i = start, j = 0;
    for (; j < m && i < n; ++i) {
      if (b[i] == '\r' || b[i] == '\n') continue;
      if (b[i] != wanted[j]) break;
      ++j;
    }
    if (j == m) return start;
    if (i == n) return std::string_view::npos;  // the bytes ended inside: a later start has less
    at = start + 1;
  }
  return std::string_view::npos;
}

// Whether the bytes of a note, up to its first "#", hold the wanted text (Matchable).
// Looked for where the bytes lie: the search copies no note.
bool HoldsAcrossLineEnds(std::string_view note, std::string_view wanted) {
  return NextMatch(note.substr(0, note.find('#')), 0, wanted) != std::string_view::npos;
}

// Every place in a plain notes text where a match starts, in file order. A note holds the
// text only if one of these lies in the bytes the search reads of it, so notes with none
// are passed over unread, and a text that no note holds is known so after one pass.
std::vector<uint32_t> MatchStarts(std::string_view bytes, std::string_view wanted) {
  std::vector<uint32_t> starts;
  for (size_t at = NextMatch(bytes, 0, wanted); at != std::string_view::npos;
       at = NextMatch(bytes, at + 1, wanted))
    starts.push_back(static_cast<uint32_t>(at));
  return starts;
}

// Whether the note of verse v at offset holds the wanted text (Matchable), the note read as
// the search reads it: at most 628 bytes from its offset, line ends skipped (the
// unscrambled lines, joined, for scrambled supplied notes). A plain notes text is held whole
// in file, with its match starts; scratch is kept from note to note.
bool NoteHolds(Reader& r, int slot, int32_t v, int32_t offset, TextBlocks& file,
               const std::vector<uint32_t>* starts, std::string_view wanted, std::string& scratch) {
  if (!Scrambled(r, slot)) {
    if (starts) {
      const auto first =
          std::lower_bound(starts->begin(), starts->end(), static_cast<uint32_t>(offset));
      if (first == starts->end() || *first - static_cast<uint32_t>(offset) >= kSearchBytes)
        return false;
    }
    return HoldsAcrossLineEnds(file.At(offset, kSearchBytes), wanted);
  }
  scratch.clear();
  const std::string_view bytes = file.At(offset, kScrambledRead);
  if (!JoinScrambledLines(bytes, bytes.size() < kScrambledRead, scratch)) {
    // A note longer than the bytes read: the note reader takes it line by line.
    scratch.clear();
    for (const std::string& line : ReadNote(r, slot, v, 0)) scratch += line;
  }
  return HoldsAcrossLineEnds(std::string_view(scratch).substr(0, kSearchBytes), wanted);
}

void MoveTo(Reader& r, int32_t v) {
  r.scripture().pos.v = v;
  NormalizePosition(r);
}

void ShowMenuWindow(Reader& r) {
  const NotesState& n = r.notes();
  OpenWindow(r.scr, kMenuRows, kMenuColumns, 0, r.Msg("M38"));
  TextPage& p = r.page();
  p.Write(r.Msg("M39"));
  p.WriteLn();
  const std::string files = r.Msg("M40") + Marker1() + "=\"" +
                            NamePart(n.slot(kSuppliedNotes).base_name) + "\", *=\"" +
                            NamePart(n.slot(kOwnNotes).base_name) + "\", " + r.Msg("M41") + "=" +
                            std::string(1, static_cast<char>(n.auto_show));
  // The last row of the window: a long file name must not reach its last cell and scroll.
  p.Write(files.substr(0, kMenuColumns - 1));
}

void SearchCommand(Reader& r) {
  r.notes().found_by_search = SearchNotes(r);
}

const MenuCommand kNotesCommands[] = {
    {'E', 0, EditVerseNote, false},
    {'L', 0, [](Reader& r) { ShowVerseNote(r, ' ', true); }, false},
    {'T', 0, SearchCommand, false},
    {'P', 0, ChooseAutoShow, true},
    {'C', 0, [](Reader& r) { ChooseNotesFile(r, ' '); }, false},
    {'R', 0, RebuildNotesFile, false},
};

const Menu kNotesMenu{'N', "MMNT", "MMNF", 'N', kNotesCommands, ShowMenuWindow};

}  // namespace

void NotesMenu(Reader& r) {
  const std::string saved = FormatReference(r);
  r.notes().found_by_search = false;
  RunMenu(r, kNotesMenu);
  if (r.notes().found_by_search) return;
  ParseFixedReference(r, saved);
  NormalizePosition(r);
  r.scripture().current_reference = FormatReference(r);
  ShowCurrentReference(r.scr, r.scripture().current_reference);
}

void ShowVerseNote(Reader& r, uint8_t marker, bool ask_reference) {
  if (ask_reference && AskReference(r, r.scripture().current_reference).empty()) return;
  const int top = NoteWindowTop(r);
  if (marker != kNoteMarker1 && marker != kNoteMarker2) {
    marker = kNoteMarker1;
    if (SlotOpen(r, kOwnNotes)) {
      const std::string accepted = Marker1() + "*";
      marker = AskOnStatusLine(r.scr, r.Msg("M81") + " (" + Marker1() + "/*) : ", accepted,
                               kAnswerShownMs, true);
    }
  }
  if (marker == kNoteMarker1 && SlotOpen(r, kSuppliedNotes))
    ShowNoteOfSlot(r, kSuppliedNotes, top);
  else if (SlotOpen(r, kOwnNotes))
    ShowNoteOfSlot(r, kOwnNotes, top);
}

void EditVerseNote(Reader& r) {
  if (!SlotOpen(r, kOwnNotes)) ChooseNotesFile(r, kNoteMarker2);
  if (!SlotOpen(r, kOwnNotes)) {
    ShowStatusTimed(r.scr, r.Msg("M25"), kNoticeMs, true);
    return;
  }
  const std::string ref = AskReference(r, r.scripture().current_reference);
  if (ref.empty()) return;
  const int32_t verse = r.scripture().pos.v;
  const int top = NoteWindowTop(r);
  ShowStatus(r.scr, r.Msg("M22") + ref, false);
  OpenWindow(r.scr, kNoteLines, kNoteColumns, top, r.Msg("M24"));
  NoteBuffer b;
  b.Load(ReadNote(r, kOwnNotes, verse, kNoteLines));
  DrawNoteBuffer(r, b);
  do {
    EditorKey(r, b);
  } while (b.last_key != kEsc);

  if (AskYesNo(r.scr, r.Msg("M26") + r.Msg("M28E"))) {
    const std::vector<std::string> lines(b.lines.begin(), b.lines.begin() + b.line_count);
    if (!SaveNote(r, verse, ref, lines)) ShowStatusTimed(r.scr, r.Msg("M53"), kNoticeMs, true);
  }
  // The page under the window still holds the verse line put on the status line above.
  CloseWindow(r.scr);
  ClearStatus(r.scr, 0);
}

bool SearchNotes(Reader& r) {
  NotesState& n = r.notes();
  ShowStatus(r.scr, r.Msg("M34"), true);
  std::string text;
  const uint8_t end = EditLine(r.scr, text, kSearchTextMax, n.search_text, "/r /a-/m");
  ClearStatus(r.scr, 0);
  if (end == kEsc || text.empty()) return false;
  n.search_text = text;

  // Esc at either question gives the search up, as it does at every other question.
  const std::string accepted = Marker1() + "*" + static_cast<char>(kEsc);
  const uint8_t which =
      AskOnStatusLine(r.scr, r.Msg("M35") + " (" + Marker1() + r.Msg("M30B") + "*) : ", accepted,
                      kAnswerShownMs, true);
  if (which == kEsc) return false;
  const int slot = SlotOfMarker(which);
  if (!SlotOpen(r, slot)) {
    ShowStatusTimed(r.scr, r.Msg("M36"), kNoticeMs, true);
    return false;
  }

  const std::string from = r.Msg("M32T"), to = r.Msg("M32F");
  const std::string question =
      r.Msg("M32") + " (" + std::string(1, static_cast<char>(TranslateKey('D', to, from))) + "/" +
      std::string(1, static_cast<char>(TranslateKey('C', to, from))) + ") : ";
  const uint8_t answer =
      AskOnStatusLine(r.scr, question, from + static_cast<char>(kEsc), kAnswerShownMs, true);
  if (answer == kEsc) return false;
  const uint8_t where = TranslateKey(answer, from, to);
  const int32_t last = r.scripture().verses.V;
  int32_t v = where == 'C' ? r.scripture().pos.v + 1 : 1;
  if (v > last) v = last;
  if (v < 1) v = 1;

  // The index is read a block of entries at a time, the text only where a note is.
  bool matched = false, stopped = false;
  std::string scratch;
  std::vector<uint32_t> starts;
  const std::vector<uint32_t>* held = nullptr;
  TextBlocks file(r.notes().slot(slot).text_file);
  // A plain notes text is looked through once for the places a match starts; when it has
  // none, no note holds the text and no verse need be examined.
  if (!Scrambled(r, slot) && file.HoldWhole()) {
    starts = MatchStarts(file.Whole(), text);
    held = &starts;
    if (starts.empty()) v = last + 1;
  }
  if (!Matchable(text)) v = last + 1;
  for (int32_t count = 0; v <= last && !matched && !stopped;) {
    const std::vector<int32_t> offsets =
        NoteOffsets(r, slot, v, std::min<int32_t>(kIndexBlock, last - v + 1));
    for (size_t i = 0; i < offsets.size(); ++i, ++v, ++count) {
      if (offsets[i] > 0 && NoteHolds(r, slot, v, offsets[i], file, held, text, scratch))
        matched = true;
      if (count % kPollEvery == 0 && r.pf.KeyPressed() && r.pf.ReadKey() == kEsc) stopped = true;
      if (count % kReportEvery == 0) {
        MoveTo(r, v);
        ShowCurrentReference(r.scr, FormatReference(r));
      }
      if (matched || stopped) break;
    }
  }
  if (matched) {
    MoveTo(r, v);
    SelectArea(r.scr, ScreenArea::kMain);
    ShowVerse(r, VerseOut::Screen());
  } else {
    ShowStatusTimed(r.scr, r.Msg("M33"), kNoticeMs, true);
  }
  ClearStatus(r.scr, 0);
  return matched;
}

void ChooseAutoShow(Reader& r) {
  const std::string accepted = r.Msg("M37T") + Marker1() + "*";
  const uint8_t answer = AskOnStatusLine(
      r.scr, r.Msg("M37") + " (" + r.Msg("M79") + "/" + Marker1() + "/*) : ", accepted,
      kAnswerShownMs, true);
  r.notes().auto_show = answer;
}

}  // namespace quorin
