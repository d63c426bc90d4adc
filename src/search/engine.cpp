// Search engine: runs a search over the verse range, either by scanning the coded text for
// the first term's byte pattern or by rendering every unit, and reports what it found.
#include "search/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "context/frame.h"
#include "context/reader.h"
#include "lists/list_state.h"
#include "lists/reference_list.h"
#include "platform/keys.h"
#include "platform/scramble.h"
#include "screen/areas.h"
#include "scripture/coded_text.h"
#include "scripture/display.h"
#include "scripture/position.h"
#include "scripture/reference.h"
#include "scripture/reference_parser.h"
#include "scripture/scripture_state.h"
#include "scripture/word_code.h"
#include "search/expression.h"
#include "search/search_state.h"

namespace quorin {
namespace {

constexpr size_t kBlockBytes = 8112;
constexpr size_t kMinCarryBytes = 80;
// The keyboard is polled once per this many bytes examined: a poll may cost a system
// call, and at scanning speed a few thousand bytes take microseconds.
constexpr uint32_t kPollBytes = 4096;
// OpenCodedText asks the user until the file opens; a file that opens but keeps failing
// to read must not hold the search for ever.
constexpr int kReadAttempts = 20;

void RefreshReference(Reader& r) {
  r.scripture().current_reference = FormatReference(r);
}

// One verse on; past the last verse the position stays there unnormalised, so that the
// step back at the end of a search returns to the last verse and not before it.
void AdvanceVerse(Reader& r) {
  ++r.scripture().pos.v;
  if (r.scripture().pos.v <= r.scripture().verses.V) NormalizePosition(r);
}

void PlayTune(Reader& r, int outer_hz, int inner_hz) {
  if (!r.scr.sound_enabled) return;
  PlayNotes(r.pf, {{outer_hz, 100}, {inner_hz, 200}, {outer_hz, 100}});
}
void PlayFoundTune(Reader& r) {
  PlayTune(r, 220, 440);
}
void PlayEndTune(Reader& r) {
  PlayTune(r, 440, 220);
}

// The counts and the elapsed time, after the message already on the status line: what COMP
// counted, the places of term 1 when a code scan found it more than once in a verse, the verses
// or units found; or that nothing was found.
void WriteCounts(Reader& r) {
  const SearchState& s = r.search();
  TextPage& p = r.page();
  const std::string time = ElapsedTimeText(r, s.start_ticks);
  std::string comp, places, passages;
  if (s.passage_count == 0) {
    passages = r.Msg("M68B");
  } else {
    if (s.query.counted_term > 0 && s.occurrence_count > 0)
      comp = std::to_string(s.occurrence_count) + r.Msg("M66");
    const bool code_scan = s.mode == 'R' || s.mode == 'A';
    if (code_scan && s.hit_count != s.passage_count)
      places = std::to_string(s.hit_count) + r.Msg("M67B");
    const bool units = !code_scan && (s.unit == 'C' || s.unit_count > 1);
    passages = std::to_string(s.passage_count) + r.Msg(units ? "M67" : "M67V");
  }
  // The row holds what it can: the places of term 1 go first, then the end is cut.
  const size_t room =
      static_cast<size_t>(std::max(0, p.WindowRight() - p.WindowLeft() + 1 - (p.WhereX() - 1)));
  std::string counts = comp + places + passages + time;
  if (counts.size() > room) counts = comp + passages + time;
  p.Write(counts.substr(0, room));
  p.WriteLn();
}

// The estimate of the time left, from the share of the range already done.
void ShowProgress(Reader& r, bool code_scan, int64_t position, int64_t start, int64_t end) {
  const double e = static_cast<int32_t>(r.pf.Ticks() - r.search().start_ticks);
  const double done = static_cast<double>(position - start + 1);
  const double left = static_cast<double>(end > position ? end - position : 0);
  const double share = done > 0 ? left / done : 0;
  long estimate, total;
  std::string unit;
  if (code_scan) {
    estimate = std::lround(e * share * 10 / kTicksPerTenSeconds);
    total = static_cast<long>(e * 10) / kTicksPerTenSeconds + estimate;
    unit = r.Msg("M86");
  } else {
    estimate = std::lround(e * share / kTicksPerMinute);
    total = static_cast<long>(e) / kTicksPerMinute + estimate;
    unit = r.Msg("M80");
    while (!unit.empty() && unit.back() == ' ') unit.pop_back();
  }
  ShowStatus(r.scr,
             "(" + r.scripture().current_reference + r.Msg("M85") + std::to_string(estimate) + "/" +
                 std::to_string(total) + unit,
             false);
  SelectArea(r.scr, ScreenArea::kMain);
  r.search().report_ticks = r.pf.Ticks();
  FlushListLines(r);  // a pause: what was found so far is in the list
  r.pf.Present();     // a key asked for it: seen at once, not at the next redraw
}

// Reads every key waiting, so that an Esc typed behind other keys counts at once; the keys
// after an Esc stay for the main loop. True when a key was read.
bool PollKeys(Reader& r) {
  bool read = false;
  while (r.search().last_key != kEsc && r.pf.KeyPressed()) {
    uint8_t key = r.pf.ReadKey();
    if (key == 0 && r.pf.KeyPressed()) r.pf.ReadKey();  // an extended key's scan code
    r.search().last_key = key;
    read = true;
  }
  return read;
}

// The hit report on the status line: the message, the counts and the time.
void DrawHitReport(Reader& r) {
  ShowStatus(r.scr, r.Msg("M65"), false);
  WriteCounts(r);
  ShowLastHeldLine(r);
  r.search().report_pending = false;
  r.search().report_ticks = r.pf.Ticks();
}

// Counts a hit and reports it; the beep sounds after the whole line is written, so that the
// line the beep shows is complete. A silent report may wait for DrawPendingReport, and so
// may one whose beep would not be heard (a bell that rang a moment ago). True when it beeped.
bool ReportHit(Reader& r, bool beep, bool may_wait) {
  SearchState& s = r.search();
  ++s.hit_count;
  if (r.scripture().pos.v != s.last_passage_verse) {
    ++s.passage_count;
    s.last_passage_verse = r.scripture().pos.v;
  }
  const bool sounds = beep && r.scr.sound_enabled && r.pf.BeepWouldSound();
  if (may_wait && !sounds) {
    r.search().report_pending = true;
    return false;
  }
  DrawHitReport(r);
  if (sounds) Beep(r.pf);
  return sounds;
}

// The report of the hits since the last one drawn, when the clock has moved since the status
// line was last written (or at once when forced): formatting it for every hit of a common
// word would cost more than the hit.
void DrawPendingReport(Reader& r, bool force) {
  if (r.search().report_pending && (force || r.pf.Ticks() != r.search().report_ticks))
    DrawHitReport(r);
}

// Holds the list's lines for the length of a search: End writes them (a failure shown),
// and a search left by an exception writes them on the way out.
class ListLinesHeld {
 public:
  ListLinesHeld(Reader& r, bool collect) : r_(r), on_(collect) {
    if (on_) HoldListLines(r_, true);
  }
  ~ListLinesHeld() {
    if (on_) WriteHeldListLines(r_);
  }
  ListLinesHeld(const ListLinesHeld&) = delete;
  ListLinesHeld& operator=(const ListLinesHeld&) = delete;
  void End() {
    if (on_) HoldListLines(r_, false);
    on_ = false;
  }

