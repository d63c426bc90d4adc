// File selector: typed file names completed with a default extension, and the window
// that lists a directory's subdirectories and matching files to walk through and choose.
#include "screen/file_selector.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/host_files.h"
#include "platform/keys.h"
#include "screen/areas.h"
#include "screen/folding.h"
#include "screen/hotkeys.h"

namespace quorin {
namespace {

constexpr int kListRows = 20;  // 99 entries and the mark of a fuller directory
constexpr int kColumns = 5;
constexpr int kColumnWidth = 13;
constexpr size_t kShownWidth = 12;
constexpr uint8_t kCutMark = 175;  // », in the last shown column of a name too long to show
constexpr const char* kParentEntry = "..\\";
constexpr const char* kFullListing = "...";

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

enum class EntryKind { kNone, kDirectory, kFile };

struct Entry {
  std::string name;  // the host name; a directory's ends with a backslash
  EntryKind kind = EntryKind::kNone;
  std::string label;  // shown instead of the name when set (the parent directory's)
};

std::string CurrentDirectory() {
  char buf[4096];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

bool IsDirectory(const std::string& host_path) {
  struct stat st;
  return !host_path.empty() && ::stat(host_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Wildcards of one name part: "*" any run of characters, "?" any one; letters compared
// folded, so that *.IND finds list.ind.
bool GlobMatch(std::string_view pattern, std::string_view text) {
  size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || FoldChar(static_cast<uint8_t>(pattern[p])) ==
                                         FoldChar(static_cast<uint8_t>(text[t])))) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Splits at the last dot: the name part, and the extension without its dot.
std::pair<std::string_view, std::string_view> SplitExtension(std::string_view s) {
  size_t dot = s.rfind('.');
  if (dot == std::string_view::npos) return {s, std::string_view()};
  return {s.substr(0, dot), s.substr(dot + 1)};
}

// The name and the extension are matched each on its own, so that *.* also lists names
// without an extension and *.NOT lists none of them.
bool MatchesMask(const std::string& mask, const std::string& file) {
  auto [mask_name, mask_ext] = SplitExtension(mask);
  auto [file_name, file_ext] = SplitExtension(file);
  return GlobMatch(mask_name, file_name) && GlobMatch(mask_ext, file_ext);
}

bool NameBefore(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    uint8_t x = UpCase(static_cast<uint8_t>(a[i])), y = UpCase(static_cast<uint8_t>(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// The current directory's subdirectories, then its files that match the mask, each
// group by name; hidden (dot) names are left out but the parent, which the root lacks.
// At most max_listed entries, then the mark "..." when the directory holds more.
std::vector<Entry> ReadListing(const std::string& mask, int max_listed) {
  std::vector<std::string> dirs, files;
  bool parent = false;
  if (DIR* d = ::opendir(".")) {
    const bool at_root = CurrentDirectory() == "/";
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n == "..") {
        parent = !at_root;
        continue;
      }
      if (n.empty() || n[0] == '.') continue;
      struct stat st;
      if (::stat(n.c_str(), &st) != 0) continue;
      if (S_ISDIR(st.st_mode)) {
        dirs.push_back(n);
      } else if (S_ISREG(st.st_mode) && MatchesMask(mask, Utf8ToCp437(n))) {
        files.push_back(n);
      }
    }
    ::closedir(d);
  }
  std::sort(dirs.begin(), dirs.end(), NameBefore);
  std::sort(files.begin(), files.end(), NameBefore);

  std::vector<Entry> out;
  auto add = [&](std::string name, EntryKind kind) {
    if (static_cast<int>(out.size()) < max_listed) out.push_back({std::move(name), kind, {}});
  };
  if (parent) add(kParentEntry, EntryKind::kDirectory);
  for (const std::string& n : dirs) add(n + "\\", EntryKind::kDirectory);
  for (const std::string& n : files) add(n, EntryKind::kFile);
  if (static_cast<int>(out.size()) == max_listed)
    out.push_back({kFullListing, EntryKind::kNone, {}});
  return out;
}

// What the listing shows for an entry: 12 columns, a longer name cut with a mark.
std::string EntryText(const Entry& e) {
  if (!e.label.empty()) return e.label.substr(0, kShownWidth);
  std::string t = Utf8ToCp437(e.name);
  if (t.size() > kShownWidth) {
    t.resize(kShownWidth - 1);
    t.push_back(static_cast<char>(kCutMark));
  }
  t.resize(kShownWidth, ' ');
  return t;
}

uint8_t Reversed(uint8_t attr) {
  return static_cast<uint8_t>(((attr & 0x07) << 4) | ((attr >> 4) & 0x07));
}

void ShowEntry(TextPage& p, const std::vector<Entry>& listing, int i, bool highlighted) {
  if (i < 1 || i > static_cast<int>(listing.size())) return;
  const uint8_t normal = p.Attr();
  p.GotoXY((i - 1) % kColumns * kColumnWidth + 1, (i - 1) / kColumns + 1);
  if (highlighted) p.SetAttr(Reversed(normal));
  p.Write(EntryText(listing[static_cast<size_t>(i - 1)]));
  p.SetAttr(normal);
}

void ShowListing(TextPage& p, const std::vector<Entry>& listing) {
  p.ClrScr();
  for (int i = 1; i <= static_cast<int>(listing.size()); ++i) ShowEntry(p, listing, i, false);
}

// The user's choice in the listing: Esc, or Enter on an entry that exists (in current).
uint8_t Choose(Screen& s, const std::vector<Entry>& listing, int& current) {
  TextPage& p = s.page();
  const Screen::Window& w = s.window;
  const int count = static_cast<int>(listing.size());
  current = 1;
  for (;;) {
    int next = current;
    uint8_t answer = 0;
    ShowEntry(p, listing, current, true);
    MouseReading press = WaitKeyOrPress(s);
    if (press.buttons > 0) {
      while (MouseStatus(s).buttons != 0) s.pf.WaitInput();
      MouseHide(s);
      const int c = press.x / 8 + 1, r = press.y / 8 + 1;
      if (c >= w.left && c <= w.right && r >= w.top && r <= w.bottom) {
        int i = kColumns * (r - w.top) + (c - w.left) / kColumnWidth + 1;
        if (i <= count) {
          next = i;
          answer = kEnter;
        }
      }
    } else {
      MouseHide(s);
      const Key key = ReadKeyValue(s.pf);
      if (!key.extended()) answer = UpCase(key.ch);
      if (key.IsExt(kRight) && current < count) next = current + 1;
      if (key.IsExt(kLeft) && current > 1) next = current - 1;
      const bool down = key.IsExt(kDown) || key.IsExt(kWheelDown) || key.IsExt(kPageWheelDown);
      const bool up = key.IsExt(kUp) || key.IsExt(kWheelUp) || key.IsExt(kPageWheelUp);
      if (down && current + kColumns <= count) next = current + kColumns;
      if (up && current > kColumns) next = current - kColumns;
    }
    ShowEntry(p, listing, current, false);
    current = next;
    if (answer == kEsc || (answer == kEnter && count > 0)) return answer;
  }
}

// The directory a typed directory part names: trailing stars, dots and separators go,
// but not the dots of a parent ".."; a part that named the root stays the root.
std::string DirectoryToEnter(const std::string& part) {
  std::string t = part;
  while (!t.empty()) {
    char c = t.back();
    if (c == '.' && t.size() >= 2 && t[t.size() - 2] == '.' &&
        (t.size() == 2 || IsSeparator(t[t.size() - 3]) || t[t.size() - 3] == ':'))
      break;
    if (c != '*' && c != '.' && !IsSeparator(c)) break;
    t.pop_back();
  }
  const size_t drive = part.size() >= 2 && part[1] == ':' ? 2 : 0;
  const bool rooted = part.size() > drive && IsSeparator(part[drive]);
  if (rooted && t.size() <= drive) t = part.substr(0, drive) + "/";
  return t;
}

// Puts the starting directory back however the selector ends, a failure included.
class DirectoryRestorer {
 public:
  DirectoryRestorer() : start_(CurrentDirectory()) {}
  ~DirectoryRestorer() {
    if (!start_.empty() && ::chdir(start_.c_str()) != 0) {
      // The starting directory went away meanwhile; there is nothing to go back to.
    }
  }
  DirectoryRestorer(const DirectoryRestorer&) = delete;
  DirectoryRestorer& operator=(const DirectoryRestorer&) = delete;

 private:
  std::string start_;
};

}  // namespace

void NormaliseFileName(std::string& name, const std::string& default_extension) {
  std::string n;
  for (char c : name)
    if (c != ' ' && c != ',' && c != ';') n.push_back(c);
  const std::string any = default_extension.empty() ? "*.*" : "*." + default_extension;
  if (n.empty() || n.back() == ':' || IsSeparator(n.back())) n += any;
  size_t dots = n.find("..");
  std::string_view looked = n;
  if (dots != std::string::npos) looked = looked.substr(dots + 2);
  if (looked.find('.') == std::string_view::npos)
    n += default_extension.empty() ? ".*" : "." + default_extension;
  name = n;
}

bool HasWildcard(const std::string& name) {
  return name.empty() || name.find_first_of("*?") != std::string::npos || name.back() == ':' ||
         IsSeparator(name.back());
}

uint8_t SelectFile(Screen& s, std::string& name) {
  // From row 2, and on a short terminal a row less: the frame ends above the status line,
  // where the name was asked.
  const int rows = std::min(kListRows, s.StatusRow() - 4);
  OpenWindow(s, rows, 65, 1, s.Msg("M19"));
  for (char& c : name) c = static_cast<char>(FoldChar(static_cast<uint8_t>(c)));
  const DirectoryRestorer restorer;

  if (!HasWildcard(name)) {
    std::string found = ResolveDataFile(s.pf, name);
    if (!found.empty()) name = found;
  }
  if (name.empty()) name = "*.*";
  // The final separator goes, but not one that names the root (alone, or after a drive).
  const size_t drive = name.size() >= 2 && name[1] == ':' ? 2 : 0;
  if (IsSeparator(name.back()) && name.size() > drive + 1) name.pop_back();

  std::string dir_part, name_part, ext_part;
  size_t cut = name.find_last_of("\\/:");
  dir_part = cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
  std::string rest = cut == std::string::npos ? name : name.substr(cut + 1);
  size_t dot = rest.rfind('.');
  name_part = rest.substr(0, dot);
  ext_part = dot == std::string::npos ? std::string() : rest.substr(dot);
  if (IsDirectory(HostPath(name))) {
    dir_part = name;
    name_part = "*";
    ext_part = ".*";
  }
  const std::string target = DirectoryToEnter(dir_part);
  if (!target.empty() && ::chdir(HostPath(target).c_str()) != 0) {
    // A directory that is not there: the current one is listed instead.
  }

  const std::string mask = name_part + ext_part;
  uint8_t answer = 27;
  std::string chosen;
  for (;;) {
    std::vector<Entry> listing = ReadListing(mask, rows * kColumns - 1);
    for (Entry& e : listing)
      if (e.name == kParentEntry) e.label = s.Msg("M19B").empty() ? ".." : s.Msg("M19B");
    ShowListing(s.page(), listing);
    int current = 1;
    answer = Choose(s, listing, current);
    if (answer == kEsc) break;
    const Entry& e = listing[static_cast<size_t>(current - 1)];
    if (e.kind == EntryKind::kFile) {
      chosen = e.name;
      break;
    }
    if (e.kind == EntryKind::kDirectory) {
      std::string d = e.name.substr(0, e.name.size() - 1);
      if (::chdir(d.c_str()) != 0) {
        // Gone or closed to us since it was listed: the same directory is listed again.
      }
    }
  }

  if (answer == kEnter) {
    std::string here = CurrentDirectory();
    if (!here.empty() && here.back() == '/') here.pop_back();
    name = here + "/" + chosen;
  } else {
    name = mask;
  }
  CloseWindow(s);
  return answer;
}

}  // namespace quorin
