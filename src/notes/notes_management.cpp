// Notes file management: the choose command that points a notes slot at another notes
// file, and the rebuild that makes a notes file (index and text) from a text of notes.
#include "notes/notes_management.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "context/reader.h"
#include "note_files/notes_files.h"
#include "note_files/notes_pair.h"
#include "note_files/notes_state.h"
#include "notes/file_question.h"
#include "platform/host_files.h"
#include "platform/keys.h"
#include "platform/safe_file.h"
#include "platform/scramble.h"
#include "platform/text_file.h"
#include "platform/user_text.h"
#include "screen/areas.h"
#include "screen/file_selector.h"
#include "screen/folding.h"
#include "screen/hotkeys.h"
#include "scripture/reference.h"
#include "scripture/reference_parser.h"
#include "scripture/scripture_state.h"

namespace quorin {
namespace {

constexpr size_t kLineWidth = 76;
constexpr size_t kMaxNoteLines = 8;
constexpr size_t kPieceMax = 250;
constexpr size_t kIndexBlock = 8192;

// Letters, digits and the punctuation that clings to a word: no line break falls inside a
// run of these.
bool IsWordChar(uint8_t c) {
  const uint8_t f = FoldChar(c);
  return (f >= 'A' && f <= 'Z') || (f >= '0' && f <= '9') ||
         (f != 0 && std::strchr("!',.:;?", f) != nullptr);
}

bool IsLetterOrDigit(uint8_t c) {
  const uint8_t f = FoldChar(c);
  return (f >= 'A' && f <= 'Z') || (f >= '0' && f <= '9');
}

std::string_view DropUntil(std::string_view text, bool (*keep)(uint8_t)) {
  while (!text.empty() && !keep(static_cast<uint8_t>(text.front()))) text.remove_prefix(1);
  return text;
}

bool StartsWrittenText(uint8_t c) {
  return IsWordChar(c) || c == kNoteMarker1 || c == kNoteMarker2;
}

// Breaks one paragraph into output lines of at most 76 characters, never inside a run of
// word characters; a header line gives its first line even when it is empty. At most
// `limit` lines: a run of more than 76 word characters cannot be broken and would give
// empty lines for ever.
std::vector<std::string_view> BreakLines(std::string_view text, bool header_line, size_t limit) {
  std::vector<std::string_view> lines;
  if (text.empty() && header_line && limit > 0) lines.push_back(text);
  while (!text.empty() && lines.size() < limit) {
    size_t len = std::min(text.size(), kLineWidth);
    if (text.size() > kLineWidth && text[kLineWidth] != ' ')
      while (len > 0 && IsWordChar(static_cast<uint8_t>(text[len - 1]))) --len;
    lines.push_back(text.substr(0, len));
    text.remove_prefix(len);
  }
  return lines;
}

enum class ReadResult { kLine, kEnd, kError };

// The source read a byte at a time, with the offset of the next byte: the old index of a
// notes text points at offsets in it.
struct Source {
  InputFile in;
  uint64_t at = 0;

  int Get() {
    const int c = in.Get();
    if (c >= 0) ++at;
    return c;
  }
  void Unget() {
    in.Unget();
    --at;
  }
  bool Rewind() {
    at = 0;
    return in.Rewind();
  }
};

// One physical line of the source, its pieces of at most 250 characters joined: the
// bytes before a CR or LF, then a CR, an LF and an end-of-file mark 26 each skipped when
// they follow a piece. A read error is not the end of the source. The pieces of a line
// follow each other in the file, so its character i lies at the line's start + i.
ReadResult ReadParagraph(Source& in, std::string& paragraph) {
  paragraph.clear();
  bool any = false;
  for (;;) {
    int c = in.Get();
    if (c == InputFile::kError) return ReadResult::kError;
    if (c == InputFile::kEnd) return any ? ReadResult::kLine : ReadResult::kEnd;
    any = true;
    size_t piece = 0;
    while (c >= 0 && c != '\r' && c != '\n' && piece < kPieceMax) {
      paragraph.push_back(static_cast<char>(c));
      ++piece;
      c = in.Get();
    }
    bool hard_end = false;
    if (c == '\r') hard_end = true, c = in.Get();
    if (c == '\n') hard_end = true, c = in.Get();
    if (c == kEndOfFileMark) hard_end = true, c = in.Get();
    if (c == InputFile::kError) return ReadResult::kError;
    if (c >= 0) in.Unget();
    if (hard_end || c == InputFile::kEnd) return ReadResult::kLine;
  }
}

enum class Outcome { kDone, kTooLong, kDiskFull, kWriteError, kReadError };

// A write that failed for want of room (a full disk, a quota, a file-size limit) is told
// from any other write error.
bool OutOfRoom(int error) {
  return error == ENOSPC || error == EFBIG || error == EDQUOT;
}

// The rebuild proper, over a source already opened: both passes, then the new pair put
// in place of the old one as one switch.
class Rebuild {
 public:
  Rebuild(Reader& r, const std::string& source, bool notes_text)
      : r_(r), source_(source), notes_text_(notes_text), faults_(&r.pf.file_faults) {}

