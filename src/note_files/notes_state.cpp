// The notes slots' state, made on the reader's first use of it.
#include "note_files/notes_state.h"

#include "context/reader.h"

namespace quorin {

NotesState& Reader::MakeNotes() const {
  notes_ = StatePtr<NotesState>(new NotesState(), [](NotesState* s) { delete s; });
  return *notes_;
}

}  // namespace quorin
