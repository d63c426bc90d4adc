// Note save: the new record goes to the end of the user's notes text and onto the disk
// first; the index entry moves to it only afterwards. Until then the entry still leads to
// the earlier version of the note, which stays in the file.
#include "notes/note_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>

#include "core/reader.h"
#include "notes/notes_files.h"

namespace quorin {
namespace {

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool SaveNote(Reader& r, int32_t verse, const std::string& reference,
              const std::vector<std::string>& lines) {
  const NotesSlot& slot = r.notes.slots[1];
  if (!slot.open || slot.text_path.empty()) return false;
  const std::string header = "#" + reference + "  ";
  std::string record = header;
  for (const std::string& line : lines)
    if (!line.empty()) record += line + "\r\n";

  const int fd = ::open(slot.text_path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 ||
      st.st_size + static_cast<off_t>(header.size()) > std::numeric_limits<int32_t>::max()) {
    ::close(fd);
    return false;
  }
  const off_t old_size = st.st_size;
  if (!WriteAll(fd, record) || ::fsync(fd) != 0) {
    // What reached the file of this record is cut off again: left there, it would stand
    // in front of the next note saved on the same physical line.
    if (::ftruncate(fd, old_size) == 0) ::fsync(fd);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) return false;
  return SetNoteOffset(r, 2, verse,
                       static_cast<int32_t>(old_size + static_cast<off_t>(header.size())));
}

}  // namespace quorin
