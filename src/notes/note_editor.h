// Note editor: the eight lines of one personal note edited inside the note window, one
// key (or click) at a time.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quorin {
struct Reader;

inline constexpr int kNoteLines = 8;
inline constexpr int kNoteColumns = 76;
// Row 8 keeps its last cell blank: the window would scroll if it were written.
inline constexpr int kLastRowColumns = kNoteColumns - 1;

struct NoteBuffer {
  std::array<std::string, kNoteLines> lines;  // line k (1-based) is lines[k - 1]
  int line_count = 0;                         // lines 1 .. line_count are in use and saved
  int row = 1;                                // cursor, 1 .. 8
  int column = 1;                             // cursor, 1 .. 76
  bool insert_mode = true;
  std::string line_store;  // F7 copies into it, F8 inserts it
  std::string cut_text;    // what Ctrl-Y removed last
  bool cut_valid = false;  // F3 puts the cut text back only while this holds
  uint8_t last_key = 0;    // the character read, 0 for an extended key; 27 ends the editing
  uint8_t extended_key = 0;

  // Starts a buffer on the loaded lines (at most 8; an 8th line is kept to 75 characters).
  void Load(const std::vector<std::string>& loaded);
  std::string& Line(int k) { return lines[static_cast<size_t>(k - 1)]; }
  const std::string& Line(int k) const { return lines[static_cast<size_t>(k - 1)]; }
};

// Draws all lines of the buffer into the open note window and puts the cursor in place.
void DrawNoteBuffer(Reader& r, const NoteBuffer& b);

// Waits for one key or click in the open note window and carries it out. A click in the
// text area moves the cursor; a click on the first 8 columns of the menu bar is F1.
void EditorKey(Reader& r, NoteBuffer& b);

}  // namespace quorin
