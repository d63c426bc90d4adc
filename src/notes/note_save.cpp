// Note save: the new record goes to the end of the user's notes text and onto the disk
// first; the index entry moves to it only afterwards. Until then the entry still leads to
// the earlier version of the note, which stays in the file.
#include "notes/note_save.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

#include "context/reader.h"
#include "note_files/notes_files.h"
#include "note_files/notes_state.h"
#include "platform/safe_file.h"

namespace quorin {

bool SaveNote(Reader& r, int32_t verse, const std::string& reference,
              const std::vector<std::string>& lines) {
  const NotesSlot& slot = r.notes().slot(kOwnNotes);
  if (!slot.open || slot.text_path.empty()) return false;
  const std::string header = NoteHeader(reference);
  std::string record = header;
  for (const std::string& line : lines)
    if (!line.empty()) record += line + "\r\n";

  OutputFile out;
  struct stat st {};
  if (!out.OpenAppend(slot.text_path, &r.pf.file_faults) || ::fstat(out.fd(), &st) != 0 ||
      st.st_size + static_cast<off_t>(header.size()) > std::numeric_limits<int32_t>::max())
    return false;
  const off_t old_size = st.st_size;
  if (!out.Write(record) || !out.Sync()) {
    // What reached the file of this record is cut off again: left there, it would stand
    // in front of the next note saved, on the same physical line.
    if (::ftruncate(out.fd(), old_size) == 0) ::fsync(out.fd());
    return false;
  }
  if (!out.Close()) return false;
  return SetNoteOffset(r, kOwnNotes, verse,
                       static_cast<int32_t>(old_size + static_cast<off_t>(header.size())));
}

}  // namespace quorin
