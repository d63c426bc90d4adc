// Reader: the one object that owns the state of every subsystem for a whole run, over
// the platform that serves it.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "core/config.h"
#include "lists/list_state.h"
#include "notes/notes_state.h"
#include "platform/memory_pool.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "scripture/scripture_state.h"
#include "search/search_state.h"

namespace quorin {

struct CoreState {
  uint32_t start_ticks = 0;
  uint8_t saved_text_attr = 0x07;
  char temp_file_drive = ' ';
  bool author_mode = false;
  bool failure_handler_installed = false;
};

struct Reader {
  explicit Reader(Platform& platform, size_t heap_bytes = kDefaultHeapBytes)
      : pf(platform), scr(platform), pool(heap_bytes) {}
  ~Reader() { CloseFiles(); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Closes every file the subsystems hold open (the end of a run, however it ended).
  void CloseFiles() {
    for (std::FILE** f : {&scripture.output_file, &search.dictionary.temp_file, &search.coded.file,
                          &list.file, &notes.slots[0].index_file, &notes.slots[0].text_file,
                          &notes.slots[1].index_file, &notes.slots[1].text_file}) {
      if (*f) std::fclose(*f);
      *f = nullptr;
    }
  }

  Platform& pf;
  Screen scr;
  MemoryPool pool;
  ReaderConfiguration config;
  CoreState core;
  ScriptureState scripture;
  SearchState search;
  ReferenceList list;
  NotesState notes;

  // Menus of the subsystems reach the diagnostic commands through this, so that they
  // need not link the application core above them.
  std::function<void(Reader&)> diagnostic_menu;

  std::string Msg(std::string_view code) const { return scr.Msg(code); }
  TextPage& page() { return pf.Page(); }
};

}  // namespace quorin