 private:
  Reader& r_;
  bool on_;
};

// A hit shown on the screen: the verse's note shows by itself only when the unit is the
// single verse, so that a group of verses is not broken up by notes.
VerseOut HitOut(const SearchState& s) {
  return s.unit == 'V' && s.unit_count == 1 ? VerseOut::Screen() : VerseOut::ScreenWithoutNote();
}

// The verse a search stopped at, on the screen with its matched words highlighted; the
// note by itself comes after, over the highlighted verse.
void ShowHitVerse(Reader& r) {
  TextPage& p = r.page();
  const int col = p.WindowLeft() + p.WhereX() - 1;
  const int lines = ShowVerse(r, VerseOut::ScreenWithoutNote());
  const int end_col = p.WindowLeft() + p.WhereX() - 1;
  const int end_row = p.WindowTop() + p.WhereY() - 1;
  // Each line break took the cursor a row down, or scrolled the verse up a row.
  if (r.mark_hit_verse) r.mark_hit_verse(r, col, end_row - lines, end_col, end_row);
  if (HitOut(r.search()).with_note) ShowNoteByItself(r);
}

// ---- Unit scan ----

void UnitScan(Reader& r, uint32_t start_offset, int32_t end_verse, uint32_t end_offset) {
  SearchState& s = r.search();
  const VerseData& vd = r.scripture().verses;
  Position& pos = r.scripture().pos;
  const int32_t n = s.unit == 'C' ? 1 : s.unit_count;
  uint32_t unused = 0;
  s.report_pending = false;
  std::string text;  // the unit's search text

  while (pos.v <= end_verse && !s.stop && s.last_key != kEsc) {
    text.clear();
    // A unit of verses that starts in the text is normalised by the rendering of its
    // first verse, which comes next; a chapter unit needs its chapter first.
    if (s.unit == 'C' || s.unit_count < 1 || pos.v < 1 || pos.v > vd.V || !vd.verse_table)
      NormalizePosition(r);
    const int32_t unit_first = pos.v;
    int32_t next;
    if (s.unit == 'C')
      next = pos.c < vd.C ? vd.First(pos.c + 1) : vd.V + 1;
    else
      next = pos.v + s.unit_count;
    // ShowVerse forms the reference of every verse it renders: only a unit that renders
    // none needs it formed here.
    if (!(pos.v < next && pos.v <= vd.V && vd.verse_table)) RefreshReference(r);

    int32_t rendered = 0;  // the unit's last verse, whose start the progress estimate uses
    while (pos.v < next && pos.v <= vd.V) {
      rendered = pos.v;
      ShowVerse(r, VerseOut::Text(text));
      ++pos.v;
    }
    if (MatchFormula(r, 1, text)) {
      // Back to the unit: its first verse, or the chapter's last for a chapter unit.
      pos.v = s.unit == 'C' ? next - 1 : unit_first;
      if (pos.v > vd.V) pos.v = vd.V;
      NormalizePosition(r);
      RefreshReference(r);
      // A collecting scan draws its report when the clock has moved, not at every hit.
      ReportHit(r, false, r.list().collect);
      if (r.list().collect) AddCurrentReference(r);
      if (!r.list().collect) {
        DrawPendingReport(r, true);  // the list was cancelled: this hit is shown
        PlayFoundTune(r);
        SelectArea(r.scr, ScreenArea::kMain);
        r.page().WriteLn();
        for (int32_t k = 0; k < n && pos.v <= vd.V; ++k) {
          ShowHitVerse(r);
          AdvanceVerse(r);
        }
        s.stop = true;
      }
    }

    if (PollKeys(r)) {
      if (s.last_key == kEsc) {
        s.stop = true;
      } else {
        uint32_t rendered_start = 0;
        if (rendered > 0) VerseCodeRange(r, rendered, rendered_start, unused);
        ShowProgress(r, false, rendered_start, start_offset, end_offset);
      }
    } else {
      DrawPendingReport(r, false);
    }
    if (!s.stop) pos.v = next;
  }
}

// Reads n bytes of the coded text at offset; a failed positioning or read reopens the file
// and tries again at the same offset. Fewer bytes than n only at the end of the file.
size_t ReadCodes(Reader& r, uint32_t offset, uint8_t* out, size_t n) {
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    const CodedTextReader& t = r.scripture().coded;
    std::FILE* f = t.file;
    if (f && t.image_loaded) {  // the whole file is in memory: a copy, no system call
      const size_t left = offset < t.image.size() ? t.image.size() - offset : 0;
      const size_t got = std::min(left, n);
      if (got > 0) std::memcpy(out, t.image.data() + offset, got);
      return got;
    }
    // Blocks follow one another: the stream usually stands at the offset already, and
    // positioning it again would cost a system call a block.
    if (f && (std::ftell(f) == static_cast<long>(offset) ||
              std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0)) {
      size_t got = std::fread(out, 1, n, f);
      if (got == n || !std::ferror(f)) return got;
    }
    OpenCodedText(r);
  }
  return 0;  // a file that reopens but never reads: treated as its end
}

// ---- Code scan ----

// Scans the coded text for the pattern's bytes in blocks read after a carry area that holds
// the end of the previous block, so that a pattern straddling two blocks is still whole.
class CodeScan {
 public:
  CodeScan(Reader& r, const std::string& pattern, uint32_t start, uint32_t end)
      : r_(r),
        pattern_(pattern),
        start_(start),
        end_(end),
        carry_(std::max(kMinCarryBytes, pattern.size() - 1)),
        buffer_(carry_ + kBlockBytes),
        settled_by_match_(SettledByMatch(r.search().query)) {}

