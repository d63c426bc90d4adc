// Notes pair switch: the journal of a switch, its completion after a kill, and the removal
// of the temporaries that killed rebuilds leave.
#include "note_files/notes_pair.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/safe_file.h"

namespace quorin {
namespace {

constexpr std::string_view kJournalFirstLine = "quorin notes pair switch";
constexpr const char* kJournalExtension = "PAIR";
// What a replacement file adds to its target's name: a dot and six hexadecimal digits.
constexpr size_t kTempSuffix = 7;

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The target a replacement temporary stands for: ".MINE.TAB.1a2b3c" -> "MINE.TAB"; "" when
// the name is no such temporary.
std::string_view TargetOfTemporary(std::string_view temp) {
  if (temp.size() < 1 + 1 + kTempSuffix || temp[0] != '.') return {};
  const std::string_view suffix = temp.substr(temp.size() - kTempSuffix);
  if (suffix[0] != '.') return {};
  for (char c : suffix.substr(1))
    if (!IsHex(c)) return {};
  return temp.substr(1, temp.size() - 1 - kTempSuffix);
}

// NAME.EXT for one of the extensions of the pair's files.
bool IsPairFile(std::string_view file, const std::string& name) {
  if (file.size() <= name.size() + 1 || file[name.size()] != '.' ||
      !SameIgnoringCase(file.substr(0, name.size()), name))
    return false;
  const std::string_view ext = file.substr(name.size() + 1);
  for (const char* e : {"TAB", "NOT", "BAK", kJournalExtension})
    if (SameIgnoringCase(ext, e)) return true;
  return false;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string JournalPath(const PairPlace& place) {
  return place.dir + "/." + place.name + "." + kJournalExtension;
}

std::string_view DirOf(std::string_view path) {
  const size_t cut = path.find_last_of('/');
  return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut);
}

std::string_view BaseOf(std::string_view path) {
  const size_t cut = path.find_last_of('/');
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// The moves a journal names (temporary, target; full paths: a target that was a link is
// the file it named), or false when it is no journal: every line is checked, so that
// nothing is ever moved but a replacement's temporary onto its own target beside it.
bool ReadJournal(const std::string& path, std::vector<std::pair<std::string, std::string>>& moves) {
  InputFile in;
  if (in.Open(path) != OpenStatus::kOk || in.size() > 4096) return false;
  std::string text(static_cast<size_t>(in.size()), '\0');
  if (in.Read(text.data(), text.size()) != static_cast<ptrdiff_t>(text.size())) return false;
  std::string_view rest = text;
  bool first = true;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    if (end == std::string_view::npos) return false;
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    if (first) {
      if (line != kJournalFirstLine) return false;
      first = false;
      continue;
    }
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return false;
    const std::string_view temp = line.substr(0, tab), target = line.substr(tab + 1);
    if (target.empty() || target[0] != '/' || DirOf(temp) != DirOf(target) ||
        TargetOfTemporary(BaseOf(temp)) != BaseOf(target))
      return false;
    moves.emplace_back(std::string(temp), std::string(target));
  }
  return !first;
}

bool CompleteLocked(const PairPlace& place, const FileFaults* faults) {
  const std::string journal = JournalPath(place);
  if (!IsRegularFile(journal)) return true;
  std::vector<std::pair<std::string, std::string>> moves;
  // A file of that name that is no journal of ours is not acted upon.
  if (!ReadJournal(journal, moves)) return true;
  for (const auto& [temp, target] : moves) {
    // A temporary no longer there was renamed before the kill.
    if (IsRegularFile(temp) && RenameFile(temp, target, faults) != 0) return false;
  }
  for (const auto& move : moves) SyncDirectoryOf(move.second, faults);
  RemoveFile(journal, faults);
  SyncDirectoryOf(journal, faults);
  return true;
}

}  // namespace

PairPlace PlaceOf(const std::string& path) {
  const size_t cut = path.find_last_of('/');
  PairPlace p;
  p.dir = cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
  p.name = cut == std::string::npos ? path : path.substr(cut + 1);
  const size_t dot = p.name.rfind('.');
  if (dot != std::string::npos) p.name.resize(dot);
  return p;
}

PairLock::PairLock(const std::string& dir) {
  fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

PairLock::~PairLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool CompletePendingSwitch(const PairPlace& place, const FileFaults* faults, bool locked) {
  // The common case, no journal, takes no lock.
  if (!IsRegularFile(JournalPath(place))) return true;
  if (locked) return CompleteLocked(place, faults);
  PairLock lock(place.dir);
  return CompleteLocked(place, faults);
}

int SwitchPair(const PairPlace& place,
               const std::vector<std::pair<std::string, std::string>>& temp_to_target,
               const FileFaults* faults) {
  auto remove_temporaries = [&] {
    for (const auto& move : temp_to_target) RemoveFile(move.first, faults);
  };
  std::string text(kJournalFirstLine);
  text += '\n';
  for (const auto& [temp, target] : temp_to_target) {
    // What the next open could not take back from the journal is not switched this way.
    if (target.empty() || target[0] != '/' || DirOf(temp) != DirOf(target) ||
        TargetOfTemporary(BaseOf(temp)) != BaseOf(target)) {
      remove_temporaries();
      return EINVAL;
    }
    text += temp + "\t" + target + "\n";
  }
  const std::string journal = JournalPath(place);
  ReplacementFile out;
  if (!out.Create(journal, faults, "", 0600) || !out.Write(text) || !out.Commit()) {
    remove_temporaries();
    return out.error() != 0 ? out.error() : EIO;
  }
  for (size_t i = 0; i < temp_to_target.size(); ++i) {
    const int err = RenameFile(temp_to_target[i].first, temp_to_target[i].second, faults);
    if (err == 0) continue;
    if (i == 0) {
      // Nothing moved: the switch is called off, the journal first.
      RemoveFile(journal, faults);
      remove_temporaries();
    }
    return err;
  }
  for (const auto& move : temp_to_target) SyncDirectoryOf(move.second, faults);
  RemoveFile(journal, faults);
  SyncDirectoryOf(journal, faults);
  return 0;
}

int RemoveStaleTemporaries(const PairPlace& place, const FileFaults* faults) {
  DIR* d = ::opendir(place.dir.c_str());
  if (d == nullptr) return 0;
  std::vector<std::string> stale;
  const std::string journal = "." + place.name + "." + kJournalExtension;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view target = TargetOfTemporary(e->d_name);
    if (!target.empty() && (IsPairFile(target, place.name) || SameIgnoringCase(target, journal)))
      stale.emplace_back(e->d_name);
  }
  ::closedir(d);
  int removed = 0;
  for (const std::string& name : stale) {
    const std::string path = place.dir + "/" + name;
    // Only files: a directory or a link of such a name is not a temporary of ours.
    if (IsRegularFile(path) && RemoveFile(path, faults)) ++removed;
  }
  if (removed > 0) SyncDirectoryOf(JournalPath(place), faults);
  return removed;
}

}  // namespace quorin