  Outcome Run() {
    const std::string base = WithoutExtension(source_);
    // An existing file of the name in another case is the one replaced.
    tab_target_ = HostPath(base + ".TAB", "/");
    not_target_ = notes_text_ ? source_ : HostPath(base + ".NOT", "/");
    bak_target_ = HostPath(base + ".BAK", "/");
    // A text of the user's is UTF-8 when it is valid UTF-8; a notes text is the notes format.
    utf8_ = !notes_text_ && FileIsUtf8(source_);
    place_ = PlaceOf(not_target_);

    // From here to the switch, no other writer of the notes files works in the directory:
    // a switch a kill left halfway is completed (the source is then the text of its index),
    // and the temporaries found are those of killed writers.
    PairLock lock(place_.dir);
    if (!CompletePendingSwitch(place_, faults_, /*locked=*/true)) return Outcome::kWriteError;
    RemoveStaleTemporaries(place_, faults_);

    if (src_.in.Open(source_, faults_) != OpenStatus::kOk) return Outcome::kReadError;
    const size_t records = static_cast<size_t>(std::max(r_.scripture().verses.V, 0)) + 2;
    index_.assign(records, 0);
    if (notes_text_) ReadOldIndex(records);
    if (r_.core.author_mode) index_[0] = 1;

    here_ = r_.scripture().pos;
    Outcome o = Number();
    if (o != Outcome::kDone) return o;
    if (!text_.Create(not_target_, faults_)) return Outcome::kWriteError;
    if (!src_.Rewind()) return Outcome::kReadError;
    here_ = r_.scripture().pos;  // both passes read the headers alike
    o = Write();
    if (o != Outcome::kDone) return o;
    src_.in.Close();
    return PutInPlace();
  }

 private:
  // A "#" segment of a paragraph: the reference parsed, and the text after it.
  struct Header {
    bool valid = false;
    int32_t verse = 0;
    std::string reference;
    std::string_view text;
  };

  Header ParseHeader(std::string_view segment) {
    Header h;
    // A header without a book reads on from the header before it.
    const ParsedReference p = ParseReference(r_, segment, here_);
    if (p.valid) here_ = p.pos;
    h.reference = p.text;
    h.valid = p.valid;
    h.verse = p.pos.v;
    h.text = segment.substr(std::min(p.end, segment.size()));
    return h;
  }

  // The index of the notes text being rebuilt, when it has one of this text's size: what
  // it points at is what the user saw, so a record appended after it (a save killed before
  // its entry was written) stays out.
  void ReadOldIndex(size_t records) {
    InputFile tab;
    if (tab.Open(tab_target_, faults_) != OpenStatus::kOk || tab.size() != 4 * records) return;
    std::vector<uint8_t> bytes(4 * records);
    if (tab.Read(bytes.data(), bytes.size()) != static_cast<ptrdiff_t>(bytes.size())) return;
    old_index_.resize(records);
    for (size_t i = 0; i < records; ++i)
      old_index_[i] = static_cast<int32_t>(static_cast<uint32_t>(bytes[4 * i]) |
                                           static_cast<uint32_t>(bytes[4 * i + 1]) << 8 |
                                           static_cast<uint32_t>(bytes[4 * i + 2]) << 16 |
                                           static_cast<uint32_t>(bytes[4 * i + 3]) << 24);
  }