  void Run() {
    SearchState& s = r_.search();
    const uint32_t length = static_cast<uint32_t>(pattern_.size());
    uint32_t scan = start_;
    uint32_t next_poll = start_;
    UseImage();
    if (!image_) ReadBlockAt(start_);

    s.report_pending = false;
    while (!s.stop && s.last_key != kEsc) {
      // The text in memory stays for the scan; should anything drop it (a reopened file),
      // the scan reads on from the file where it stands.
      if (image_ && !ImageHeld()) ReadBlockAt(std::max(start_, scan - std::min(scan, length - 1)));
      if (scan >= next_poll) {
        next_poll = scan + kPollBytes;
        if (PollKeys(r_)) {
          VerseAtCodeOffset(r_, scan);
          RefreshReference(r_);
          ShowProgress(r_, true, scan, start_, end_);
          if (s.last_key == kEsc) break;
        } else {
          DrawPendingReport(r_, false);
        }
      }
      if (scan >= end_) break;
      if (scan >= block_start_ + got_ && !NextBlock()) break;

      // Look for a match whose last byte lies in [scan, limit).
      const uint32_t limit =
          std::min({end_, block_start_ + static_cast<uint32_t>(got_), next_poll});
      const uint32_t from = std::max(valid_from_, scan >= length - 1 ? scan - (length - 1) : 0u);
      if (limit < from + length) {
        scan = limit;
        continue;
      }
      const uint8_t* hit = FindPattern(At(from), limit - from, pattern(), length);
      if (!hit) {
        scan = limit;
        continue;
      }
      const uint32_t match_start = from + static_cast<uint32_t>(hit - At(from));
      scan = match_start + length;
      FindVerse(scan);
      // No reference formed here: whatever reads it next forms it anew (the verse's
      // rendering, the progress line, the end of the scan), and a common word matches
      // thousands of times.
      // A hit that took a while (a beep, a list line written) has the keyboard polled after
      // it, so that Esc stops a collecting scan at once.
      if (StartsACode(match_start) &&
          (r_.scripture().pos.v == tested_verse_ ? TestedAgain() : TestVerse()))
        next_poll = scan;
    }
    if (!s.stop) {  // the range passed or Esc: the search ends where the scan stands
      VerseAtCodeOffset(r_, scan);
      RefreshReference(r_);
    }
  }

