// Kept state: reads and writes the small file that carries the user's choices from one
// run to the next. One "key value" line each, between a header and an end line, so that a
// file cut short or made by something else is recognised and passed over whole.
#include "core/kept_state.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <system_error>

#include "context/reader.h"
#include "lists/list_file.h"
#include "lists/list_state.h"
#include "note_files/notes_files.h"
#include "note_files/notes_state.h"
#include "platform/cp437.h"
#include "platform/host_files.h"
#include "platform/keys.h"
#include "platform/safe_file.h"
#include "scripture/position.h"
#include "scripture/reference.h"
#include "scripture/scripture_state.h"
#include "search/expression.h"
#include "search/search_state.h"

namespace quorin {
namespace {

// Moves the user's choices between the Reader and a text file whose path joins a state directory
// and a hash of the data directory. On the way in, the whole file is checked and split into a map
// before the first value is applied, so a malformed file changes nothing; each restore step then
// checks its own values and skips those it cannot use. On the way out, the full text is built in
// memory before a file is touched. Both ways share the key names, so a key renamed on one side
// must be renamed on the other. Where no path can be formed, both do nothing.
constexpr std::string_view kHeader = "quorin state 1";
constexpr std::string_view kEndLine = "end";
// Far above what the few lines take: anything larger is not ours.
constexpr uint64_t kMaxStateBytes = 64 * 1024;

// The canonical form gives one data set the same name, and so the same state file, whether it was
// reached by a relative path or through a symbolic link. An empty result, when the verse file is
// not found, turns kept state off.
std::string DataDirectory(Reader& r) {
  const std::string verse_file = ResolveDataFile(r.pf, r.config.verse_file);
  if (verse_file.empty()) return "";
  std::error_code ec;
  const std::filesystem::path dir =
      std::filesystem::weakly_canonical(std::filesystem::path(verse_file).parent_path(), ec);
  return ec ? std::filesystem::path(verse_file).parent_path().string() : dir.string();
}

std::string StateDirectory(Reader& r) {
  std::string base = r.pf.GetEnv("XDG_STATE_HOME");
  // A relative value would make the place depend on the current directory, so it counts as unset
  // and HOME is tried next, under the same rule.
  if (base.empty() || base[0] != '/') {
    const std::string home = r.pf.GetEnv("HOME");
    if (home.empty() || home[0] != '/') return "";
    base = home + "/.local/state";
  }
  return base + "/quorin";
}

// A name for the data directory that any file system takes: its 64-bit FNV-1a hash. The
// file also names the directory itself, so that two directories of one hash never mix.
std::string StateFileName(const std::string& data_dir) {
  // The multiplication is meant to wrap at 64 bits. The cast keeps bytes above 127 from being
  // sign-extended where char is signed. A change to this sum gives other file names, and state
  // already saved would no longer be found.
  uint64_t h = 14695981039346656037ull;
  for (char c : data_dir) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  char buf[40];
  std::snprintf(buf, sizeof buf, "data-%016llx.state", static_cast<unsigned long long>(h));
  return buf;
}

// No line end, no control character: what a line of the file can carry back whole.
bool Printable(std::string_view value) {
  // Bytes from 128 up pass, so UTF-8 text is kept. Line and ReadStateFile both apply this test: a
  // value that fails it is left out on writing, since on reading it would condemn the whole file.
  for (char c : value)
    if (static_cast<uint8_t>(c) < 32 || c == 127) return false;
  return true;
}

std::string CurrentDirectory() {
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  return ec ? "" : cwd.string();
}

// A file of the current directory is named by its own name, as the user would type it.
std::string ShortName(const std::string& full) {
  const std::filesystem::path p(full);
  // The comparison is of text: with "/home/u" current, "/home/u/notes" becomes "notes", while a
  // file elsewhere keeps its full path.
  if (p.has_parent_path() && p.parent_path().string() == CurrentDirectory())
    return p.filename().string();
  return full;
}

// The slot's notes files, named by the full host path of their base.
std::string NotesBasePath(const NotesSlot& s) {
  if (!s.open || s.text_path.empty()) return "";
  const size_t slash = s.text_path.find_last_of('/');
  const size_t dot = s.text_path.find_last_of('.');
  // A dot before the last slash belongs to a directory, not to an extension: "/d/my.txt" gives
  // "/d/my", but "/a.b/my" gives "".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return s.text_path.substr(0, dot);
}

using Values = std::map<std::string, std::string, std::less<>>;

// The lines of a well-formed file of this data set; false for anything else.
bool ReadStateFile(Reader& r, const std::string& path, const std::string& data_dir,
                   Values& values) {
  InputFile in;
  if (in.Open(path, &r.pf.file_faults) != OpenStatus::kOk || in.size() > kMaxStateBytes)
    return false;
  std::string text;
  char buf[4096];
  for (;;) {
    const ptrdiff_t n = in.Read(buf, sizeof buf);
    if (n < 0) return false;
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    // Counted again while reading, in case the file grows after its size was checked.
    if (text.size() > kMaxStateBytes) return false;
  }
  bool header = false, ended = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    if (nl == std::string::npos) return false;  // the last line always ends
    const std::string_view line(text.data() + at, nl - at);
    at = nl + 1;
    // Nothing may follow the end line, not even an empty line.
    if (ended || !Printable(line)) return false;
    if (!header) {
      if (line != kHeader) return false;
      header = true;
      continue;
    }
    if (line == kEndLine) {
      ended = true;
      continue;
    }
    // The first space alone divides the line, so a value may hold spaces: "from GEN 1" gives the
    // key "from" and the value "GEN 1".
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) return false;
    // When a key comes twice, emplace keeps the first value. The map may already hold pairs when a
    // later line makes this function return false, so the caller must not use it then.
    values.emplace(std::string(line.substr(0, space)), std::string(line.substr(space + 1)));
  }
  if (!ended) return false;
  const auto data = values.find("data");
  return data != values.end() && data->second == data_dir;
}

