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

struct NotesState {
  std::array<NotesSlot, 2> slots;
  uint8_t auto_show = 'N';  // the auto-show selection of the notes menu
  std::string search_text;  // the default of the next notes search
  // Set by a search of the notes menu that found a note: the menu then leaves the found
  // verse current instead of going back to where it opened.
  bool found_by_search = false;
};

}  // namespace quorin