 private:
  const uint8_t* pattern() const { return reinterpret_cast<const uint8_t*>(pattern_.data()); }

  // The byte at a file offset held in the buffer or the image (from valid_from_ on).
  const uint8_t* At(uint32_t offset) const {
    return text_ + (static_cast<int64_t>(offset) - block_start_);
  }

  // With the whole coded text in memory the scan reads it there, as one block: no copy.
  void UseImage() {
    const CodedTextReader& t = r_.scripture().coded;
    if (!(t.file && t.image_loaded && !t.image.empty())) return;
    image_ = t.image.data();
    image_size_ = t.image.size();
    text_ = image_;
    block_start_ = 0;
    got_ = image_size_;
    valid_from_ = start_;
  }
  bool ImageHeld() const {
    const CodedTextReader& t = r_.scripture().coded;
    return t.image_loaded && t.image.data() == image_ && t.image.size() == image_size_;
  }

  // Reads on in blocks from offset, the buffer after its carry area.
  void ReadBlockAt(uint32_t offset) {
    image_ = nullptr;
    text_ = buffer_.data() + carry_;
    block_start_ = offset;
    got_ = ReadAt(offset, buffer_.data() + carry_, kBlockBytes);
    valid_from_ = offset;
  }

  size_t ReadAt(uint32_t offset, uint8_t* out, size_t n) { return ReadCodes(r_, offset, out, n); }

