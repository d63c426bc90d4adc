// Reader: the one object that owns the state of every subsystem for a whole run, over
// the platform that serves it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "context/config.h"
#include "platform/memory_pool.h"
#include "platform/platform.h"
#include "screen/screen.h"

namespace quorin {

// The subsystems' states, each defined in its own folder. The Reader holds them behind
// pointers whose deleter the subsystem supplies, so that a change to one state's header
// recompiles only that subsystem and what lies above it.
struct ScriptureState;
struct SearchState;
struct ReferenceList;
struct NotesState;

template <class State>
using StatePtr = std::unique_ptr<State, void (*)(State*)>;

struct CoreState {
  uint32_t start_ticks = 0;
  uint8_t saved_text_attr = 0x07;
  char temp_file_drive = ' ';
  bool author_mode = false;
  bool failure_handler_installed = false;
  // Start as the Parts say, leaving aside what the last run kept (--fresh).
  bool fresh_start = false;
};

struct Reader {
  explicit Reader(Platform& platform, size_t heap_bytes = kDefaultHeapBytes)
      : pf(platform), scr(platform), pool(heap_bytes) {}
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  Platform& pf;
  Screen scr;
  MemoryPool pool;
  ReaderConfiguration config;
  CoreState core;

  // Each state is made on first use by its subsystem's library (Make* below).
  ScriptureState& scripture() { return scripture_ ? *scripture_ : MakeScripture(); }
  SearchState& search() { return search_ ? *search_ : MakeSearch(); }
  ReferenceList& list() { return list_ ? *list_ : MakeList(); }
  NotesState& notes() { return notes_ ? *notes_ : MakeNotes(); }
  const ScriptureState& scripture() const { return scripture_ ? *scripture_ : MakeScripture(); }
  const SearchState& search() const { return search_ ? *search_ : MakeSearch(); }
  const ReferenceList& list() const { return list_ ? *list_ : MakeList(); }
  const NotesState& notes() const { return notes_ ? *notes_ : MakeNotes(); }

  // Calls that go up the layers: a subsystem below reaches the commands of one above
  // through these, which the program sets at start. Unset, each does nothing.
  std::function<void(Reader&)> diagnostic_menu;
  // The verse's note of the slot with this marker (kNoteMarker1 or kNoteMarker2), as the
  // display shows it.
  std::function<void(Reader&, uint8_t marker, bool ask_reference)> show_verse_note;
  std::function<void(Reader&)> notes_menu;
  // The results view over the open list, opened from the search and list menus.
  std::function<void(Reader&)> results_view;
  // A search stopped at a verse that now stands on the screen, from (col, row) to the
  // cursor at (end_col, end_row): its matched words are highlighted.
  std::function<void(Reader&, int col, int row, int end_col, int end_row)> mark_hit_verse;
  // The user chose another personal notes file or list: what the next run starts with is
  // kept at once, not only at the quit.
  std::function<void(Reader&)> file_choice_changed;

  std::string Msg(std::string_view code) const { return scr.Msg(code); }
  TextPage& page() { return pf.Page(); }

 private:
  ScriptureState& MakeScripture() const;
  SearchState& MakeSearch() const;
  ReferenceList& MakeList() const;
  NotesState& MakeNotes() const;

  mutable StatePtr<ScriptureState> scripture_{nullptr, nullptr};
  mutable StatePtr<SearchState> search_{nullptr, nullptr};
  mutable StatePtr<ReferenceList> list_{nullptr, nullptr};
  mutable StatePtr<NotesState> notes_{nullptr, nullptr};
};

}  // namespace quorin
