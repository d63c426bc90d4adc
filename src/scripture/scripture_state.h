// Scripture store state: the verse file's tables, the dictionary, the coded text reader,
// the current position, the reference texts, and the layout state that verse display
// and printing share.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_handle.h"

namespace quorin {

inline constexpr int kMaxWords = 22999;
inline constexpr size_t kShownWordLength = 21;

// The renderer's view of the words kept in memory: each one's span in the pool, its text's
// offset from the dictionary's first table above kSpanLengthBits and its shown length
// below, kWordInFile for a word read from QUORIN.TMP. At least kWordCopyBytes lie in the
// pool from the start of any word, so that a copy of that fixed length stays inside it.
inline constexpr int kSpanLengthBits = 5;
inline constexpr uint32_t kWordInFile = 0xFFFFFFFF;
inline constexpr size_t kWordCopyBytes = 24;
static_assert(kShownWordLength < (1u << kSpanLengthBits) && kShownWordLength <= kWordCopyBytes);

struct Dictionary {
  uint16_t word_count = 0;
  // No word loaded on purpose: a run that renders no verse looks its words up in the file
  // (FindWordInDictionaryFile).
  bool left_in_file = false;
  std::pair<std::string, uint16_t> file_lookup;  // the word looked up there last, its number
  // Reserved at start in the pool: the two 16-bit halves of each entry's location (for
  // a word in memory the distance of its text from location_low, which lies before every
  // word; for a word in the temporary file its record's offset there) and one flag byte
  // (1: in memory).
  uint8_t* location_low = nullptr;
  uint8_t* location_high = nullptr;
  uint8_t* in_memory = nullptr;
  FileHandle temp_file;   // QUORIN.TMP, open for reading during the run
  std::string temp_path;  // its full host path
  // QUORIN.TMP as this run created it (absolute), removed on every way out of the run.
  std::string created_temp_path;
  bool temp_create_failed = false;  // QUORIN.TMP could not be made where the run started
  std::string result;               // the shared result of DictionaryWord
  // A word kept in memory that DictionaryWordText gave after result was last set: then
  // the last word given, which the diagnostic of a failed read names, is that one.
  uint16_t viewed_word = 0;
  // Spans (index n - 1), made as the dictionary loads: one array to find a word's text in
  // the pool by, not the three tables. Host memory outside the pool budget.
  std::vector<uint32_t> word_spans;
  // Words asked for past those loaded, since the load began: the start loads the rest
  // before its first verse when that verse needs one.
  uint32_t beyond_load = 0;

  // Where entry n (1-based) is: see location_low.
  uint32_t Location(uint16_t n) const {
    const size_t i = 2 * static_cast<size_t>(n - 1);
    return static_cast<uint32_t>(location_low[i]) |
           static_cast<uint32_t>(location_low[i + 1]) << 8 |
           static_cast<uint32_t>(location_high[i]) << 16 |
           static_cast<uint32_t>(location_high[i + 1]) << 24;
  }
  // The text of word n kept in memory, cut to the length a word is shown with.
  std::string_view InMemory(uint16_t n) const {
    const uint8_t* text = location_low + Location(n);
    return {reinterpret_cast<const char*>(text + 1), std::min<size_t>(text[0], kShownWordLength)};
  }
};

struct CodedTextReader {
  // The stream's buffer when read_once gives it a large one; it outlives the stream.
  std::vector<char> stream_buffer;
  FileHandle file;
  uint32_t size = 0;
  uint32_t file_offset = 0;  // where the next block read starts
  std::array<uint8_t, 80> buffer{};
  uint32_t delivered = 80;
  uint32_t buffer_pos = 81;
  // The whole file, read by LoadCodedTextImage, so that filling the buffer is a copy and
  // not two system calls per verse. Host memory outside the pool budget: the pool models
  // the program's own heap, which never holds the text. Until it is read (or when the read
  // fails), the buffer is filled from the file.
  std::vector<uint8_t> image;
  bool image_loaded = false;
  // A process that makes one pass over the text and then ends reads it straight from the
  // file: the image would be filled once and read once, each page touched twice. Set before
  // OpenCodedText, which then gives the stream a large buffer.
  bool read_once = false;
};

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

// The book names of the text's language led to its books (scripture/book_names.h): each
// compacted name with its book, sorted by name.
struct BookNames {
  bool resolved = false;
  std::vector<std::pair<std::string, int>> names;
  // The book a compacted name leads to, or 0.
  int Find(std::string_view key) const;
};

struct ScriptureState {
  VerseData verses;
  BookNames book_names;  // resolved on first use for the verses loaded
  Dictionary dictionary;
  CodedTextReader coded;
  Position pos;
  std::string current_reference;
  std::string last_entered_reference;
  uint8_t last_edit_key = 0;  // the key that ended the reference prompt

  int32_t page_top_verse = 1;
  bool show_markers = false;
  int last_chapter_shown_in_buffer = 0;  // by the search text's rendering, on the bottom line
  // Whether the verse last shown on the screen has a note in slot 1 (°) or 2 (*).
  bool& note_mark(int slot) { return note_marks_.at(static_cast<size_t>(slot - 1)); }
  bool note_mark(int slot) const { return note_marks_.at(static_cast<size_t>(slot - 1)); }
  VerseLayout layout;
  std::string word_storage;  // the layout's word when it came from QUORIN.TMP

  uint8_t print_stop_key = 0;
  char printer_kind = 'P';

 private:
  std::array<bool, 2> note_marks_{};
};

}  // namespace quorin
