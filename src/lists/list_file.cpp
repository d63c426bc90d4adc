// Reference list file: choosing and opening the one list, appending the current reference,
// saving, and removing a reference by rewriting the list through a complete copy.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "context/reader.h"
#include "lists/list_file.h"
#include "lists/list_state.h"
#include "lists/reference_list.h"
#include "platform/file_faults.h"
#include "platform/host_files.h"
#include "platform/keys.h"
#include "platform/safe_file.h"
#include "platform/text_file.h"
#include "screen/areas.h"
#include "screen/file_selector.h"
#include "screen/line_editor.h"
#include "scripture/reference_parser.h"
#include "scripture/scripture_state.h"

namespace quorin {
namespace {

constexpr const char* kCopyName = "tmp.$$$";
constexpr size_t kMaxLine = 255;
// Lines held during a collecting search are written once this many bytes wait.
constexpr size_t kHeldBytes = 64 * 1024;

// The name and extension, without drive or directories.
std::string FileNamePart(const std::string& name) {
  const size_t cut = name.find_last_of("\\/:");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// A name chosen in the selector comes back as a full path; a file of the current directory
// keeps only its own name, so that it fits the name field when asked again.
std::string ShortenChosenName(const std::string& full) {
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  const std::filesystem::path chosen(full);
  if (!ec && chosen.has_parent_path() && chosen.parent_path() == cwd)
    return chosen.filename().string();
  return full;
}

std::string AbsoluteHostPath(Reader& r, const std::string& name) {
  const std::string host = HostPath(name, r.pf.dos_root);
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(host, ec);
  return ec ? host : abs.lexically_normal().string();
}

// Unbuffered, so that nothing waits in memory: every added line reaches the file (or
// fails) at once, and a failed line can be taken back whole.
std::FILE* OpenForAppend(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (f != nullptr) std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

// Whether a line of the list names `answer`: the line as the list reader sees it (up to the
// end-of-file mark, cut to its 255 characters).
bool NamesAnswer(Reader& r, const std::string& raw, const std::string& answer) {
  const std::string line = raw.substr(0, std::min(raw.find_first_of(kLineStops), kMaxLine));
  const ParsedReference p = ParseReference(r, line);
  return p.valid && p.text == answer;
}

// The copy of the list without the lines that name `answer`, written beside the list and
// renamed over it only once it is complete and on the disk: whatever fails (a read, a write,
// a full disk), the list stays as it was. Every other byte is copied as it stands: long
// lines, lines without CR LF, binary bytes, and whatever follows an end-of-file mark.
bool RewriteWithout(Reader& r, const std::string& answer) {
  const std::string& path = r.list().path;
  const FileFaults* faults = &r.pf.file_faults;
  TextFileReader in;
  if (!in.Open(path, faults)) return false;
  ReplacementFile out;
  // Whatever stands at the copy's name (the copy of a run that was killed, a link) is not
  // ours to remove or write through, nor a reason to refuse the remove: a name of our own
  // serves instead.
  if (!out.Create(path, faults, kCopyName) &&
      ((out.error() != EEXIST && out.error() != ELOOP) || !out.Create(path, faults)))
    return false;
  std::string raw;
  bool in_text = true;
  while (in.ReadRawLine(raw, &in_text)) {
    if (in_text && NamesAnswer(r, raw, answer)) {
      // A mark inside a removed line still ends the text, and what follows it stays.
      const size_t mark = raw.find(kEndOfFileMark);
      if (mark == std::string::npos) continue;
      raw.erase(0, mark);
    }
    if (!out.Write(raw)) break;
  }
  if (in.Failed() || !out.ok()) return false;  // the copy goes with `out`
  return out.Commit();
}

}  // namespace

uint8_t AskListFileName(Reader& r, const std::string& prompt, const std::string& default_name,
                        std::string& name) {
  std::string def = default_name;
  uint8_t key;
  do {
    ShowStatus(r.scr, prompt, false);
    // A longer name (a path from the selector) would not fit the field.
    if (def.size() > static_cast<size_t>(kListNameLength)) def.clear();
    key = EditLine(r.scr, name, kListNameLength, def, kNameEditOptions);
    NormaliseFileName(name, kListExtension);
    if (key != kEsc && HasWildcard(name)) {
      key = SelectFile(r.scr, name);
      if (key == kEnter) name = ShortenChosenName(name);
    }
    def = name;
  } while (key != kEnter && key != kEsc);
  ClearStatus(r.scr, 0);
  return key;
}

namespace {

// Appends the held lines in one write, the file's size taken first. When the write fails
// the file is cut back to the last complete line that reached it: a line cut short by a
// full disk would run into the next one.
// Appends bytes to the list through the failures a test asks of the file layer (none on a
// real run); false when not all of them were written. `done`: the list's size before.
bool AppendToList(Reader& r, std::FILE* f, std::string_view bytes, uint64_t done) {
  const FileFaults& faults = r.pf.file_faults;
  int error = 0;
  size_t allowed = bytes.size();
  if (!faults.empty()) {
    const std::string name = FileNameOf(r.list().path);
    allowed = faults.Allowed(name, FileOp::kWrite, done, bytes.size(), &error);
    if (allowed < bytes.size() && error == 0)
      faults.Allowed(name, FileOp::kWrite, done + allowed, 1, &error);
  }
  if (std::fwrite(bytes.data(), 1, allowed, f) != allowed) return false;
  if (allowed == bytes.size()) return true;
  std::fflush(f);
  errno = error;
  return false;
}

bool WriteHeld(Reader& r) {
  std::string& held = r.list().held;
  if (held.empty()) return true;
  std::FILE* f = r.list().file;
  bool ok = false;
  if (f != nullptr) {
    const int fd = ::fileno(f);
    struct stat before;
    const bool sized = ::fstat(fd, &before) == 0;
    ok = AppendToList(r, f, held, sized ? static_cast<uint64_t>(before.st_size) : 0);
    if (!ok) {
      struct stat after;
      size_t keep = 0;
      if (sized && ::fstat(fd, &after) == 0 && after.st_size > before.st_size) {
        const size_t reached =
            std::min(static_cast<size_t>(after.st_size - before.st_size), held.size());
        const size_t end = reached >= 2 ? held.rfind("\r\n", reached - 2) : std::string::npos;
        keep = end == std::string::npos ? 0 : end + 2;
      }
      if (sized && ::ftruncate(fd, before.st_size + static_cast<off_t>(keep)) == 0)
        std::fseek(f, 0, SEEK_END);
      std::clearerr(f);
    }
  }
  held.clear();
  r.list().held_line_unshown = false;
  r.list().last_io_failed = !ok;
  return ok;
}

// The last line held, without its line end.
std::string LastHeldLine(const ReferenceList& list) {
  const size_t at = std::min(list.held_line_at, list.held.size());
  return list.held.substr(at, list.held.size() - at >= 2 ? list.held.size() - at - 2 : 0);
}

void ShowAdded(Reader& r, const std::string& ref) {
  WriteBottomField(r.scr, kAddedField, ref, kAddedFieldWidth);
  SelectArea(r.scr, ScreenArea::kMain);
}

}  // namespace

bool FlushListLines(Reader& r) {
  ReferenceList& list = r.list();
  if (list.held.empty()) return true;
  // A line shows in the field once it is in the file, or once the screen may show it.
  const bool unshown = list.held_line_unshown;
  const std::string last = unshown ? LastHeldLine(list) : std::string();
  WriteHeld(r);
  if (!CheckListIO(r)) return false;
  if (unshown) ShowAdded(r, last);
  return true;
}

void ShowLastHeldLine(Reader& r) {
  ReferenceList& list = r.list();
  if (!list.held_line_unshown) return;
  list.held_line_unshown = false;
  ShowAdded(r, LastHeldLine(list));
}

void HoldListLines(Reader& r, bool hold) {
  if (!hold) FlushListLines(r);
  r.list().holding = hold;
}

void WriteHeldListLines(Reader& r) {
  WriteHeld(r);
  r.list().holding = false;
}

void CloseListFile(Reader& r) {
  WriteHeld(r);
  r.list().file.reset();
}

bool ReopenListForAppend(Reader& r) {
  CloseListFile(r);
  r.list().file.reset(r.list().open ? OpenForAppend(r.list().path) : nullptr);
  r.list().last_io_failed = r.list().file == nullptr;
  return !r.list().last_io_failed;
}

bool CheckListIO(Reader& r) {
  if (!r.list().last_io_failed) return true;
  r.list().last_io_failed = false;
  ShowStatusTimed(r.scr, r.Msg("M51"), kNoticeMs, true);
  return false;
}

void ChooseListFile(Reader& r) {
  std::string name;
  const uint8_t key = AskListFileName(r, r.Msg("M52"), r.list().name, name);
  if (!name.empty() && key != kEsc) {
    ReferenceList& list = r.list();
    if (list.open) {
      CloseListFile(r);
      list.open = false;
    }
    ShowStatus(r.scr, r.Msg("M12") + name + " ", true);
    const std::string path = AbsoluteHostPath(r, name);
    struct stat st;
    const bool present = ::stat(path.c_str(), &st) == 0;
    std::FILE* f = present && S_ISREG(st.st_mode) ? OpenForAppend(path) : nullptr;
    if (f != nullptr) {
      r.page().Write(r.Msg("M54"));
    } else if (present) {
      // There, but no list it can append to (refused, or a directory, a device, a FIFO):
      // said so, never opened (a FIFO would hang) nor made afresh over itself.
      r.page().Write(r.Msg("M94"));
    } else {
      // A name not found is a new list, made empty: said as such, not as a failure.
      r.page().Write(r.Msg("M54B"));
      f = OpenForAppend(path);
    }
    ClearStatus(r.scr, kNoticeMs);
    list.last_io_failed = f == nullptr;
    if (f != nullptr) {
      list.file.reset(f);
      list.path = path;
      list.name = name;
      list.open = true;
      // Cut to its field: a longer name would run over the label after it.
      WriteBottomField(r.scr, kNameField,
                       FileNamePart(name).substr(0, static_cast<size_t>(kNameFieldWidth)),
                       kNameFieldWidth);
    }
    if (r.file_choice_changed) r.file_choice_changed(r);
  }
  ClearStatus(r.scr, 0);
}

bool OpenKeptListFile(Reader& r, const std::string& name, const std::string& path) {
  ReferenceList& list = r.list();
  if (list.open) {
    CloseListFile(r);
    list.open = false;
  }
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::FILE* f = OpenForAppend(path);
  if (f == nullptr) return false;
  list.file.reset(f);
  list.path = path;
  list.name = name;
  list.open = true;
  list.last_io_failed = false;
  WriteBottomField(r.scr, kNameField,
                   FileNamePart(name).substr(0, static_cast<size_t>(kNameFieldWidth)),
                   kNameFieldWidth);
  return true;
}

void AddCurrentReference(Reader& r) {
  if (r.list().sink) {
    r.list().sink(r);
    return;
  }
  if (!r.list().open) ChooseListFile(r);
  if (!r.list().open) {
    // Cancelled: a collecting search must not ask again at every hit.
    r.list().collect = false;
    return;
  }
  if (r.list().file == nullptr) ReopenListForAppend(r);
  ReferenceList& list = r.list();
  if (list.holding && list.file != nullptr) {
    // A collecting search: one write for many lines. The added field shows the last one
    // when the search draws its report, or when the lines reach the file.
    list.held_line_at = list.held.size();
    list.held += r.scripture().current_reference;
    list.held += "\r\n";
    list.held_line_unshown = true;
    if (list.held.size() >= kHeldBytes) FlushListLines(r);
    if (r.scr.area != ScreenArea::kMain) SelectArea(r.scr, ScreenArea::kMain);
    return;
  }
  const std::string ref = r.scripture().current_reference;
  if (std::FILE* f = r.list().file) {
    struct stat st;
    const bool sized = ::fstat(::fileno(f), &st) == 0;
    const std::string line = ref + "\r\n";
    const bool ok = AppendToList(r, f, line, sized ? static_cast<uint64_t>(st.st_size) : 0);
    if (!ok) {
      // A line cut short by a full disk would run into the next one: take it back.
      if (sized && ::ftruncate(::fileno(f), st.st_size) == 0) std::fseek(f, 0, SEEK_END);
      std::clearerr(f);
    }
    r.list().last_io_failed = !ok;
  }
  if (CheckListIO(r)) WriteBottomField(r.scr, kAddedField, ref, kAddedFieldWidth);
  SelectArea(r.scr, ScreenArea::kMain);
}

void SaveList(Reader& r) {
  WriteHeld(r);
  std::FILE* f = r.list().open ? r.list().file.get() : nullptr;
  r.list().last_io_failed = f == nullptr || std::fflush(f) != 0 || ::fsync(::fileno(f)) != 0;
  if (!CheckListIO(r)) return;
  WriteBottomField(r.scr, kAddedField, "", kAddedFieldClearWidth);
  SelectArea(r.scr, ScreenArea::kMain);
}

void RemoveReference(Reader& r) {
  if (!r.list().open) ChooseListFile(r);
  if (!r.list().open)
    r.list().last_io_failed = true;
  else if (r.list().file == nullptr)
    ReopenListForAppend(r);
  if (!CheckListIO(r)) return;
  const std::string answer = AskReference(r, "");
  if (answer.empty()) return;
  CloseListFile(r);
  const bool rewritten = RewriteWithout(r, answer);
  ReopenListForAppend(r);
  if (!rewritten) r.list().last_io_failed = true;
  CheckListIO(r);
}

}  // namespace quorin