  // Moves the end of the block into the carry area and reads the next block after it.
  bool NextBlock() {
    // The image or the last block read went to the end of the file.
    if (image_ || got_ < kBlockBytes) return false;
    std::memmove(buffer_.data(), buffer_.data() + kBlockBytes, carry_);
    block_start_ += static_cast<uint32_t>(got_);
    valid_from_ = std::max(start_, block_start_ - static_cast<uint32_t>(carry_));
    got_ = ReadAt(block_start_, buffer_.data() + carry_, kBlockBytes);
    return got_ > 0;
  }

  // Whether a byte match starts on a code of the current verse, not inside a word's
  // multi-byte code, by walking the verse's codes up to it.
  bool StartsACode(uint32_t match_start) {
    const uint32_t verse_start = verse_start_;
    if (match_start < verse_start) return false;
    // A later match in the same verse walks on from where the last walk stopped, when that
    // was a code's start at or before this match: a verse is walked once, not once a match.
    uint32_t from = verse_start;
    if (walk_at_ >= verse_start && walk_at_ <= match_start && walk_at_ >= valid_from_)
      from = walk_at_;
    const uint8_t* bytes;
    if (from >= valid_from_) {
      bytes = At(from);
    } else {
      walk_.resize(match_start - from);
      if (ReadAt(from, walk_.data(), walk_.size()) < walk_.size()) return false;
      bytes = walk_.data();
    }
    const uint32_t span = match_start - from;
    uint32_t i = 0;
    while (i < span) {
      i += static_cast<uint32_t>(WordCodeLength(ScrambleByte(bytes[i])));
    }
    walk_at_ = from + i;
    return i == span;
  }

  // Makes the verse that holds offset p current, as VerseAtCodeOffset does, and notes its
  // code range; an offset well inside the range noted last needs no search.
  void FindVerse(uint32_t p) {
    Position& pos = r_.scripture().pos;
    if (pos.v == verse_ && p > verse_start_ && p < verse_end_) return;
    VerseAtCodeOffset(r_, p);
    verse_ = pos.v;
    VerseCodeRange(r_, verse_, verse_start_, verse_end_, pos.c);
    walk_at_ = verse_start_;
  }

  // Renders the verse at a pattern match and tests the whole expression on its text; true
  // at a hit.
  bool TestVerse() {
    SearchState& s = r_.search();
    const uint32_t occurrences = s.occurrence_count;
    tested_verse_ = r_.scripture().pos.v;
    tested_hit_ = Evaluate();
    tested_occurrences_ = s.occurrence_count - occurrences;
    if (!tested_hit_) return false;

    const bool beeped = ReportHit(r_, r_.list().collect, r_.list().collect);
    if (r_.list().collect && r_.scripture().current_reference != s.last_listed_reference) {
      AddCurrentReference(r_);
      if (!s.report_pending) ShowLastHeldLine(r_);  // the report was drawn: the line too
    }
    if (r_.list().collect) {
      s.last_listed_reference = r_.scripture().current_reference;
      // A line only held takes no time; a beep, or a line written or asked for, may.
      const ReferenceList& list = r_.list();
      return beeped || !list.holding || list.file == nullptr;
    }
    DrawPendingReport(r_, true);  // the list was cancelled: this hit is shown
    PlayFoundTune(r_);
    SelectArea(r_.scr, ScreenArea::kMain);
    r_.page().WriteLn();
    ShowHitVerse(r_);
    AdvanceVerse(r_);
    s.stop = true;
    return true;
  }

  // An expression of one word alone holds wherever its code starts a code: the verse's
  // rendering would hold the word's text, so it needs none.
  static bool SettledByMatch(const SearchQuery& q) {
    return q.term_count == 1 && q.formula == "/" && TermIsOneWord(q.terms[0]);
  }

  // The verse's test: settled by the match, or the verse rendered and the expression
  // tested on its text. True when it holds.
  bool Evaluate() {
    if (settled_by_match_ && ShowSearchedReference(r_)) {
      SearchState& s = r_.search();
      verse_text_.clear();
      if (s.query.counted_term == 1) ++s.occurrence_count;  // once a verse, as a match counts
      return true;
    }
    return RenderAndEvaluate();
  }

