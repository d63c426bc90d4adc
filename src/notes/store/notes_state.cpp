// The notes slots' state, made on the reader's first use of it.
#include "notes/store/notes_state.h"

#include <cstdio>

#include "context/reader.h"

namespace quorin {

NotesState& Reader::MakeNotes() const {
  notes_ = StatePtr<NotesState>(new NotesState(), [](NotesState* s) {
    for (NotesSlot& slot : s->slots)
      for (std::FILE* f : {slot.index_file, slot.text_file})
        if (f) std::fclose(f);
    delete s;
  });
  return *notes_;
}

}  // namespace quorin
