// Data builder: lays supplied notes out in lines the notes reader accepts and writes the
// scrambled notes pair QUORIN.NOT / QUORIN.TAB.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorin::mk {

inline constexpr int kNoteLineWidth = 76;
inline constexpr int kNoteMaxLines = 8;

struct NoteLayout {
  std::vector<std::string> lines;
  bool cut = false;  // the text did not fit and ends with "..."
};

// Lays out the paragraphs of one verse's note (cp437, "#" already removed): each
// paragraph starts a line of its own when that fits in 8 lines, else the paragraphs run
// on; lines break at a space and hold at most 76 characters; a text that still needs
// more than 8 lines is cut at a word and ends with "...".
NoteLayout LayOutNote(const std::vector<std::string>& paragraphs);

// One verse's note, ready to write.
struct NoteRecord {
  int verse_index = 0;    // VerseIndex, 1-based
  std::string reference;  // the reference text of the verse
  std::vector<std::string> lines;
};

// The notes text file and its index for a text of verse_count verses: every piece (a
// header, a line) scrambled on its own, record 0 of the index 1.
void WriteNotesPair(const std::vector<NoteRecord>& notes, int verse_count, std::string* text,
                    std::string* index);

}  // namespace quorin::mk
