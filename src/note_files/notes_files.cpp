// Notes files: opens the index and text files of a notes slot, and reads lines, notes
// and index entries from them.
#include "note_files/notes_files.h"

#include <unistd.h>

#include <algorithm>
#include <array>

#include "context/reader.h"
#include "note_files/notes_pair.h"
#include "note_files/notes_state.h"
#include "platform/file_faults.h"
#include "platform/host_files.h"
#include "platform/keys.h"
#include "platform/scramble.h"
#include "platform/text_file.h"

namespace quorin {
namespace {

constexpr size_t kNoteLineMax = 250;
// Room for 250 bytes of text plus the CR, LF and end mark that may follow, 253 at most, so a
// single read is enough for one line and its ending.
constexpr size_t kNoteLineRead = 258;

// Null for a slot number outside 1 and 2; callers test for it before touching the slot.
NotesSlot* SlotOf(Reader& r, int slot) {
  if (slot < 1 || slot > 2) return nullptr;
  return &r.notes().slot(slot);
}

void CloseSlotFiles(NotesSlot& s) {
  s.index_file.reset();
  s.text_file.reset();
}

// Record n lies at byte 4 * n as a signed little-endian number, put together byte by byte so that
// the host's byte order doesn't matter: 2C 01 00 00 gives 300. A null file, a negative record or a
// short read gives false and leaves value unchanged.
bool ReadRecord(std::FILE* f, int64_t record, int32_t& value) {
  std::array<uint8_t, 4> b{};
  if (!f || record < 0 || std::fseek(f, static_cast<long>(4 * record), SEEK_SET) != 0 ||
      std::fread(b.data(), 1, 4, f) != 4)
    return false;
  value =
      static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
  return true;
}

}  // namespace

void OpenNotesSlot(Reader& r, const std::string& base_name, int slot) {
  NotesSlot* s = SlotOf(r, slot);
  if (!s) return;
  CloseSlotFiles(*s);
  // Cleared before the first early return below, so that a failed opening never leaves the
  // previous pair's state behind.
  s->open = false;
  s->scrambled = false;
  s->base_name = base_name;
  s->text_path.clear();
  s->marker = slot == kSuppliedNotes ? kNoteMarker1 : kNoteMarker2;

  // A rebuild killed in the middle of its switch is completed first; a pair that cannot be
  // completed is not read, since its index may belong to another text.
  for (const char* ext : {".TAB", ".NOT"}) {
    // Index and text are each looked up by themselves, so the place of each one is checked for a
    // pending switch.
    const std::string found = ResolveDataFile(r.pf, base_name + ext);
    if (!found.empty() && !CompletePendingSwitch(PlaceOf(found), &r.pf.file_faults)) return;
  }
  // Looked up again only now, because completing a switch renames files.
  const std::string index_path = ResolveDataFile(r.pf, base_name + ".TAB");
  if (index_path.empty()) return;
  // Read and write: the note editor points entries of slot 2 at new notes. A read-only
  // index (the supplied notes, installed) still reads.
  s->index_file.reset(std::fopen(index_path.c_str(), "r+b"));
  if (!s->index_file) s->index_file.reset(std::fopen(index_path.c_str(), "rb"));
  int32_t flag = 0;
  // This also catches an index that neither fopen could open, since ReadRecord refuses a null
  // file; an index shorter than 4 bytes fails here too.
  if (!ReadRecord(s->index_file, 0, flag) || (flag != 0 && slot != kSuppliedNotes)) {
    CloseSlotFiles(*s);
    return;
  }
  const std::string text_path = ResolveDataFile(r.pf, base_name + ".NOT");
  if (!text_path.empty()) s->text_file.reset(std::fopen(text_path.c_str(), "rb"));
  // An index without its text is closed again, so an open slot starts with both files.
  if (!s->text_file) {
    CloseSlotFiles(*s);
    return;
  }
  s->text_path = text_path;
  s->open = true;
  s->scrambled = slot == kSuppliedNotes && flag != 0;
}

bool ReadNoteLine(std::FILE* text_file, std::string& line, bool& hard_end) {
  line.clear();
  hard_end = false;
  if (!text_file) return false;
  const long start = std::ftell(text_file);
  std::array<char, kNoteLineRead> buf{};
  // Reads a block ahead, then seeks back to just after what was used. With "abc\r\nde" the line is
  // "abc", i ends at 5 and the next call starts at "d". A line of 300 bytes comes as 250 and then
  // 50, the first part with hard_end false. A blank line gives true with empty text; only a read
  // of nothing gives false.
  const size_t got = std::fread(buf.data(), 1, buf.size(), text_file);
  if (got == 0) return false;
  size_t i = 0;
  while (i < got && i < kNoteLineMax && buf[i] != '\r' && buf[i] != '\n') ++i;
  line.assign(buf.data(), i);
  if (i < got && buf[i] == '\r') ++i, hard_end = true;
  if (i < got && buf[i] == '\n') ++i, hard_end = true;
  if (i < got && buf[i] == kEndOfFileMark) ++i, hard_end = true;
  std::fseek(text_file, start + static_cast<long>(i), SEEK_SET);
  return true;
}

std::vector<std::string> ReadNote(Reader& r, int slot, int32_t verse, int line_limit) {
  std::vector<std::string> lines;
  const int32_t offset = NoteOffset(r, slot, verse);
  // A bad or closed slot also gives offset 0, so SlotOf can't return null below.
  if (offset <= 0) return lines;
  NotesSlot& s = *SlotOf(r, slot);
  if (std::fseek(s.text_file, offset, SEEK_SET) != 0) return lines;
  std::string line;
  bool hard_end = false;
  while (line_limit <= 0 || static_cast<int>(lines.size()) < line_limit) {
    if (!ReadNoteLine(s.text_file, line, hard_end)) break;
    // Unscrambled before the search for "#", which must look at plain text.
    if (slot == kSuppliedNotes && s.scrambled) line = ScrambleText(line, true);
    // The line holding "#" is dropped whole. The stored offset must therefore lead past the note's
    // own header, or the note would come back empty.
    if (line.find('#') != std::string::npos) break;
    lines.push_back(line);
  }
  return lines;
}

int32_t NoteOffset(Reader& r, int slot, int32_t verse) {
  NotesSlot* s = SlotOf(r, slot);
  int32_t value = 0;
  // Record 0 is the flag, so verse 0 is record 1, at byte 4. The sum is made in 64 bits so that
  // the largest verse number can't overflow.
  if (!s || !s->open || verse < 0 || !ReadRecord(s->index_file, int64_t{verse} + 1, value))
    return 0;
  return value;
}

std::vector<int32_t> NoteOffsets(Reader& r, int slot, int32_t first, int32_t count) {
  std::vector<int32_t> offsets(static_cast<size_t>(std::max(count, 0)), 0);
  NotesSlot* s = SlotOf(r, slot);
  if (!s || !s->open || first < 0 || count <= 0 ||
      std::fseek(s->index_file, static_cast<long>(4 * (int64_t{first} + 1)), SEEK_SET) != 0)
    return offsets;
  std::vector<uint8_t> bytes(4 * offsets.size());
  // The division drops a record cut short: 10 bytes read give 2 records, and the remaining offsets
  // keep their 0.
  const size_t records = std::fread(bytes.data(), 1, bytes.size(), s->index_file) / 4;
  for (size_t i = 0; i < records; ++i) {
    const uint8_t* b = &bytes[4 * i];
    offsets[i] =
        static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                             static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
  }
  return offsets;
}

bool SetNoteOffset(Reader& r, int slot, int32_t verse, int32_t offset) {
  NotesSlot* s = SlotOf(r, slot);
  if (!s || !s->open || !s->index_file || verse < 0) return false;
  const uint32_t u = static_cast<uint32_t>(offset);
  const std::array<uint8_t, 4> b = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                                    static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
  // The seek is needed even when the position is already right: C requires one between reading and
  // writing on the same stream. An index opened only for reading gets this far and fails at the
  // write.
  if (std::fseek(s->index_file, static_cast<long>(4 * (int64_t{verse} + 1)), SEEK_SET) != 0)
    return false;
  FileStep(&r.pf.file_faults, "write", s->base_name + ".TAB");
  // On the disk before the caller goes on: the entry is what makes a saved note live.
  return std::fwrite(b.data(), 1, 4, s->index_file) == 4 && std::fflush(s->index_file) == 0 &&
         ::fsync(::fileno(s->index_file)) == 0;
}

bool HasNote(Reader& r, int slot, int32_t verse) {
  return NoteOffset(r, slot, verse) > 0;
}

}  // namespace quorin