  bool RenderAndEvaluate() {
    SearchState& s = r_.search();
    SearchQuery& q = s.query;
    verse_text_.clear();
    ShowVerse(r_, VerseOut::Text(verse_text_));
    // The first term was found through its exact dictionary words: matched as typed.
    s.fold = false;
    q.term_result[0] = MatchTerm(r_, 1, verse_text_);
    if (!q.term_result[0]) return false;
    return MatchFormula(r_, 2, verse_text_);
  }

  // Another match in the verse tested last: the same text gives the same outcome, so it
  // counts again (a hit, and the counted term's occurrence) without being rendered again,
  // and is not listed again. True when it beeped, which takes a while: the keyboard is polled after
  // it.
  bool TestedAgain() {
    r_.search().occurrence_count += tested_occurrences_;
    if (!tested_hit_) return false;
    return ReportHit(r_, r_.list().collect, r_.list().collect);
  }

  Reader& r_;
  const std::string& pattern_;
  const uint32_t start_, end_;
  const size_t carry_;
  std::vector<uint8_t> buffer_;     // carry area, then the block
  std::vector<uint8_t> walk_;       // a verse's codes read again when they left the buffer
  const uint8_t* image_ = nullptr;  // the coded text in memory while the scan reads it there
  size_t image_size_ = 0;
  const uint8_t* text_ = nullptr;  // where the byte at block_start_ is
  uint32_t block_start_ = 0;       // file offset of the block's first byte
  size_t got_ = 0;                 // bytes the last block read delivered
  uint32_t valid_from_ = 0;        // first file offset the buffer holds as text
  int32_t verse_ = 0;              // the verse FindVerse found last, its code range, and the
  uint32_t verse_start_ = 0;       // code start where the last walk in it stopped
  uint32_t verse_end_ = 0;
  uint32_t walk_at_ = 0;
  int32_t tested_verse_ = 0;  // the verse TestVerse rendered last, its outcome and the
  bool tested_hit_ = false;   // occurrences its test counted
  uint32_t tested_occurrences_ = 0;
  const bool settled_by_match_;
  std::string verse_text_;  // the search text of the verse tested last
};

// ---- Verse walk ----

// The code scan of a formula that can hold without its first term, or of a first term that
// ignores case and accents: every verse of the range in turn, term 1 found by its codes in
// the verse (any of the codes that fold to it). A verse without them is rendered and tested
// only when the formula can hold without term 1. Hits count as the pattern scan counts
// them: once per place where term 1's codes start, and once for a verse found without them.
void VerseWalk(Reader& r, const TermCodes& term1, bool needs_term1, uint32_t start_offset,
               int32_t end_verse, uint32_t end_offset) {
  SearchState& s = r.search();
  SearchQuery& q = s.query;
  Position& pos = r.scripture().pos;
  const VerseData& vd = r.scripture().verses;
  const CodedTextReader& coded = r.scripture().coded;
  std::vector<uint8_t> bytes;
  std::string text;  // the search text of the verse tested
  const bool settled =
      needs_term1 && q.term_count == 1 && q.formula == "/" && TermIsOneWord(q.terms[0]);
  uint32_t next_poll = start_offset + kPollBytes;
  uint32_t at = start_offset;  // where the walk stands, for the progress line and the end
  s.report_pending = false;

  // Where only the verses that hold term 1 count, the places of its first token's codes,
  // found the fast way over the text in memory, let the walk leap to the next such verse.
  std::vector<uint32_t> marks;
  const bool leap = needs_term1 && coded.image_loaded && end_offset <= coded.image.size() &&
                    start_offset <= end_offset;
  if (leap) {
    const uint8_t* text = coded.image.data();
    for (const std::string& code : term1.tokens[0]) {
      const auto* p = reinterpret_cast<const uint8_t*>(code.data());
      for (uint32_t from = start_offset; from < end_offset;) {
        const uint8_t* m = FindPattern(text + from, end_offset - from, p, code.size());
        if (!m) break;
        marks.push_back(static_cast<uint32_t>(m - text));
        from = marks.back() + 1;
      }
    }
    std::sort(marks.begin(), marks.end());
  }
  size_t next_mark = 0;

  while (pos.v <= end_verse && pos.v <= vd.V && !s.stop && s.last_key != kEsc) {
    while (pos.c < vd.C && pos.v >= vd.First(pos.c + 1)) ++pos.c;  // spares the range its search
    uint32_t first = 0, end = 0;
    VerseCodeRange(r, pos.v, first, end, pos.c);
    if (leap) {
      while (next_mark < marks.size() && marks[next_mark] < first) ++next_mark;
      if (next_mark == marks.size()) break;
      if (marks[next_mark] >= end) {
        VerseAtCodeOffset(r, marks[next_mark]);
        if (pos.v > end_verse) break;
        VerseCodeRange(r, pos.v, first, end, pos.c);
      }
    }
    at = first;
    if (first >= next_poll) {
      next_poll = first + kPollBytes;
      if (PollKeys(r)) {
        NormalizePosition(r);
        RefreshReference(r);
        ShowProgress(r, true, first, start_offset, end_offset);
        if (s.last_key == kEsc) break;
      } else {
        DrawPendingReport(r, false);
      }
    }
    const uint8_t* codes = nullptr;
    if (coded.image_loaded && end <= coded.image.size()) {
      codes = coded.image.data() + first;
    } else {
      bytes.resize(end - first);
      bytes.resize(ReadCodes(r, first, bytes.data(), bytes.size()));
      codes = bytes.data();
    }
    const size_t places = CountTermCodes(codes, end - first, term1);
    if (places == 0 && needs_term1) {
      ++pos.v;
      continue;
    }

    const uint32_t occurrences = s.occurrence_count;
    bool hit;
    text.clear();
    if (settled && ShowSearchedReference(r)) {
      // One word alone: its codes put its text, folded or not, in the verse's text.
      q.term_result[0] = hit = true;
      if (q.counted_term == 1) ++s.occurrence_count;  // once a verse, as a match counts
    } else {
      ShowVerse(r, VerseOut::Text(text));
      // The codes say where the words are; the text says whether they are spaced as typed.
      s.fold = q.term_fold[0];
      q.term_result[0] = places > 0 && MatchTerm(r, 1, text);
      hit = (q.term_result[0] || !needs_term1) && MatchFormula(r, 2, text);
    }
    // Each further place of term 1 tests the same text again: it counts what the first did,
    // up to the hit that stops a search that does not collect.
    const size_t times = q.term_result[0] && (!hit || r.list().collect) ? places : 1;
    s.occurrence_count += (s.occurrence_count - occurrences) * static_cast<uint32_t>(times - 1);
    if (!hit) {
      ++pos.v;
      continue;
    }
    bool beeped = false;
    for (size_t k = 0; k < times; ++k) beeped |= ReportHit(r, r.list().collect, r.list().collect);
    if (r.list().collect) AddCurrentReference(r);
    if (r.list().collect) {
      if (!s.report_pending) ShowLastHeldLine(r);  // the report was drawn: the line too
      // A beep, or a line written or asked for, takes a while: the keyboard is asked next.
      const ReferenceList& list = r.list();
      if (beeped || !list.holding || list.file == nullptr) next_poll = end;
      ++pos.v;
      continue;
    }
    DrawPendingReport(r, true);  // the list was cancelled: this hit is shown
    PlayFoundTune(r);
    SelectArea(r.scr, ScreenArea::kMain);
    r.page().WriteLn();
    ShowHitVerse(r);
    AdvanceVerse(r);
    s.stop = true;
  }
  if (!s.stop) {  // the range passed or Esc: the search ends where the walk stands
    VerseAtCodeOffset(r, s.last_key == kEsc ? at : std::max(start_offset, end_offset));
    RefreshReference(r);
  }
}

void EndSearch(Reader& r) {
  SearchState& s = r.search();
  Position& pos = r.scripture().pos;
  if (pos.v > 1) --pos.v;
  NormalizePosition(r);
  RefreshReference(r);
  if (!(s.stop && s.last_key != kEsc)) {
    ShowStatus(r.scr, r.Msg("M68") + (s.passage_count > 0 ? ", " : ""), false);
    WriteCounts(r);
    SelectArea(r.scr, ScreenArea::kMain);
    r.page().WriteLn();
    AdvanceVerse(r);
    ShowVerse(r, HitOut(s));
    PlayEndTune(r);
  }
  ShowCurrentReference(r.scr, r.scripture().current_reference);
}

}  // namespace

