// Verse rendering: decodes one verse's codes and lays them out with the spaces and line
// breaks the coded text leaves out, for the screen, a file, the printer, the search
// buffer or a line count.
#include "scripture/display.h"

#include <cstdio>
#include <string_view>

#include "core/reader.h"
#include "notes/notes_files.h"
#include "notes/notes_menu.h"
#include "platform/scramble.h"
#include "screen/areas.h"
#include "scripture/position.h"
#include "scripture/printing.h"
#include "scripture/reference.h"
#include "search/coded_text.h"
#include "search/dictionary.h"

namespace quorin {
namespace {

constexpr int kBitSpace = 1, kBitChar = 2, kBitBreak = 4, kBitWord = 8;
constexpr int kReferenceColumns = 12;
constexpr uint8_t kOpenQuote = 174, kCloseQuote = 175, kDegree = 248;

bool IsClosing(uint8_t x) {
  return std::string_view(")},.>]").find(char(x)) != std::string_view::npos;
}
bool IsSeparating(uint8_t x) {
  return std::string_view("!:;?^").find(char(x)) != std::string_view::npos;
}
bool IsOpening(uint8_t x) {
  return std::string_view("#(*<[{").find(char(x)) != std::string_view::npos;
}
bool IsLetter(uint8_t x) {
  return (x >= '0' && x <= '9') || x == '@' || (x >= 'A' && x <= 'Z') || (x >= 'a' && x <= 'z') ||
         (x >= 128 && x <= 151);
}
bool IsMarker(uint8_t x) {
  return x == '#' || x == '*';
}
bool Wraps(char mode) {
  return mode == 'E' || mode == 'I' || mode == 'N';
}
bool AfterWordLike(char cls) {
  return cls == '.' || cls == 'L' || cls == 'M';
}
bool IsOneChar(const std::string& w, uint8_t c) {
  return w.size() == 1 && static_cast<uint8_t>(w[0]) == c;
}

void AppendToBuffer(Reader& r, std::string_view text) {
  std::string& buf = r.scripture.verse_text_buffer;
  if (buf.size() >= kVerseTextBufferSize) return;
  buf.append(text.substr(0, kVerseTextBufferSize - buf.size()));
}

// One piece of output: a space, a character, a line end or a word.
void Emit(Reader& r, char mode, std::string_view text, bool line_end) {
  switch (mode) {
    case 'E':
      if (line_end)
        r.page().WriteLn();
      else
        r.page().Write(text);
      break;
    case 'F':
      if (std::FILE* f = r.scripture.output_file) {
        if (line_end) text = "\r\n";
        std::fwrite(text.data(), 1, text.size(), f);
      }
      break;
    case 'I':
      PrintText(r, line_end ? std::string("\r\n") : std::string(text));
      break;
    case 'T':
      AppendToBuffer(r, text);
      break;
    default:
      break;
  }
}

uint8_t NextUnmasked(Reader& r, bool& more) {
  uint8_t b = ScrambleByte(NextCodeByte(r, more));
  ++r.scripture.layout.p;
  return b;
}

void WriteReference(Reader& r, char mode, const std::string& ref) {
  switch (mode) {
    case 'E': {
      for (int slot = 1; slot <= 2; ++slot) {
        const int32_t v = r.scripture.pos.v;
        const size_t i = static_cast<size_t>(slot - 1);
        r.scripture.note_flag[i] = r.notes.slots[i].open && HasNote(r, slot, v);
      }
      TextPage& p = r.page();
      p.TextBackground(12);
      p.Write(ref);
      if (r.scripture.note_flag[0]) p.Write(" \xF8");
      if (r.scripture.note_flag[1]) p.Write(" *");
      p.TextBackground(0);
      if (ref.size() < kReferenceColumns) p.Write(std::string(kReferenceColumns - ref.size(), ' '));
      ShowCurrentReference(r.scr, ref);
      break;
    }
    case 'F':
      Emit(r, mode, ref + "  ", false);
      break;
    case 'I':
      r.scripture.print_stop_key = 0;
      PrintText(r, ref + "  ");
      break;
    case 'T':
      AppendToBuffer(r, ref + "  ");
      if (r.scripture.pos.c != r.scripture.last_chapter_shown_in_buffer) {
        r.scripture.last_chapter_shown_in_buffer = r.scripture.pos.c;
        ShowCurrentReference(r.scr, ref);
      }
      break;
    default:
      break;
  }
}

}  // namespace

void RenderToken(Reader& r, uint8_t x, char mode) {
  VerseLayout& lay = r.scripture.layout;
  int bits = 0;
  char cls = lay.prev_class;
  if (x >= 152) {
    bool more = true;
    uint8_t b1 = 0, b2 = 0;
    const int len = WordCodeLength(x);
    if (len >= 2) b1 = NextUnmasked(r, more);
    if (len >= 3 && more) b2 = NextUnmasked(r, more);
    if (!more) {
      // The file ended inside the code: no word to show, and nothing further to read.
      lay.cut_short = true;
      return;
    }
    const uint32_t n = WordNumberOfCode(x, b1, b2);
    lay.word = n <= 0xFFFF ? DictionaryWord(r, static_cast<uint16_t>(n)) : std::string("?");
    const int right_edge = r.page().WindowRight() - 1;
    if (static_cast<int>(lay.word.size()) + lay.column + 5 > right_edge && Wraps(mode))
      bits = kBitBreak;
    else if (AfterWordLike(lay.prev_class) && !IsOneChar(lay.word, kCloseQuote) &&
             !IsOneChar(lay.word, kDegree))
      bits = kBitSpace;
    bits += kBitWord;
  } else if (x == 13) {
    bits = kBitBreak;
  } else if (IsClosing(x)) {
    bits = kBitChar;
    cls = '.';
  } else if (IsSeparating(x)) {
    bits = kBitSpace + kBitChar;
    cls = '.';
  } else if (IsOpening(x)) {
    bits = kBitSpace + kBitChar;
    cls = '(';
  } else if (IsLetter(x)) {
    bits = kBitChar + (AfterWordLike(lay.prev_class) ? kBitSpace : 0);
    cls = 'L';
  } else if (x == '"') {
    bits = kBitChar + (lay.prev_class == '.' ? kBitSpace : 0);
    cls = '(';
  } else {
    bits = kBitChar;
    cls = 'S';
  }
  lay.prev_class = cls;

  // Outputs other than the screen leave out the markers and the word "°", unless the
  // search asks for them.
  if (mode != 'E' && !r.scripture.show_markers) {
    if (IsMarker(x))
      bits &= ~kBitChar;
    else if (IsOneChar(lay.word, kDegree))
      bits &= ~kBitWord;
  }

  if (bits & kBitSpace) Emit(r, mode, " ", false);
  if (bits & kBitChar) {
    const char c = static_cast<char>(x);
    Emit(r, mode, std::string_view(&c, 1), false);
  }
  if (bits & kBitBreak) {
    if (mode == 'T') {
      if (lay.prev_class != '(' && lay.prev_class != 'S') AppendToBuffer(r, " ");
    } else {
      Emit(r, mode, {}, true);
    }
  }
  if (bits & kBitWord) Emit(r, mode, lay.word, false);

  if (bits & kBitSpace) ++lay.column;
  if (bits & kBitChar) ++lay.column;
  if (bits & kBitBreak) {
    ++lay.line_count;
    lay.column = 1;
    lay.prev_class = ' ';
  }
  if (bits & kBitWord) {
    lay.column += static_cast<int>(lay.word.size());
    if (IsOneChar(lay.word, kDegree) || IsOneChar(lay.word, kCloseQuote))
      lay.prev_class = '.';
    else if (IsOneChar(lay.word, kOpenQuote))
      lay.prev_class = '(';
    else
      lay.prev_class = 'M';
  }
}

int ShowVerse(Reader& r, char mode) {
  ScriptureState& s = r.scripture;
  if (s.verses.V < 1 || !s.verses.verse_table) return 0;
  if (mode != 'N') {
    NormalizePosition(r);
    std::string ref = FormatReference(r).substr(0, 20);
    if (s.pos.verse_number == 0) ref = ref.substr(0, ref.find(':'));
    s.current_reference = ref;
    WriteReference(r, mode, ref);
  }

  uint32_t start = 0, end = 0;
  VerseCodeRange(r, s.pos.v, start, end);
  SeekCodedText(r, start);
  s.layout = VerseLayout{};
  s.layout.p = start;
  while (s.layout.p < end && !s.layout.cut_short) {
    bool more = true;
    const uint8_t x = ScrambleByte(NextCodeByte(r, more));
    if (!more) break;
    ++s.layout.p;
    RenderToken(r, x, mode);
  }
  const int lines = s.layout.line_count;

  if (mode == 'E' && s.auto_note_display) {
    const uint8_t sel = r.notes.auto_show;
    if ((sel == 248 && s.note_flag[0]) || (sel == '*' && s.note_flag[1]))
      ShowVerseNote(r, sel, false);
  }
  return lines;
}

}  // namespace quorin