  // Calls on_segment(text, after_hash, offset of the "#") for every piece of a paragraph
  // that starts at `start` in the source: the whole paragraph when it holds no "#"; else
  // one segment per "#", the text before the first one dropped. A header saved with no
  // text lines runs into the next header on the same physical line; cutting at every "#"
  // reads them as two notes, and keeps "#" out of every written line.
  template <typename F>
  bool Segments(std::string& paragraph, uint64_t start, F on_segment) {
    size_t hash = paragraph.find('#');
    if (hash == std::string::npos) return on_segment(std::string_view(paragraph), false, 0);
    while (hash != std::string::npos) {
      const size_t next = paragraph.find('#', hash + 1);
      const size_t end = next == std::string::npos ? paragraph.size() : next;
      if (!on_segment(std::string_view(paragraph).substr(hash + 1, end - hash - 1), true,
                      start + hash))
        return false;
      hash = next;
    }
    return true;
  }

  enum class Walk { kEnd, kStopped, kReadError };
  // Reads the source a paragraph at a time, tabs expanded, and hands each of its segments to
  // on_segment until it says stop: how the walk ended.
  template <typename F>
  Walk EachSegment(F on_segment) {
    std::string paragraph;
    for (;;) {
      const uint64_t start = src_.at;
      const ReadResult got = ReadParagraph(src_, paragraph);
      if (got == ReadResult::kError) return Walk::kReadError;
      if (got == ReadResult::kEnd) return Walk::kEnd;
      ExpandTabs(paragraph);
      // An end-of-file mark that began a written line would be read as the end of the line
      // before it, and the note would change at every rebuild: it becomes a space too.
      std::replace(paragraph.begin(), paragraph.end(), kEndOfFileMark, ' ');
      // Offsets in the source count only for a notes text, which is never converted.
      if (utf8_) paragraph = UserTextToCp437(paragraph);
      if (!Segments(paragraph, start, on_segment)) return Walk::kStopped;
    }
  }

  // First pass: every valid header is numbered; each verse keeps the note that the old
  // index points at (a notes text with its index) or else its last note; a kept note that
  // was empty, and followed by another, leaves its verse without a note; and no note may
  // need more than 8 output lines. The lines are counted on the text as the second pass
  // will write it, so that the limit holds for what is written.
  Outcome Number() {
    const size_t records = index_.size();
    std::vector<int32_t> last(records, 0), pointed(records, 0);
    std::vector<bool> empty;  // by note number: the note had no text
    int32_t note_number = 0, current_note = 0;
    size_t line_count = 0;
    size_t text_length = 1;
    bool too_long = false;
    auto count = [&](std::string_view text, bool header_line) {
      line_count += BreakLines(text, header_line, kMaxNoteLines + 1 - line_count).size();
      too_long = line_count > kMaxNoteLines;
      return !too_long;
    };
    const Walk walk = EachSegment([&](std::string_view segment, bool hashed, uint64_t hash_at) {
      if (!hashed) {
        text_length += segment.size();
        return count(segment, false);
      }
      ++note_number;
      const Header h = ParseHeader(segment);
      if (!h.valid) {
        // The line continues the note before it.
        text_length += segment.size();
        return count(segment, false);
      }
      if (text_length == 0 && current_note > 0) {
        empty.resize(static_cast<size_t>(current_note) + 1);
        empty[static_cast<size_t>(current_note)] = true;
      }
      line_count = 0;
      ShowCurrentReference(r_.scr, h.reference);
      text_length = DropUntil(h.text, IsLetterOrDigit).size();
      const size_t entry = static_cast<size_t>(h.verse) + 1;
      last[entry] = note_number;
      if (!old_index_.empty() && old_index_[entry] > 0 &&
          static_cast<uint64_t>(old_index_[entry]) == hash_at + NoteHeader(h.reference).size())
        pointed[entry] = note_number;
      current_note = note_number;
      return count(DropUntil(h.text, StartsWrittenText), true);
    });
    if (walk == Walk::kReadError) return Outcome::kReadError;
    for (size_t entry = 2; entry < records; ++entry) {
      int32_t kept = last[entry];
      // An entry that leads to no record of its verse is no guide: the last note stays.
      if (!old_index_.empty() && (old_index_[entry] <= 0 || pointed[entry] != 0))
        kept = old_index_[entry] <= 0 ? 0 : pointed[entry];
      if (kept > 0 && static_cast<size_t>(kept) < empty.size() && empty[static_cast<size_t>(kept)])
        kept = 0;
      index_[entry] = kept;
    }
    return too_long ? Outcome::kTooLong : Outcome::kDone;
  }

  bool Put(std::string_view piece, bool line_end) {
    const std::string out = ScrambleText(piece, r_.core.author_mode);
    if (!text_.Write(out) || (line_end && !text_.Write("\r\n"))) return false;
    offset_ += piece.size() + (line_end ? 2 : 0);
    return offset_ <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
  }

