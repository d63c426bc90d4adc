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
#include "scripture/position.h"
#include "scripture/scripture_state.h"

namespace quorin {
namespace {

constexpr size_t kMaxRunText = 10;  // stored words and numbers are cut to this
constexpr size_t kMaxReferenceText = 20;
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

Scan ScanInput(const std::string& s, char verse_letter) {
  Scan sc;
  sc.words[0] = std::string(1, verse_letter);
  const size_t n = s.size();
  size_t i = 1;
  auto at = [&](size_t pos) { return s[pos - 1]; };
  auto skip = [&] {
    while (i <= n && !IsUpperLetter(at(i)) && !IsDigit(at(i))) ++i;
  };
  skip();
  for (;;) {
    size_t from = i;
    while (i <= n && IsUpperLetter(at(i))) ++i;
    size_t len = i - from;
    if (len > 0) sc.signature += len == 1 ? 'L' : len == 2 ? 'D' : 'A';
    if (sc.first_word_end == 1) sc.first_word_end = i;
    if (len > 0 && sc.word_count < 2)
      sc.words[sc.word_count++] = s.substr(from - 1, std::min(len, kMaxRunText));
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

}  // namespace

ParsedReference ParseReference(Reader& r, std::string_view text) {
  return ParseReference(r, text, r.scripture().pos);
}

ParsedReference ParseReference(Reader& r, std::string_view text, const Position& here) {
  const VerseData& vd = r.scripture().verses;
  ParsedReference out;
  if (vd.B < 1 || vd.C < 1 || vd.V < 1) return out;
  Position& pos = out.pos;
  pos = here;
  pos.b = std::clamp(pos.b, 1, vd.B);
  pos.c = std::clamp(pos.c, 1, vd.C);
  pos.v = std::clamp(pos.v, 1, vd.V);

  const std::string s = FoldText(text);
  const char verse_letter = static_cast<char>(TranslateKey('V', r.Msg("MVCF"), r.Msg("MVCT")));
  Scan sc = ScanInput(s, verse_letter);

  bool found = false;
  int b = pos.b;
  if (!sc.signature.empty() && sc.signature[0] == 'A') {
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
    if (sc.words[0][0] == verse_letter || sc.first_word_end > sc.last_number_end) {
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

std::string AskReference(Reader& r, const std::string& default_text) {
  // The caller may pass the last entered reference itself, which is emptied below.
  const std::string fallback = default_text.substr(0, kMaxReferenceText);
  ScriptureState& st = r.scripture();
  st.last_entered_reference.clear();
  ShowStatus(r.scr, r.Msg("M8"), false);
  std::string typed;
  st.last_edit_key = EditLine(r.scr, typed, kPromptFieldLength, fallback, "/u/r /a-/m");
  if (!typed.empty() && st.last_edit_key != kEsc) {
    const ParsedReference p = ParseReference(r, typed);
    if (p.valid) {
      st.pos = p.pos;
      st.last_entered_reference = p.text.substr(0, kMaxReferenceText);
    } else {
      ShowStatusTimed(r.scr, r.Msg("M9"), 2000, true);
    }
  }
  ClearStatus(r.scr, 0);
  return st.last_entered_reference;
}

}  // namespace quorin
