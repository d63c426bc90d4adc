// Verse rendering: decodes one verse's codes and lays them out with the spaces and line
// breaks the coded text leaves out, for the screen, a file, the printer, the search
// text or a line count.
//
// The layout has two renderers, kept for speed: Render serves every output and reads
// through the coded text's buffer; RenderTextFromImage makes only the search text, straight
// from the coded text held in memory, with the layout in locals, for the unit scans that
// render every verse of the range. Both take their rules from the helpers under "The
// layout's rules"; RenderRandomTest.TheSearchTextIsTheSameFromMemoryAsFromTheFile holds
// the two together over random texts.
#include "scripture/display.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "context/reader.h"
#include "note_files/notes_files.h"
#include "note_files/notes_state.h"
#include "platform/keys.h"
#include "platform/scramble.h"
#include "screen/areas.h"
#include "scripture/coded_text.h"
#include "scripture/dictionary.h"
#include "scripture/position.h"
#include "scripture/printing.h"
#include "scripture/reference.h"
#include "scripture/scripture_state.h"

namespace quorin {
namespace {

constexpr int kBitSpace = 1, kBitChar = 2, kBitBreak = 4, kBitWord = 8;
constexpr int kReferenceColumns = 12;
// The words of one character that the layout treats apart; "°" marks a supplied note.
constexpr uint8_t kOpenQuote = 174, kCloseQuote = 175, kNoteWord = kNoteMarker1;
// A word goes to the next line unless it and this many columns more fit before the
// window's right edge.
constexpr int kWrapMargin = 5;

// ---- The layout's rules ----

// What a one-byte code (a character) is to the layout, looked up once per byte of the text.
enum class CodeKind : uint8_t { kOther, kBreak, kClosing, kSeparating, kOpening, kLetter, kQuote };

constexpr std::array<CodeKind, kFirstWordByte> MakeCodeKinds() {
  std::array<CodeKind, kFirstWordByte> kinds{};
  auto mark = [&kinds](std::string_view chars, CodeKind k) {
    for (char c : chars) kinds[static_cast<uint8_t>(c)] = k;
  };
  for (int x = 128; x < kFirstWordByte; ++x) kinds[static_cast<size_t>(x)] = CodeKind::kLetter;
  mark("0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", CodeKind::kLetter);
  mark("\"", CodeKind::kQuote);
  mark("#(*<[{", CodeKind::kOpening);
  mark("!:;?^", CodeKind::kSeparating);
  mark(")},.>]", CodeKind::kClosing);
  kinds[13] = CodeKind::kBreak;
  return kinds;
}
constexpr std::array<CodeKind, kFirstWordByte> kCodeKinds = MakeCodeKinds();

// The classes a token leaves for the next (VerseLayout::prev_class): ' ' a line's start,
// '.' after closing or separating punctuation, 'L' a letter, 'M' a word, '(' an opening
// character, 'S' any other. A word or a letter after '.', 'L' or 'M' takes a space.
bool SpacesWhatFollows(char cls) {
  // One test of a bit for the three classes '.', 'L' and 'M' (all below 128).
  constexpr uint64_t kLow = uint64_t{1} << '.';
  constexpr uint64_t kHigh = (uint64_t{1} << ('L' - 64)) | (uint64_t{1} << ('M' - 64));
  const auto c = static_cast<uint8_t>(cls);
  return c < 64 ? (kLow >> c) & 1 : c < 128 && ((kHigh >> (c - 64)) & 1);
}

// A character's space before it and the class it leaves (not for a line break), after a
// token of class prev; spaced() tells SpacesWhatFollows(prev), asked only for a letter.
struct CharRule {
  bool space;
  char cls;
};
template <typename Spaced>
[[gnu::always_inline]] inline CharRule CharRuleOf(CodeKind kind, char prev, Spaced spaced) {
  switch (kind) {
    case CodeKind::kClosing:
      return {false, '.'};
    case CodeKind::kSeparating:
      return {true, '.'};
    case CodeKind::kOpening:
      return {true, '('};
    case CodeKind::kLetter:
      return {spaced(), 'L'};
    case CodeKind::kQuote:
      return {prev == '.', '('};
    case CodeKind::kBreak:
    case CodeKind::kOther:
      break;
  }
  return {false, 'S'};
}

// A word's one character when it has only one, else 0: the words of one character are
// the ones the layout treats apart, and most words are longer.
uint8_t SingleChar(std::string_view word) {
  return word.size() == 1 ? static_cast<uint8_t>(word[0]) : 0;
}
// Whether a word takes a space before it, after a class that spaces what follows: a
// closing quote and the note's "°" cling to what comes before.
bool WordTakesSpace(bool spaced, uint8_t single) {
  return spaced && single != kCloseQuote && single != kNoteWord;
}
// The class a word leaves.
char ClassAfterWord(uint8_t single) {
  if (single == kNoteWord || single == kCloseQuote) return '.';
  return single == kOpenQuote ? '(' : 'M';
}
// Whether a word of `length` at `column` goes to the next line first; `bound` is what it
// carries along: an apostrophe binds the word after it, so "l'" never ends a line before
// "herbe".
bool WordBreaksLine(size_t length, int column, int window_right, size_t bound = 0) {
  return static_cast<int>(length + bound) + column + kWrapMargin > window_right - 1;
}
// In the search text, which has no line ends, a line break is a space, unless the text
// before it already ends where a word may follow without one.
bool BreakTakesSpace(char prev) {
  return prev != '(' && prev != 'S';
}
// The marker characters that outputs other than the screen leave out (as they do the word
// "°"), unless the search asks for the markers.
bool IsHiddenMarker(uint8_t x) {
  return x == '#' || x == '*';
}

using Kind = VerseOut::Kind;
// The outputs laid out in lines of the text window: the file and the search text are not.
bool Wraps(Kind kind) {
  return kind == Kind::kScreen || kind == Kind::kPrinter || kind == Kind::kCount;
}

// ---- The outputs ----

// One piece of output for the screen, a file or the printer: a space, a character, a
// line end or a word.
void Emit(Reader& r, const VerseOut& out, std::string_view text, bool line_end) {
  switch (out.kind) {
    case Kind::kScreen:
      if (line_end)
        r.page().WriteLn();
      else
        r.page().Write(text);
      break;
    case Kind::kFile:
      if (line_end) text = "\r\n";
      if (out.file)
        std::fwrite(text.data(), 1, text.size(), out.file);
      else if (out.text)
        out.text->append(text);
      break;
    case Kind::kPrinter:
      PrintText(r, line_end ? std::string("\r\n") : std::string(text));
      break;
    case Kind::kText:  // the search text goes through Render<true>
    case Kind::kCount:
      break;
  }
}

void WriteReference(Reader& r, const VerseOut& out, const std::string& ref) {
  switch (out.kind) {
    case Kind::kScreen: {
      for (int slot : {kSuppliedNotes, kOwnNotes})
        r.scripture().note_mark(slot) = HasNote(r, slot, r.scripture().pos.v);
      TextPage& p = r.page();
      p.TextBackground(12);
      p.Write(ref);
      for (const auto& [flag, marker] :
           {std::pair{r.scripture().note_mark(kSuppliedNotes), kNoteMarker1},
            std::pair{r.scripture().note_mark(kOwnNotes), kNoteMarker2}})
        if (flag) p.Write(std::string{' ', static_cast<char>(marker)});
      p.TextBackground(0);
      if (ref.size() < kReferenceColumns) p.Write(std::string(kReferenceColumns - ref.size(), ' '));
      ShowCurrentReference(r.scr, ref);
      break;
    }
    case Kind::kFile:
      Emit(r, out, ref + "  ", false);
      break;
    case Kind::kPrinter:
      r.scripture().print_stop_key = 0;
      PrintText(r, ref + "  ");
      break;
    case Kind::kText:
      out.text->append(ref);
      out.text->append("  ");
      if (r.scripture().pos.c != r.scripture().last_chapter_shown_in_buffer) {
        r.scripture().last_chapter_shown_in_buffer = r.scripture().pos.c;
        ShowCurrentReference(r.scr, ref);
      }
      break;
    case Kind::kCount:
      break;
  }
}

// The current verse's reference as it heads the verse, normalised first: at most 20
// characters, without a verse number for a chapter's heading (verse 0). It becomes the
// current reference.
const std::string& HeadingReference(Reader& r) {
  ScriptureState& s = r.scripture();
  NormalizePosition(r);
  std::string& ref = s.current_reference;
  FormatReference(r, ref);
  if (ref.size() > 20) ref.resize(20);
  if (s.pos.verse_number == 0) ref.resize(std::min(ref.size(), ref.find(':')));
  return ref;
}

// The rendering of one verse. For the search text the layout is a copy in the verse's
// loop and the text is gathered on the stack: written straight to the reader, every byte
// of text could alias them and force them back to memory. Sync hands both over.
template <bool kText>
struct Render {
  Reader& r;
  const VerseOut& out;
  VerseLayout& lay;  // r.scripture().layout, or for the search text the loop's copy
  const bool show_markers;
  // The search text gathered so far, [begin, out); when the area fills up to limit, it
  // is handed over and gathering starts again, so a verse of any length is kept whole.
  char* const begin;
  char* at;
  char* const limit;