  bool PutLines(std::string_view text, bool header_line) {
    for (std::string_view line : BreakLines(text, header_line, kMaxNoteLines))
      if (!Put(line, true)) return false;
    return true;
  }

  // Second pass: the kept notes (those whose entry holds their own number) written, each
  // entry pointed at its note's text.
  Outcome Write() {
    int32_t note_number = 0;
    bool keep = false;
    const Walk walk = EachSegment([&](std::string_view segment, bool hashed, uint64_t) {
      if (!hashed) return !keep || PutLines(segment, false);
      ++note_number;
      const Header h = ParseHeader(segment);
      if (!h.valid) return !keep || PutLines(segment, false);
      ShowCurrentReference(r_.scr, h.reference);
      int32_t& entry = index_[static_cast<size_t>(h.verse) + 1];
      keep = entry == note_number;
      if (!keep) return true;
      if (!Put(NoteHeader(h.reference), false)) return false;
      entry = static_cast<int32_t>(offset_);
      return PutLines(DropUntil(h.text, StartsWrittenText), true);
    });
    if (walk == Walk::kReadError) return Outcome::kReadError;
    return walk == Walk::kEnd && text_.ok() ? Outcome::kDone : Outcome::kWriteError;
  }

  // The index, written in blocks of 8192 bytes from one buffer.
  bool WriteIndex(ReplacementFile& tab) {
    std::string block;
    block.reserve(kIndexBlock);
    for (size_t i = 0; i < index_.size(); ++i) {
      const uint32_t u = static_cast<uint32_t>(index_[i]);
      for (int k = 0; k < 4; ++k) block.push_back(static_cast<char>((u >> (8 * k)) & 0xFF));
      if (block.size() == kIndexBlock || i + 1 == index_.size()) {
        if (!tab.Write(block)) return false;
        block.clear();
      }
    }
    return tab.Prepare();
  }

  // Both new files complete on the disk, then the old text copied to .BAK, then the new
  // pair switched in for the old one: at every moment the old text is whole under .NOT or
  // .BAK, and whatever the moment of a kill, the next open finds the old pair or the new. A
  // pair built from another text keeps the text it replaces the same way (the source, read
  // to its end by now, may be that .BAK itself).
  Outcome PutInPlace() {
    ReplacementFile tab;
    if (!tab.Create(tab_target_, faults_) || !WriteIndex(tab))
      return OutOfRoom(tab.error()) ? Outcome::kDiskFull : Outcome::kWriteError;
    if (!text_.Prepare()) return Outcome::kWriteError;
    if ((notes_text_ || IsPlainFile(not_target_)) &&
        MakeBackup(not_target_, bak_target_, faults_) != 0)
      return Outcome::kWriteError;
    const std::string tab_target = tab.target(), text_target = text_.target();
    const std::string tab_temp = tab.Detach(), text_temp = text_.Detach();
    if (SwitchPair(place_, {{tab_temp, tab_target}, {text_temp, text_target}}, faults_) != 0)
      return Outcome::kWriteError;
    return Outcome::kDone;
  }

  Reader& r_;
  const std::string source_;
  const bool notes_text_;
  bool utf8_ = false;  // the source is converted to cp437 as the data builder converts
  const FileFaults* faults_;
  std::string tab_target_, not_target_, bak_target_;
  PairPlace place_;
  Source src_;
  ReplacementFile text_;
  std::vector<int32_t> index_, old_index_;
  Position here_;  // where the last header led
  uint64_t offset_ = 0;
};

// Creates the named file empty, never over an existing file or through a link.
bool CreateEmpty(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) ::unlink(path.c_str());
  if (ok) SyncDirectoryOf(path);
  return ok;
}

void RedrawMenuBar(Reader& r) {
  DrawMenuBar(r.scr, r.notes().slot(kSuppliedNotes).open);
  SelectArea(r.scr, ScreenArea::kMain);
}

}  // namespace

void ExpandTabs(std::string& line) {
  for (char& c : line)
    if (c == '\t') c = ' ';
}