void ClearHitMarks(Reader& r) {
  TextPage& p = r.page();
  std::vector<MarkedCell>& marked = r.search().marked;
  // A cell keeps its highlight's attribute only while nothing wrote over it.
  for (const MarkedCell& m : marked) {
    if (m.col < 1 || m.col > p.Cols() || m.row < 1 || m.row > p.Rows()) continue;
    const Cell& c = std::as_const(p).At(m.col, m.row);
    if (c.ch == m.ch && c.attr == m.marked_attr) p.At(m.col, m.row).attr = m.attr;
  }
  marked.clear();
}

void RunSearch(Reader& r, char mode) {
  SearchState& s = r.search();
  Position& pos = r.scripture().pos;
  ClearHitMarks(r);
  if (r.list().collect && !r.list().open) ChooseListFile(r);
  if (s.start_reference.empty() || s.end_reference.empty() || s.query.term_count == 0) return;

  s.mode = mode;
  s.start_ticks = r.pf.Ticks();
  ShowStatus(r.scr, r.Msg("M64"), false);
  std::string here = r.scripture().current_reference;
  if (here.empty()) {
    NormalizePosition(r);
    here = FormatReference(r);
  }

  const ParsedReference end = ParseReference(r, s.end_reference);
  s.end_reference = end.text;
  const int32_t end_verse = end.pos.v;
  uint32_t unused = 0, end_offset = 0;
  VerseCodeRange(r, end_verse, unused, end_offset);

  if (mode == 'L' || mode == 'R') {
    const ParsedReference start = ParseReference(r, s.start_reference, end.pos);
    s.start_reference = start.text;
    pos = start.pos;
    s.occurrence_count = 0;
    s.hit_count = 0;
    s.passage_count = 0;
    s.last_passage_verse = 0;
  } else {
    pos = ParseReference(r, here, end.pos).pos;
    AdvanceVerse(r);
  }

  s.fold = false;
  uint32_t start_offset = CodedTextSize(r);
  if (pos.v <= r.scripture().verses.V) VerseCodeRange(r, pos.v, start_offset, unused);
  s.stop = false;
  s.last_key = 0;
  // The pattern scan looks only where term 1's codes are; any other code scan walks the
  // verses of the range.
  const bool code_scan = mode == 'R' || mode == 'A';
  const bool needs_term1 = FormulaNeedsTerm(s.query, 1);
  const bool walk = code_scan && (!needs_term1 || s.query.term_fold[0]);
  // A walk that renders verse after verse reads each through the image, even in a process
  // that would otherwise read the text once.
  if (walk && !needs_term1) r.scripture().coded.read_once = false;
  LoadCodedTextImage(r);  // a scan reads the text through

  {
    // The lines a collecting search adds reach the list together; a failure that leaves
    // the scan still writes those held.
    ListLinesHeld held(r, r.list().collect);
    if (mode == 'L' || mode == 'C') {
      UnitScan(r, start_offset, end_verse, end_offset);
    } else {
      s.last_listed_reference.clear();
      if (walk) {
        const TermCodes term1 = TermCodesOf(r, s.query.terms[0], s.query.term_fold[0]);
        if (!term1.missing.empty()) ShowStatusTimed(r.scr, r.Msg("M63"), kNoticeMs, true);
        if (!term1.tokens.empty()) {
          s.start_ticks = r.pf.Ticks();
          VerseWalk(r, term1, needs_term1, start_offset, end_verse, end_offset);
        }
      } else {
        const std::string pattern = TermPattern(r, s.query.terms[0]);
        if (!pattern.empty()) {
          s.start_ticks = r.pf.Ticks();
          CodeScan(r, pattern, start_offset, end_offset).Run();
        }
      }
    }
    held.End();
  }
  EndSearch(r);
}

}  // namespace quorin