const std::string* Find(const Values& v, std::string_view key) {
  const auto it = v.find(key);
  return it == v.end() ? nullptr : &it->second;
}

bool ReadNumber(const Values& v, std::string_view key, long min, long max, long& out) {
  const std::string* text = Find(v, key);
  // Ten digits at most keep the sum below within a 64-bit long. Signs and spaces are refused, and
  // out is left untouched on failure, so the caller's setting stands.
  if (text == nullptr || text->empty() || text->size() > 10) return false;
  long n = 0;
  for (char c : *text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < min || n > max) return false;
  out = n;
  return true;
}

void RestoreNotes(Reader& r, const Values& v) {
  const std::string* base = Find(v, "notes");
  if (base == nullptr || base->empty() || (*base)[0] != '/') return;
  OpenNotesSlot(r, ShortName(*base), kOwnNotes);
  // A slot that could not be opened must not go on carrying a base name.
  if (!r.notes().slot(kOwnNotes).open) r.notes().slot(kOwnNotes).base_name.clear();
}

void RestoreList(Reader& r, const Values& v) {
  const std::string* path = Find(v, "list");
  const std::string* name = Find(v, "list-name");
  if (path == nullptr || path->empty() || (*path)[0] != '/') return;
  std::string shown = name != nullptr && !name->empty() ? Utf8ToCp437(*name) : *path;
  // A name too long for the list's name field gives way to one made from the path. The file itself
  // is opened by its full path, whichever name is shown.
  if (shown.size() > static_cast<size_t>(kListNameLength)) shown = ShortName(*path);
  OpenKeptListFile(r, shown, *path);
}

void RestoreSearch(Reader& r, const Values& v) {
  SearchState& s = r.search();
  if (const std::string* e = Find(v, "expression"); e != nullptr && !e->empty()) {
    const std::string expression = Utf8ToCp437(*e);
    if (expression.size() <= 75) {
      // The parser takes its text from the search state, so the expression is stored before it is
      // known to be good. On failure both it and the query are emptied, leaving no half-parsed
      // search.
      s.expression = expression;
      if (!ParseSearchExpression(r)) {
        s.expression.clear();
        s.query = SearchQuery{};
      }
    }
  }
  for (const char* key : {"from", "to"}) {
    const std::string* ref = Find(v, key);
    if (ref == nullptr || ref->empty()) continue;
    const std::string text = Utf8ToCp437(*ref);
    // The first letter of the key picks the end of the range. A text that is too long leaves that
    // end as it was.
    if (text.size() <= 20) (key[0] == 'f' ? s.start_reference : s.end_reference) = text;
  }
  long count = 0;
  // Unit and count are taken together or not at all: "V" allows 1 to 7 and "C" just 1, so "C" with
  // a count of 3 restores neither.
  if (const std::string* unit = Find(v, "unit");
      unit != nullptr && (*unit == "V" || *unit == "C") &&
      ReadNumber(v, "unit-count", 1, *unit == "V" ? 7 : 1, count)) {
    s.unit = (*unit)[0];
    s.unit_count = static_cast<int>(count);
  }
  if (const std::string* field = Find(v, "unit-field"); field != nullptr && field->size() <= 2)
    s.unit_field = *field;
  long collect = 0;
  if (ReadNumber(v, "collect", 0, 1, collect)) r.list().collect = collect == 1;
}

