// Host files: name resolution of DOS-style names and the command interpreter.
#include "platform/host_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/platform.h"

// Where the data directory lies from the installed program's directory; an absolute
// place when the install was configured with one.
#ifndef QUORIN_DATADIR_FROM_BINDIR
#define QUORIN_DATADIR_FROM_BINDIR "../share/quorin"
#endif

namespace quorin {
namespace {

bool SameIgnoringAsciiCase(const std::string& a, const char* b) {
  size_t n = a.size();
  if (std::strlen(b) != n) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// The entry of dir whose name matches component: exact first, then ignoring case (which
// lists the directory); as given when case_blind is off.
std::string MatchComponent(const std::string& dir, const std::string& component, bool case_blind) {
  if (!case_blind || component == "." || component == "..") return component;
  std::string probe = (dir.empty() ? std::string(".") : dir) + "/" + component;
  struct stat st;
  if (::stat(probe.c_str(), &st) == 0) return component;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return component;
  std::string found = component;
  while (dirent* e = ::readdir(d)) {
    if (SameIgnoringAsciiCase(component, e->d_name)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

// The host path of a DOS-style name; its components matched ignoring case when
// case_blind, else taken as given.
std::string MapName(const std::string& dos_name, const std::string& root, bool case_blind) {
  std::string name = dos_name;
  for (char& c : name)
    if (c == '\\') c = '/';
  std::string prefix;
  bool absolute = false;
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    name.erase(0, 2);  // the drive letter names no host location
  }
  if (!name.empty() && name[0] == '/') absolute = true;
  std::string out = absolute ? root : "";
  if (absolute && out.empty()) out = "/";
  if (absolute && out.back() != '/') out += "/";
  size_t i = 0;
  bool first = true;
  while (i <= name.size()) {
    size_t j = name.find('/', i);
    if (j == std::string::npos) j = name.size();
    std::string comp = name.substr(i, j - i);
    if (!comp.empty()) {
      std::string dir = out.empty() ? "" : out;
      if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
      std::string matched = MatchComponent(dir, comp, case_blind);
      if (!first && !out.empty() && out.back() != '/') out += "/";
      out += matched;
      first = false;
    }
    if (j == name.size()) break;
    i = j + 1;
  }
  if (out.empty()) out = ".";
  return out;
}

}  // namespace

std::string HostPath(const std::string& dos_name, const std::string& root) {
  return MapName(dos_name, root, true);
}

bool IsPlainFile(const std::string& host_path) {
  struct stat st;
  if (host_path.empty() || ::stat(host_path.c_str(), &st) != 0) return false;
  // A directory, a device or a FIFO is no file to read: it may never end, or never start.
  return S_ISREG(st.st_mode);
}

std::vector<std::string> DataSearchDirs(Platform& pf) {
  std::vector<std::string> dirs;
  std::string path = pf.GetEnv("PATH");
  size_t i = 0;
  while (!path.empty() && i <= path.size()) {
    size_t j = path.find(':', i);
    if (j == std::string::npos) j = path.size();
    if (j > i) dirs.push_back(path.substr(i, j - i));
    if (j == path.size()) break;
    i = j + 1;
  }
  dirs.push_back(InstalledDataDir());
  return dirs;
}

std::string InstalledDataDir() {
  // The program does not move while it runs: find its place once.
  static const std::string dir = [] {
    const std::string relative = QUORIN_DATADIR_FROM_BINDIR;
    if (!relative.empty() && relative[0] == '/') return relative;
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return relative;
    std::string exe(buf, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "/" + relative;
  }();
  return dir;
}

static std::string Absolute(const std::string& p) {
  if (!p.empty() && p[0] == '/') return p;
  char buf[4096];
  if (!::getcwd(buf, sizeof buf)) return p;
  std::string cwd = buf;
  std::string rel = p;
  while (rel.rfind("./", 0) == 0) rel.erase(0, 2);
  return cwd == "/" ? "/" + rel : cwd + "/" + rel;
}

std::string ResolveDataFile(Platform& pf, const std::string& name) {
  if (name.empty()) return "";
  // Most names are there as given: the PATH is looked at only when this one is not.
  if (const std::string path = MapName(name, pf.dos_root, false); IsPlainFile(path))
    return Absolute(path);
  std::vector<std::string> candidates = {name};
  for (const std::string& dir : DataSearchDirs(pf)) {
    std::string joined = dir;
    if (joined.back() != '/' && joined.back() != ':' && joined.back() != '\\') joined += "/";
    // A directory named twice along the PATH is looked in (and, ignoring case, listed) once.
    if (std::find(candidates.begin(), candidates.end(), joined + name) == candidates.end())
      candidates.push_back(joined + name);
  }
  // The names as given first, one test each: a file that exists under its own name is found
  // without listing a directory. Only then, in the same order, ignoring case.
  for (const bool case_blind : {false, true}) {
    for (const std::string& candidate : candidates) {
      const std::string path = MapName(candidate, pf.dos_root, case_blind);
      if (IsPlainFile(path)) return Absolute(path);
    }
  }
  return "";
}

int RunProgramAndWait(const std::string& program) {
  pid_t pid = ::fork();
  if (pid < 0) return errno == ENOMEM || errno == EAGAIN ? 8 : 2;
  if (pid == 0) {
    ::execlp(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(errno == ENOMEM ? 126 : 127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 126) return 8;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return 2;
  return 0;
}

}  // namespace quorin