  void Flush() {
    out.text->append(begin, static_cast<size_t>(at - begin));
    at = begin;
  }
  // Before anything that may leave the verse by an exception, and at its end.
  void Sync() {
    if (!kText) return;
    Flush();
    r.scripture().layout = lay;
  }
  uint8_t Next(bool& more) {
    CodedTextReader& t = r.scripture().coded;
    // A read may ask for the disk and end the program.
    if (kText && !CodeByteBuffered(t)) Sync();
    return ScrambleByte(NextCodeByteFast(r, t, more));
  }
  void Put(char c) {
    if (at == limit) Flush();
    *at++ = c;
  }
  void Put(std::string_view text) {
    if (text.size() > static_cast<size_t>(limit - at)) {
      Flush();
      if (text.size() > static_cast<size_t>(limit - at)) {
        out.text->append(text.data(), text.size());
        return;
      }
    }
    std::memcpy(at, text.data(), text.size());
    at += text.size();
  }
  // A word from the dictionary's word text: a copy of fixed length (the gathering area
  // has room for one past limit), of which the word's length counts.
  void PutWord(const char* text, size_t length) {
    if (length > static_cast<size_t>(limit - at)) Flush();
    std::memcpy(at, text, kWordCopyBytes);
    at += length;
  }
  // The coded byte `ahead` bytes past the next one, unmasked, from the buffer or the text's
  // image; -1 where neither holds it yet.
  int Peek(uint32_t ahead) const {
    const CodedTextReader& t = r.scripture().coded;
    const uint32_t buffered = t.delivered > t.buffer_pos ? t.delivered - t.buffer_pos : 0;
    if (ahead < buffered) return ScrambleByte(t.buffer[t.buffer_pos + ahead]);
    const uint64_t offset = uint64_t{t.file_offset} + (ahead - buffered);
    if (t.image_loaded && offset < t.image.size()) return ScrambleByte(t.image[offset]);
    return -1;
  }
  // The length of an apostrophe and the word it binds when the codes go on with them, else
  // 0: the builder codes "l'herbe" as the letter, the apostrophe and the word, and "qu'il"
  // as two words around it.
  size_t BoundByApostrophe() const {
    if (Peek(0) != '\'') return 0;
    const int x = Peek(1);
    if (x < 0) return 0;
    if (x < kFirstWordByte) return kCodeKinds[x] == CodeKind::kLetter ? 2 : 0;
    const int len = WordCodeLength(static_cast<uint8_t>(x));
    const int b1 = len >= 2 ? Peek(2) : 0, b2 = len >= 3 ? Peek(3) : 0;
    if (b1 < 0 || b2 < 0) return 0;
    const uint32_t n = WordNumberOfCode(static_cast<uint8_t>(x), static_cast<uint8_t>(b1),
                                        static_cast<uint8_t>(b2));
    size_t length = 0;
    if (n > 0xFFFF || !DictionaryWordText(r.scripture().dictionary, n, length)) return 0;
    return 1 + length;
  }
  // The right edge the wrapping outputs break at: the printer's paper keeps its 80 columns
  // on a wider screen.
  int WrapRight() const {
    return out.kind == Kind::kPrinter ? std::min(r.page().WindowRight(), kDefaultCols)
                                      : r.page().WindowRight();
  }
  void Token(uint8_t x);
};

// One token whose unmasked first byte is x; kText fixes the output to the search text so
// that the search's pass over every verse runs without the other outputs' tests.
template <bool kText>
[[gnu::always_inline]] inline void Render<kText>::Token(uint8_t x) {
  int bits = 0;
  char cls = lay.prev_class;
  const char* text = nullptr;  // the word's, in the dictionary's word text
  uint8_t single = 0;          // SingleChar of the word
  if (x >= kFirstWordByte) {
    bool more = true;
    uint8_t b1 = 0, b2 = 0;
    const int len = WordCodeLength(x);
    if (len >= 2) {
      b1 = Next(more);
      ++lay.p;
    }
    if (len >= 3 && more) {
      b2 = Next(more);
      ++lay.p;
    }
    if (!more) {
      // The file ended inside the code: no word to show, and nothing further to read.
      lay.cut_short = true;
      return;
    }
    const uint32_t n = WordNumberOfCode(x, b1, b2);
    if (n > 0xFFFF) {
      lay.word = "?";
    } else if (size_t length = 0;
               (text = DictionaryWordText(r.scripture().dictionary, n, length))) {
      lay.word = std::string_view(text, length);
    } else {
      // A word read from QUORIN.TMP may fail and end the program. It lands in the
      // dictionary's shared result, which the next lookup overwrites: the word is kept.
      Sync();
      lay.word = r.scripture().word_storage = DictionaryWord(r, static_cast<uint16_t>(n));
    }
    single = SingleChar(lay.word);
    if (!kText && Wraps(out.kind) &&
        WordBreaksLine(lay.word.size(), lay.column, WrapRight(), BoundByApostrophe()))
      bits = kBitBreak;
    else if (WordTakesSpace(SpacesWhatFollows(lay.prev_class), single))
      bits = kBitSpace;
    bits += kBitWord;
  } else if (const CodeKind kind = kCodeKinds[x]; kind == CodeKind::kBreak) {
    bits = kBitBreak;
  } else {
    const char prev = lay.prev_class;
    const CharRule rule = CharRuleOf(kind, prev, [prev] { return SpacesWhatFollows(prev); });
    bits = kBitChar + (rule.space ? kBitSpace : 0);
    cls = rule.cls;
    // A one-letter word elided before an apostrophe ("l'", "d'") goes to the next line
    // with the word it binds; the break then comes before the letter.
    // A letter that binds nothing stays where it falls, as every character does.
    if (!kText && kind == CodeKind::kLetter && lay.column > 1 && Wraps(out.kind)) {
      if (const size_t bound = BoundByApostrophe();
          bound > 0 && WordBreaksLine(1, lay.column, WrapRight(), bound)) {
        bits = kBitBreak + kBitChar;
        cls = 'L';
      }
    }
  }
  lay.prev_class = cls;

  // Outputs other than the screen leave out the markers and the word "°", unless the
  // search asks for them.
  if ((kText || out.kind != Kind::kScreen) && !show_markers) {
    if (IsHiddenMarker(x))
      bits &= ~kBitChar;
    else if (single == kNoteWord)
      bits &= ~kBitWord;
  }

  if (kText) {
    if (bits & kBitSpace) Put(' ');
    if (bits & kBitChar) Put(static_cast<char>(x));
    if ((bits & kBitBreak) && BreakTakesSpace(lay.prev_class)) Put(' ');
    if (bits & kBitWord) {
      if (text)
        PutWord(text, lay.word.size());
      else
        Put(lay.word);
    }
  } else {
    const bool break_first = (bits & kBitBreak) && (bits & kBitChar);
    if (bits & kBitSpace) Emit(r, out, " ", false);
    if (break_first) Emit(r, out, {}, true);
    if (bits & kBitChar) {
      const char c = static_cast<char>(x);
      Emit(r, out, std::string_view(&c, 1), false);
    }
    if ((bits & kBitBreak) && !break_first) Emit(r, out, {}, true);
    if (bits & kBitWord) Emit(r, out, lay.word, false);
  }

  if (bits & kBitSpace) ++lay.column;
  if (bits & kBitChar) ++lay.column;
  if (bits & kBitBreak) {
    ++lay.line_count;
    lay.column = 1;
    lay.prev_class = ' ';
    // A character that went to the next line is on it.
    if (bits & kBitChar) {
      lay.column = 2;
      lay.prev_class = cls;
    }
  }
  if (bits & kBitWord) {
    lay.column += static_cast<int>(lay.word.size());
    lay.prev_class = ClassAfterWord(single);
  }
}

// The gathering area of the search text: its room and one word's copy past it.
constexpr size_t kTextAreaBytes = 8192;
using TextArea = std::array<char, kTextAreaBytes + kWordCopyBytes>;

template <bool kText>
Render<kText> MakeRender(Reader& r, const VerseOut& out, VerseLayout& lay, TextArea* area) {
  PrepareWordText(r);
  char* begin = area ? area->data() : nullptr;
  char* limit = area ? begin + kTextAreaBytes : nullptr;
  return Render<kText>{r, out, lay, r.scripture().show_markers, begin, begin, limit};
}

// Every token of the verse's codes in [start, end), the layout starting afresh.
template <bool kText>
void RenderCodes(Reader& r, uint32_t start, uint32_t end, const VerseOut& out) {
  VerseLayout copy{};
  VerseLayout& lay = kText ? copy : r.scripture().layout;
  lay = VerseLayout{};
  lay.p = start;
  TextArea area;
  Render<kText> render = MakeRender<kText>(r, out, lay, kText ? &area : nullptr);
  while (lay.p < end && !lay.cut_short) {
    bool more = true;
    const uint8_t x = render.Next(more);
    if (!more) break;
    ++lay.p;
    render.Token(x);
  }
  render.Sync();
}

// The search text of the codes [start, end) straight from the coded text held in memory:
// the same bytes and the same layout as Render<true>, without the read buffer's checks per
// byte and with the layout in locals. A unit scan renders every verse through this.
void RenderTextFromImage(Reader& r, uint32_t start, uint32_t end, std::string& into) {
  ScriptureState& s = r.scripture();
  const uint8_t* const image = s.coded.image.data();
  const uint32_t size = static_cast<uint32_t>(s.coded.image.size());
  Dictionary& d = s.dictionary;
  const bool show_markers = s.show_markers;
  PrepareWordText(r);
  // Read once: every byte gathered could otherwise alias the spans and force them again.
  const std::span<const uint32_t> spans = d.word_spans;

  TextArea area;
  char* const begin = area.data();
  char* const limit = begin + kTextAreaBytes;
  char* out = begin;
  auto flush = [&] {
    into.append(begin, static_cast<size_t>(out - begin));
    out = begin;
  };

  VerseLayout lay{};
  uint32_t p = start;
  char prev = lay.prev_class;
  // Whether prev is a class after which a word or a letter takes a space: kept with prev
  // rather than worked out at every token.
  bool word_like = SpacesWhatFollows(prev);
  auto set_prev = [&prev, &word_like](char cls) {
    prev = cls;
    word_like = cls == '.' || cls == 'L' || cls == 'M';
  };
  int column = lay.column, lines = 0;
  bool cut_short = false;
  std::string_view word;
  // Each code byte gives at most a space and a shown word: a verse that fits the area as
  // it stands is gathered without a test of the room left at every token.
  const uint32_t last = std::min(end, size);
  const bool fits = p >= last || static_cast<uint64_t>(last - p) * (kShownWordLength + 1) + 3 <=
                                     static_cast<uint64_t>(limit - out);
  auto gather = [&](auto checked) {
    constexpr bool kChecked = decltype(checked)::value;
    while (p < end && p < size) {
      const uint8_t x = ScrambleByte(image[p++]);
      // Room for the most one token writes but a word: two spaces and a character.
      if (kChecked && limit - out < 3) flush();
      if (x >= kFirstWordByte) {
        const int len = WordCodeLength(x);
        uint8_t b1 = 0, b2 = 0;
        bool more = true;
        if (len >= 2) {
          more = p < size;
          if (more) b1 = ScrambleByte(image[p]);
          ++p;
        }
        if (len >= 3 && more) {
          more = p < size;
          if (more) b2 = ScrambleByte(image[p]);
          ++p;
        }
        if (!more) {
          cut_short = true;  // the file ended inside the code
          break;
        }
        const uint32_t n = WordNumberOfCode(x, b1, b2);
        const char* text = nullptr;
        if (n > 0xFFFF) {
          word = "?";
        } else if (size_t length = 0; (text = DictionaryWordText(d, spans, n, length))) {
          word = std::string_view(text, length);
        } else {
          // Read from QUORIN.TMP, which may end the program: what is gathered is handed over.
          flush();
          lay.p = p;
          s.layout = lay;
          word = s.word_storage = DictionaryWord(r, static_cast<uint16_t>(n));
        }
        const uint8_t single = SingleChar(word);
        if (WordTakesSpace(word_like, single)) {
          *out++ = ' ';
          ++column;
        }
        if (show_markers || single != kNoteWord) {
          // Unchecked, the bound above holds for a word no longer than a shown word.
          if (text &&
              word.size() <= (kChecked ? static_cast<size_t>(limit - out) : kShownWordLength)) {
            std::memcpy(out, text, kWordCopyBytes);
            out += word.size();
          } else {
            flush();
            if (word.size() <= static_cast<size_t>(limit - out)) {
              std::memcpy(out, word.data(), word.size());
              out += word.size();
            } else {
              into.append(word.data(), word.size());
            }
          }
          column += static_cast<int>(word.size());
          // Most words are longer than one character: their class is known at once.
          if (single == 0) {
            prev = 'M';
            word_like = true;
          } else {
            set_prev(ClassAfterWord(single));
          }
        }  // a hidden "°" leaves no trace in the layout
        continue;
      }
      const CodeKind kind = kCodeKinds[x];
      if (kind == CodeKind::kBreak) {
        if (BreakTakesSpace(prev)) *out++ = ' ';
        ++lines;
        column = 1;
        set_prev(' ');
        continue;
      }
      const CharRule rule = CharRuleOf(kind, prev, [word_like] { return word_like; });
      set_prev(rule.cls);
      if (rule.space) {
        *out++ = ' ';
        ++column;
      }
      if (show_markers || !IsHiddenMarker(x)) {
        *out++ = static_cast<char>(x);
        ++column;
      }
    }
  };
  if (fits)
    gather(std::false_type{});
  else
    gather(std::true_type{});
  flush();
  lay.p = p;
  lay.prev_class = prev;
  lay.column = column;
  lay.line_count = lines;
  lay.cut_short = cut_short;
  lay.word = word;
  s.layout = lay;
  // The reader goes on after the last byte taken, as the buffered reads would.
  s.coded.file_offset = std::min(p, size);
  ResetCodedTextBuffer(r);
}

}  // namespace

bool ShowSearchedReference(Reader& r) {
  ScriptureState& s = r.scripture();
  if (s.verses.V < 1 || !s.verses.verse_table) return false;
  const std::string& ref = HeadingReference(r);
  if (s.pos.c != s.last_chapter_shown_in_buffer) {
    s.last_chapter_shown_in_buffer = s.pos.c;
    ShowCurrentReference(r.scr, ref);
  }
  return true;
}

int ShowVerse(Reader& r, VerseOut out) {
  ScriptureState& s = r.scripture();
  if (s.verses.V < 1 || !s.verses.verse_table) return 0;
  if (out.kind != Kind::kCount) WriteReference(r, out, HeadingReference(r));

  uint32_t start = 0, end = 0;
  VerseCodeRange(r, s.pos.v, start, end, s.pos.c);
  SeekCodedText(r, start);
  if (out.kind == Kind::kText && s.coded.image_loaded && s.coded.file)
    RenderTextFromImage(r, start, end, *out.text);
  else if (out.kind == Kind::kText)
    RenderCodes<true>(r, start, end, out);
  else
    RenderCodes<false>(r, start, end, out);
  const int lines = s.layout.line_count;

  if (out.kind == Kind::kScreen && out.with_note) ShowNoteByItself(r);
  return lines;
}

void ShowNoteByItself(Reader& r) {
  const ScriptureState& s = r.scripture();
  const uint8_t sel = r.notes().auto_show;
  if ((sel == kNoteMarker1 || sel == kNoteMarker2) && s.note_mark(SlotOfMarker(sel)))
    if (r.show_verse_note) r.show_verse_note(r, sel, false);
}

std::string VerseFileText(Reader& r) {
  std::string text;
  ShowVerse(r, VerseOut::File(text));
  return text;
}

}  // namespace quorin
