// Notes state: the two notes slots (supplied notes, the user's own notes).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/file_handle.h"
#include "platform/keys.h"

namespace quorin {

struct NotesSlot {
  uint8_t marker = kNoteMarker1;
  std::string base_name;
  FileHandle index_file;
  FileHandle text_file;
  std::string text_path;  // where the text file was found: saves append to it
  bool open = false;
  bool scrambled = false;
};

// The slots by the numbers users see: 1 holds the supplied notes (marker kNoteMarker1),
// 2 the user's own (kNoteMarker2).
inline constexpr int kSuppliedNotes = 1, kOwnNotes = 2;

inline int SlotOfMarker(uint8_t marker) {
  return marker == kNoteMarker1 ? kSuppliedNotes : kOwnNotes;
}

struct NotesState {
  // Slot 1 or 2; any other number is a fault of the caller (std::out_of_range).
  NotesSlot& slot(int number) { return slots_.at(static_cast<size_t>(number - 1)); }
  const NotesSlot& slot(int number) const { return slots_.at(static_cast<size_t>(number - 1)); }

  uint8_t auto_show = 'N';  // the auto-show selection of the notes menu
  std::string search_text;  // the default of the next notes search
  // Set by a search of the notes menu that found a note: the menu then leaves the found
  // verse current instead of going back to where it opened.
  bool found_by_search = false;

 private:
  std::array<NotesSlot, 2> slots_;
};

}  // namespace quorin