void RestoreAutoShow(Reader& r, const Values& v) {
  long byte = 0;
  if (!ReadNumber(v, "auto-show", 1, 255, byte)) return;
  // The marker is kept as the decimal value of its byte, "*" as 42. It is checked against the
  // characters of the loaded message, so one that these do not offer is dropped.
  const std::string allowed = r.Msg("M37T") + std::string{static_cast<char>(kNoteMarker1), '*'};
  if (allowed.find(static_cast<char>(byte)) != std::string::npos)
    r.notes().auto_show = static_cast<uint8_t>(byte);
}

void RestoreVerse(Reader& r, const Values& v) {
  ScriptureState& s = r.scripture();
  long verse = 0;
  // The upper bound comes from the loaded verse table, so the verse file has to be read before
  // this runs.
  if (s.verses.V < 1 || !ReadNumber(v, "verse", 1, s.verses.V, verse)) return;
  s.pos.v = static_cast<int32_t>(verse);
  // The verse number must be set first and the position normalized next, since the reference texts
  // below are formatted from that position.
  NormalizePosition(r);
  s.page_top_verse = s.pos.v;
  s.current_reference = FormatReference(r);
  s.last_entered_reference = s.current_reference;
}

void Line(std::string& out, std::string_view key, const std::string& value) {
  // An empty value writes no line, and on the next run its missing key leaves the setting as it
  // is.
  if (value.empty() || !Printable(value)) return;
  out.append(key).append(" ").append(value).append("\n");
}

// A directory and those above it made where missing, private to the user as the state
// directory should be.
void MakeDirectories(const std::string& dir) {
  // The search starts at 1 to pass over the root's slash: "/a/b" makes "/a", then "/a/b". A
  // directory that already exists is accepted and keeps its permissions.
  for (size_t cut = dir.find('/', 1);; cut = dir.find('/', cut + 1)) {
    const std::string part = cut == std::string::npos ? dir : dir.substr(0, cut);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
    if (cut == std::string::npos) return;
  }
}

}  // namespace

std::string KeptStatePath(Reader& r) {
  const std::string dir = StateDirectory(r);
  if (dir.empty()) return "";
  const std::string data_dir = DataDirectory(r);
  if (data_dir.empty()) return "";
  return dir + "/" + StateFileName(data_dir);
}

void RestoreKeptState(Reader& r) {
  const std::string path = KeptStatePath(r);
  if (path.empty()) return;
  Values v;
  if (!ReadStateFile(r, path, DataDirectory(r), v)) return;
  RestoreNotes(r, v);
  RestoreList(r, v);
  RestoreSearch(r, v);
  RestoreAutoShow(r, v);
  RestoreVerse(r, v);
}

void WriteKeptState(Reader& r) {
  const std::string path = KeptStatePath(r);
  if (path.empty()) return;
  const ScriptureState& sc = r.scripture();
  const SearchState& s = r.search();
  const ReferenceList& list = r.list();
  std::string out;
  out.append(kHeader).append("\n");
  Line(out, "data", DataDirectory(r));
  Line(out, "verse", std::to_string(sc.pos.v));
  Line(out, "notes", NotesBasePath(r.notes().slot(kOwnNotes)));
  // A closed list is not recorded, so the next run does not reopen it.
  if (list.open) {
    Line(out, "list", list.path);
    Line(out, "list-name", Cp437ToUtf8(list.name, false));
  }
  // Texts held in cp437 go out as UTF-8, and the restore steps convert them back before measuring
  // their length.
  Line(out, "expression", Cp437ToUtf8(s.expression, false));
  Line(out, "from", Cp437ToUtf8(s.start_reference, false));
  Line(out, "to", Cp437ToUtf8(s.end_reference, false));
  Line(out, "unit", std::string(1, s.unit));
  Line(out, "unit-count", std::to_string(s.unit_count));
  Line(out, "unit-field", s.unit_field);
  Line(out, "collect", list.collect ? "1" : "0");
  Line(out, "auto-show", std::to_string(r.notes().auto_show));
  out.append(kEndLine).append("\n");

  MakeDirectories(path.substr(0, path.find_last_of('/')));
  ReplacementFile file;
  // Commit is reached only after the whole text was written. A failure here is silent: the choices
  // are just not kept.
  if (!file.Create(path, &r.pf.file_faults, "", 0600) || !file.Write(out)) return;
  file.Commit();
}

}  // namespace quorin
