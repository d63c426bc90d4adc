// Reference parser and prompt: free-form references ("gen 12 7", "1RO3:4", "V 5") read
// into the current position, and the status-line prompt through which they are typed.
#include "scripture/reference_parser.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "context/reader.h"
#include "platform/keys.h"
#include "screen/areas.h"
#include "screen/folding.h"
#include "screen/hotkeys.h"
#include "screen/line_editor.h"
#include "scripture/book_names.h"
#include "scripture/position.h"
#include "scripture/scripture_state.h"

namespace quorin {
namespace {

constexpr size_t kMaxRunText = 10;  // stored words and numbers are cut to this
constexpr size_t kMaxReferenceText = 20;
constexpr size_t kFoldedLength = 23;  // a reference must begin within them
// The prompt takes as much as the parser reads (it folds and keeps 23 characters), so
// that a book named in full, "1 Corinthiens 13", fits before the field ends by itself.
constexpr int kPromptFieldLength = 23;

bool IsUpperLetter(char c) {
  return c >= 'A' && c <= 'Z';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string RightAligned3(int n) {
  std::string t = std::to_string(n);
  return t.size() < 3 ? std::string(3 - t.size(), ' ') + t : t;
}

// The free input taken apart into class letters, words and numbers. Positions are
// 1-based, as the rules that compare them are stated that way.
struct Scan {
  std::string signature;
  std::string words[2];
  int word_count = 0;
  std::string numbers[3];
  int number_count = 0;
  size_t first_word_end = 1;
  size_t last_number_end = 1;
};

// A book name that the table knows ends at name_end (0-based, 0 for none): the scan goes
// on after it as after a book's three letters, with a first word that is no verse letter.
Scan ScanInput(const std::string& s, char verse_letter, size_t name_end) {
  Scan sc;
  sc.words[0] = std::string(1, verse_letter);
  const size_t n = s.size();
  size_t i = 1;
  auto at = [&](size_t pos) { return s[pos - 1]; };
  auto skip = [&] {
    while (i <= n && !IsUpperLetter(at(i)) && !IsDigit(at(i))) ++i;
  };
  if (name_end > 0) {
    sc.signature = "A";
    sc.words[0] = std::string(1, '\0');
    sc.word_count = 1;
    i = sc.first_word_end = name_end + 1;
  } else {
    skip();
  }
  for (bool named = name_end > 0;; named = false) {
    size_t from = i;
    size_t len = 0;
    if (!named) {
      while (i <= n && IsUpperLetter(at(i))) ++i;
      len = i - from;
      if (len > 0) sc.signature += len == 1 ? 'L' : len == 2 ? 'D' : 'A';
      if (sc.first_word_end == 1) sc.first_word_end = i;
      if (len > 0 && sc.word_count < 2)
        sc.words[sc.word_count++] = s.substr(from - 1, std::min(len, kMaxRunText));
    }
    skip();

    from = i;
    while (i <= n && IsDigit(at(i))) ++i;
    len = i - from;
    char cls = len == 0 ? 0 : len == 1 ? '1' : len <= 3 ? 'N' : 'G';
    if (cls) sc.signature += cls;
    if (cls && sc.number_count < 3 && cls != 'G' &&
        !(sc.number_count >= 2 && sc.signature[0] == 'A')) {
      sc.numbers[sc.number_count++] = s.substr(from - 1, std::min(len, kMaxRunText));
      sc.last_number_end = i;
    }
    skip();

    if (sc.number_count > 2 || i > n || cls == 'G') break;
  }
  return sc;
}

bool IsAlphanumeric(char c) {
  return IsUpperLetter(c) || IsDigit(c);
}

struct NameMatch {
  int book = 0;
  size_t end = 0;  // 0-based, just after the name
};

// The longest run of words at the start of the folded input, a lone digit before them
// allowed ("1 Co", "1Jn", "Cantique des cantiques"), that the book names know.
NameMatch MatchBookName(const BookNames& names, const std::string& s) {
  constexpr int kMaxNameWords = 4;
  const size_t n = s.size();
  size_t i = 0;
  auto skip = [&](size_t j) {
    while (j < n && !IsAlphanumeric(s[j])) ++j;
    return j;
  };
  i = skip(i);
  std::string key;
  if (i < n && IsDigit(s[i]) && (i + 1 == n || !IsDigit(s[i + 1]))) key = s[i], i = skip(i + 1);
  NameMatch best;
  for (int words = 0; words < kMaxNameWords && i < n && IsUpperLetter(s[i]); ++words) {
    while (i < n && IsUpperLetter(s[i])) key += s[i++];
    if (const int b = names.Find(key)) best = {b, i};
    i = skip(i);
  }
  return best;
}

// Where the typed book word lies: a lone digit and the word after it, or the first word.
std::string_view BookWord(std::string_view text, const std::string& s) {
  size_t from = 0;
  while (from < s.size() && !IsAlphanumeric(s[from])) ++from;
  size_t i = from;
  if (i < s.size() && IsDigit(s[i])) ++i;
  while (i < s.size() && !IsAlphanumeric(s[i])) ++i;
  while (i < s.size() && IsUpperLetter(s[i])) ++i;
  return text.substr(from, i - from);
}

// The first book whose folded abbreviation equals the key, or 0.
int FindBook(const VerseData& vd, const std::string& key) {
  for (int b = 1; b <= vd.B; ++b)
    if (FoldText(vd.Abbr(b)) == key) return b;
  return 0;
}

int ChapterNumberOf(const VerseData& vd, const Position& p) {
  return p.c - vd.Fc(p.b) + 1;
}
int VerseNumberOf(const VerseData& vd, const Position& p) {
  return p.v - vd.First(p.c) + (vd.Zero(p.c) ? 0 : 1);
}

// A reference as from the position here. With lone_chapter, a number with no word at all
// is a chapter of here's book (the 15 of "Gn 2 5; 15"), not a verse of its chapter.
// The number right-aligned in three columns ("  7", " 50", "119"), or -1.
int RightAlignedNumber(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  if (i == field.size()) return -1;
  int n = 0;
  for (; i < field.size(); ++i) {
    if (!IsDigit(field[i])) return -1;
    n = n * 10 + (field[i] - '0');
  }
  return n;
}

// A text exactly in the reader's own layout ("GEN 50:  1") that names a verse of the text,
// read by that layout: the references the reader writes and reads back itself (a search's
// range, a list's lines) then need no book names, which take more time to resolve than a
// quick shell command takes for the rest. False for any other text, which the parser reads.
bool ReadOwnLayout(const VerseData& vd, std::string_view text, ParsedReference& out) {
  const size_t n = text.size();
  if (n < 8 || n > 10 || text[n - 4] != ':') return false;
  const std::string_view abbr = text.substr(0, n - 7);
  int b = 1;
  while (b <= vd.B && vd.Abbr(b) != abbr) ++b;
  if (b > vd.B) return false;
  const int chapter = RightAlignedNumber(text.substr(n - 7, 3));
  const int verse = RightAlignedNumber(text.substr(n - 3));
  const int chapters_in_book = (b < vd.B ? vd.Fc(b + 1) : vd.C + 1) - vd.Fc(b);
  if (chapter < 1 || chapter > chapters_in_book) return false;
  const int c = vd.Fc(b) + chapter - 1;
  const bool zero = vd.Zero(c);
  const int last_verse = (c < vd.C ? vd.First(c + 1) : vd.V + 1) - vd.First(c) - (zero ? 1 : 0);
  if (verse < (zero ? 0 : 1) || verse > last_verse) return false;
  Position& pos = out.pos;
  pos.b = b;
  pos.c = c;
  pos.v = vd.First(c) + verse - 1 + (zero ? 1 : 0);
  if (pos.v < 1 || pos.v > vd.V) return false;
  pos.book_abbr.assign(abbr);
  pos.chapter_number = static_cast<uint16_t>(chapter);
  pos.verse_number = static_cast<uint16_t>(verse);
  out.valid = out.names_verse = true;
  out.end = n;
  out.text.assign(text);
  return true;
}

ParsedReference ParseOne(Reader& r, std::string_view text, const Position& here,
                         bool lone_chapter) {
  const VerseData& vd = r.scripture().verses;
  ParsedReference out;
  if (vd.B < 1 || vd.C < 1 || vd.V < 1) return out;
  if (ReadOwnLayout(vd, text, out)) return out;
  Position& pos = out.pos;
  pos = here;
  pos.b = std::clamp(pos.b, 1, vd.B);
  pos.c = std::clamp(pos.c, 1, vd.C);
  pos.v = std::clamp(pos.v, 1, vd.V);

  // Folded whole, for a book named in full; then cut as a reference is read, a book name
  // counting as its three letters.
  std::string s(text);
  for (char& ch : s) ch = static_cast<char>(FoldChar(static_cast<uint8_t>(ch)));
  const NameMatch named = MatchBookName(BookNamesOf(r), s);
  s.resize(std::min(s.size(), kFoldedLength + std::max<size_t>(named.end, 3) - 3));
  const char verse_letter = static_cast<char>(TranslateKey('V', r.Msg("MVCF"), r.Msg("MVCT")));
  Scan sc = ScanInput(s, verse_letter, named.end);

  bool found = named.book != 0;
  int b = found ? named.book : pos.b;
  if (!found && !sc.signature.empty() && sc.signature[0] == 'A') {
    if (int k = FindBook(vd, sc.words[0].substr(0, 3))) b = k, found = true;
  }
  if (!found && sc.signature.size() >= 2 && sc.signature[0] == '1' &&
      (sc.signature[1] == 'A' || sc.signature[1] == 'D')) {
    if (int k = FindBook(vd, sc.numbers[0] + sc.words[0].substr(0, 2))) {
      b = k, found = true;
      sc.numbers[0] = sc.numbers[1];
      sc.numbers[1] = sc.numbers[2];
      --sc.number_count;
    }
  }

  // A leading word that names no book is said, though the reference may still be valid.
  const std::string& sig = sc.signature;
  if (!found && !sig.empty() &&
      (sig[0] == 'A' || sig[0] == 'D' ||
       (sig.size() >= 2 && sig[0] == '1' && (sig[1] == 'A' || sig[1] == 'D') &&
        sc.numbers[0][0] >= '1' && sc.numbers[0][0] <= '3')))
    out.unknown_book = BookWord(text, s);

  int chapter, verse;
  size_t after;  // 1-based, as the scan counts
  if (found) {
    chapter = verse = 1;
    if (sc.word_count == 2) sc.words[0][0] = sc.words[1][0];
    after = std::max(sc.first_word_end, sc.last_number_end);
  } else {
    chapter = ChapterNumberOf(vd, pos);
    verse = VerseNumberOf(vd, pos);
    after = sc.last_number_end;
  }
  out.end = after - 1;

  const int chapters_in_book = std::max(1, (b < vd.B ? vd.Fc(b + 1) : vd.C + 1) - vd.Fc(b));
  auto chapter_of = [&](int number) {
    return std::clamp(vd.Fc(b) + std::clamp(number, 1, chapters_in_book) - 1, 1, vd.C);
  };
  if (sc.number_count == 1) {
    int n = std::stoi(sc.numbers[0]);
    const bool lone = sc.word_count == 0;
    if ((sc.words[0][0] == verse_letter && !(lone && lone_chapter)) ||
        sc.first_word_end > sc.last_number_end) {
      verse = n;
      out.names_verse = true;
    } else {
      chapter = n;
      // Judged on the chapter the number lands on once brought within the book, so that a
      // too-large chapter number still finds the last chapter's verse 0.
      verse = vd.Zero(chapter_of(chapter)) ? 0 : 1;
    }
  } else if (sc.number_count >= 2) {
    chapter = std::stoi(sc.numbers[0]);
    verse = std::stoi(sc.numbers[1]);
    out.names_verse = true;
  }
  out.valid = found || sc.number_count >= 1;
  out.names_book = found && sc.number_count == 0;

  // A chapter or verse typed as 0 (or below the first) is brought up to the first.
  chapter = std::clamp(chapter, 1, chapters_in_book);
  const int c = chapter_of(chapter);
  const bool zero = vd.Zero(c);
  const int last_verse = (c < vd.C ? vd.First(c + 1) : vd.V + 1) - vd.First(c) - (zero ? 1 : 0);
  verse = std::clamp(verse, zero ? 0 : 1, std::max(last_verse, zero ? 0 : 1));
  pos.b = b;
  pos.c = c;
  pos.v = std::clamp(vd.First(c) + verse - 1 + (zero ? 1 : 0), 1, vd.V);
  NormalizePosition(vd, pos);

  pos.book_abbr = vd.Abbr(b);
  pos.chapter_number = static_cast<uint16_t>(chapter);
  pos.verse_number = static_cast<uint16_t>(verse);
  out.text = pos.book_abbr + RightAligned3(chapter) + ":" + RightAligned3(verse);
  return out;
}

bool Blank(std::string_view text) {
  for (char ch : text)
    if (IsAlphanumeric(static_cast<char>(FoldChar(static_cast<uint8_t>(ch))))) return false;
  return true;
}

// Where a range's end begins: the first "-" after a digit, or npos.
size_t RangeDash(std::string_view element) {
  bool digit = false;
  for (size_t i = 0; i < element.size(); ++i) {
    if (IsDigit(element[i])) digit = true;
    if (element[i] == '-' && digit) return i;
  }
  return std::string_view::npos;
}

}  // namespace

ParsedReference ParseReference(Reader& r, std::string_view text) {
  return ParseReference(r, text, r.scripture().pos);
}

ParsedReference ParseReference(Reader& r, std::string_view text, const Position& here) {
  return ParseOne(r, text, here, false);
}

int32_t LastVerseNamed(const VerseData& d, const ParsedReference& p) {
  if (!p.valid || p.names_verse) return p.pos.v;
  if (p.names_book) return p.pos.b < d.B ? d.First(d.Fc(p.pos.b + 1)) - 1 : d.V;
  return p.pos.c < d.C ? d.First(p.pos.c + 1) - 1 : d.V;
}

ParsedReferences ParseReferences(Reader& r, std::string_view text) {
  const VerseData& d = r.scripture().verses;
  ParsedReferences out;
  Position here = r.scripture().pos;
  auto note_unknown = [&](const ParsedReference& p) {
    if (out.unknown_book.empty()) out.unknown_book = p.unknown_book;
  };
  for (size_t at = 0;;) {
    const size_t semicolon = text.find(';', at);
    const std::string_view element = text.substr(at, semicolon - at);
    const size_t dash = RangeDash(element);
    const std::string_view start = element.substr(0, dash);
    ReferenceSpan span;
    span.from = ParseOne(r, start, here, !out.spans.empty());
    note_unknown(span.from);
    if (!span.from.valid) break;
    span.last = LastVerseNamed(d, span.from);
    size_t taken = span.from.end;
    if (dash != std::string_view::npos && Blank(start.substr(span.from.end))) {
      // The end reads on from the start: a lone number is a verse after a verse, a
      // chapter after a chapter or a book.
      const ParsedReference to =
          ParseOne(r, element.substr(dash + 1), span.from.pos, !span.from.names_verse);
      note_unknown(to);
      if (to.valid) {
        span.range = true;
        span.last = std::max(span.from.pos.v, LastVerseNamed(d, to));
        taken = dash + 1 + to.end;
      }
    }
    here = span.from.pos;
    out.spans.push_back(std::move(span));
    out.end = at + taken;
    if (semicolon == std::string_view::npos || !Blank(element.substr(taken))) break;
    at = semicolon + 1;
  }
  out.complete = !out.spans.empty() && Blank(text.substr(out.end));
  return out;
}

AskedReferences AskReferences(Reader& r, const std::string& default_text) {
  // The caller may pass the last entered reference itself, which is emptied below.
  const std::string fallback = default_text.substr(0, kMaxReferenceText);
  ScriptureState& st = r.scripture();
  st.last_entered_reference.clear();
  ShowStatus(r.scr, r.Msg("M8"), false);
  std::string typed;
  st.last_edit_key = EditLine(r.scr, typed, kPromptFieldLength, fallback, "/u/r /a-/m");
  AskedReferences out;
  if (!typed.empty() && st.last_edit_key != kEsc) {
    out.parsed = ParseReferences(r, typed);
    if (!out.parsed.spans.empty()) {
      const ParsedReference& first = out.parsed.spans.front().from;
      st.pos = first.pos;
      st.last_entered_reference = first.text.substr(0, kMaxReferenceText);
      // The reference stands, in the current book; the word that was meant as a book is
      // said, so that the user knows why.
      if (!out.parsed.unknown_book.empty())
        ShowStatusTimed(r.scr, r.Msg("M9L") + out.parsed.unknown_book, kNoticeMs, true);
    } else {
      ShowStatusTimed(r.scr, r.Msg("M9"), kNoticeMs, true);
    }
  }
  ClearStatus(r.scr, 0);
  out.reference = st.last_entered_reference;
  return out;
}

std::string AskReference(Reader& r, const std::string& default_text) {
  return AskReferences(r, default_text).reference;
}

}  // namespace quorin