void ChooseNotesFile(Reader& r, uint8_t marker) {
  if (marker != kNoteMarker1 && marker != kNoteMarker2) {
    const std::string question =
        r.Msg("M30") + " (" + static_cast<char>(kNoteMarker1) + r.Msg("M30B") + "*) : ";
    marker = AskOnStatusLine(r.scr, question, std::string{static_cast<char>(kNoteMarker1), '*'},
                             kAnswerShownMs, true);
  }
  const int slot = SlotOfMarker(marker);
  NotesSlot& s = r.notes().slot(slot);
  std::string name;
  if (AskFileName(r, "M31", s.base_name, "NOT", name) == kEsc) {
    if (slot == kOwnNotes) AskOnStatusLine(r.scr, r.Msg("M28C"), "", 0, true);
    return;
  }
  const std::string previous = s.base_name;
  OpenNotesSlot(r, WithoutExtension(name), slot);
  if (!s.open) {
    ShowStatusTimed(r.scr, r.Msg("M12") + name + r.Msg("M13") + " " + r.Msg("M92"), kNoticeMs,
                    true);
    OpenNotesSlot(r, previous, slot);
    AskOnStatusLine(r.scr, r.Msg("M28C"), "", 0, true);
  }
  RedrawMenuBar(r);
  if (slot == kOwnNotes && r.file_choice_changed) r.file_choice_changed(r);
}

void RebuildNotesFile(Reader& r) {
  std::string name;
  const uint8_t key = AskFileName(r, "M27", "", "", name);
  std::string path = HostPath(name, r.pf.dos_root);
  bool created = false;
  {
    InputFile probe;
    const OpenStatus status = probe.Open(path, &r.pf.file_faults);
    if (status != OpenStatus::kOk) {
      // Esc, an empty answer, or a mask the selector was left on: nothing to build.
      if (key == kEsc || HasWildcard(name)) return;
      // What is there but cannot be read is no name to create a notes file under.
      if (status == OpenStatus::kNotRegular || status == OpenStatus::kUnreadable) {
        ShowStatusTimed(r.scr,
                        status == OpenStatus::kNotRegular ? name + r.Msg("M28F")
                                                          : r.Msg("M12") + name + r.Msg("M13B"),
                        kNoticeMs, true);
        return;
      }
      const size_t dot = ExtensionDot(name);
      const std::string new_name = (dot == std::string::npos ? name : name.substr(0, dot)) + ".NOT";
      if (!AskYesNo(r.scr, r.Msg("M28B") + new_name + r.Msg("M28E"), 0, false)) return;
      path = HostPath(new_name, r.pf.dos_root);
      // An existing file of that name (one that could not be read) is never emptied.
      if (!CreateEmpty(path)) {
        ShowStatusTimed(r.scr, r.Msg("M28D"), kNoticeMs, true);
        return;
      }
      created = true;
      name = new_name;
    } else {
      ShowStatusTimed(r.scr, r.Msg("M12") + r.Msg("M54"), kNoticeMs, true);
    }
  }
  std::string full = ResolveDataFile(r.pf, name);
  if (full.empty()) full = path;
  const bool notes_text = UpperExtension(full) == "NOT";

  const Position saved = r.scripture().pos;
  const std::string saved_reference = FormatReference(r);
  const bool open1 = r.notes().slot(kSuppliedNotes).open, open2 = r.notes().slot(kOwnNotes).open;

  Outcome outcome;
  {
    Rebuild rebuild(r, full, notes_text);
    outcome = rebuild.Run();
  }
  if (outcome != Outcome::kDone && created) ::unlink(path.c_str());
  switch (outcome) {
    case Outcome::kTooLong:
      AskOnStatusLine(r.scr, r.Msg("M29") + ". " + r.Msg("M88"), "", 0, true);
      break;
    case Outcome::kDiskFull:
      ShowStatusTimed(r.scr, r.Msg("M91"), kNoticeMs, true);
      break;
    case Outcome::kWriteError:
      ShowStatusTimed(r.scr, r.Msg("M95B"), kNoticeMs, true);
      break;
    case Outcome::kReadError:
      ShowStatusTimed(r.scr, r.Msg("M95"), kNoticeMs, true);
      break;
    case Outcome::kDone:
      break;
  }
  if (open1) OpenNotesSlot(r, r.notes().slot(kSuppliedNotes).base_name, kSuppliedNotes);
  if (open2) OpenNotesSlot(r, r.notes().slot(kOwnNotes).base_name, kOwnNotes);
  r.scripture().pos = saved;
  if (outcome != Outcome::kTooLong) ShowCurrentReference(r.scr, saved_reference);
  ClearStatus(r.scr, 0);
  RedrawMenuBar(r);
}

}  // namespace quorin
