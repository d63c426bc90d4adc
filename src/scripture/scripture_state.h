// Scripture store state: the verse file's tables, the current position, the reference
// texts, and the layout state that verse display and printing share.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace quorin {

inline constexpr int kMaxBooks = 70;
inline constexpr int kMaxChapters = 1205;

struct BookEntry {
  uint8_t length = 0;  // of the abbreviation, 0 to 3
  std::array<char, 3> abbr{};
  uint16_t first_chapter = 0;
};

struct ChapterEntry {
  uint16_t first_word = 0;  // bits 0-14 first verse, bit 15 the verse-zero flag
  uint8_t bank = 0;         // text bank, in units of 32,768 bytes
};

struct VerseData {
  int32_t B = 0, C = 0, V = 0;
  std::array<BookEntry, kMaxBooks> books{};
  std::array<ChapterEntry, kMaxChapters> chapters{};
  const uint8_t* verse_table = nullptr;  // V little-endian 16-bit words, in the pool

  // Notation of the tables, 1-based: fc(b), first(c), zero(c), bank(c), word(v).
  int Fc(int b) const { return books[static_cast<size_t>(b - 1)].first_chapter; }
  int First(int c) const { return chapters[static_cast<size_t>(c - 1)].first_word & 0x7FFF; }
  bool Zero(int c) const { return (chapters[static_cast<size_t>(c - 1)].first_word & 0x8000) != 0; }
  int Bank(int c) const { return chapters[static_cast<size_t>(c - 1)].bank; }
  uint16_t Word(int v) const {
    const uint8_t* p = verse_table + 2 * static_cast<size_t>(v - 1);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
  }
  std::string Abbr(int b) const {
    const BookEntry& e = books[static_cast<size_t>(b - 1)];
    return std::string(e.abbr.data(), std::min<size_t>(e.length, 3));
  }
};

struct Position {
  int32_t v = 1, c = 1, b = 1;
  std::string book_abbr;        // of the last formed reference
  uint16_t chapter_number = 1;  // within the book
  uint16_t verse_number = 1;    // within the chapter
};

// Layout state of the verse being rendered, reset at the start of every verse.
struct VerseLayout {
  int column = 13;        // the column the next character would take
  int line_count = 0;     // line breaks written for this verse
  char prev_class = ' ';  // the class the last token left: ' ', '.', 'L', 'M', '(' or 'S'
  // The last word decoded: in the dictionary's word text, in ScriptureState::word_storage
  // for a word read from QUORIN.TMP, or "?".
  std::string_view word;
  uint32_t p = 0;          // file offset of the next code byte
  bool cut_short = false;  // the file ended inside a word code
};

struct ScriptureState {
  VerseData verses;
  Position pos;
  std::string current_reference;
  std::string last_entered_reference;
  bool reference_valid = false;
  uint16_t position_after_reference = 1;
  uint8_t last_edit_key = 0;  // the key that ended the reference prompt

  int32_t page_top_verse = 1;
  bool auto_note_display = true;
  bool show_markers = false;
  std::string verse_text_buffer;  // the search text: every verse rendered into it, whole
  int last_chapter_shown_in_buffer = 0;
  std::array<bool, 2> note_flag{};
  VerseLayout layout;
  std::string word_storage;  // the layout's word when it came from QUORIN.TMP

  uint8_t print_stop_key = 0;
  char printer_kind = 'P';
  std::FILE* output_file = nullptr;  // mode "F" output, opened by the caller
};

}  // namespace quorin
