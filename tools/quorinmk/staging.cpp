// Data builder: writes a build into a hidden temporary directory and renames it in at the end.
#include "tools/quorinmk/staging.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/error_text.h"
#include "platform/safe_file.h"
#include "tools/quorinmk/text_convert.h"

namespace quorin::mk {
namespace fs = std::filesystem;

namespace {

constexpr const char* kTempPrefix = ".quorinmk-tmp-";

// Temporary directories are named .quorinmk-tmp-<pid>-<random>; one whose process no
// longer runs was left by an interrupted build.
void RemoveLeftovers(const std::string& out_dir) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(out_dir, ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(kTempPrefix, 0) != 0) continue;
    long pid = std::strtol(name.c_str() + std::strlen(kTempPrefix), nullptr, 10);
    if (pid <= 0 || pid == getpid()) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;
    std::error_code ignored;
    fs::remove_all(entry.path(), ignored);
  }
}

}  // namespace

Staging::~Staging() {
  if (committed_) return;
  std::error_code ec;
  if (!temp_dir_.empty()) fs::remove_all(temp_dir_, ec);
  if (created_out_dir_ && fs::is_empty(out_dir_, ec)) fs::remove(out_dir_, ec);
}

bool Staging::Open(const std::string& out_dir, std::string* error, const FileFaults* faults) {
  faults_ = faults;
  out_dir_ = out_dir.empty() ? "." : out_dir;
  std::error_code ec;
  if (!fs::exists(out_dir_, ec)) {
    if (!fs::create_directories(out_dir_, ec)) {
      *error = "création du répertoire de sortie " + out_dir_ +
               " impossible : " + SystemErrorText(ec.value());
      return false;
    }
    created_out_dir_ = true;
  } else if (!fs::is_directory(out_dir_, ec)) {
    *error = "la sortie " + out_dir_ + " n'est pas un répertoire";
    return false;
  }
  RemoveLeftovers(out_dir_);
  std::string pattern =
      (fs::path(out_dir_) / (kTempPrefix + std::to_string(getpid()) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    *error = "création d'un répertoire temporaire dans " + out_dir_ +
             " impossible : " + SystemErrorText(errno);
    return false;
  }
  temp_dir_ = pattern;
  return true;
}

bool Staging::Write(const std::string& name, const std::string& bytes, std::string* error) {
  const std::string path = (fs::path(temp_dir_) / name).string();
  // The directory is our own fresh one; still, nothing found there is written through.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = "création de " + path + " impossible : " + SystemErrorText(errno);
    return false;
  }
  OutputFile out;
  out.Adopt(fd, name, faults_);
  out.Write(bytes);
  out.Sync();
  if (!out.Close()) {
    *error = "écriture de " + path + " impossible : " + SystemErrorText(out.error());
    return false;
  }
  written_.push_back(name);
  return true;
}

bool Staging::Rename(const std::string& from, const std::string& to, const std::string& name) {
  if (faults_ != nullptr) {
    int err = 0;
    if (faults_->Allowed(name, FileOp::kRename, renames_[name]++, 1, &err) == 0) {
      errno = err;
      return false;
    }
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool Staging::Commit(const std::vector<std::string>& stale, std::string* error) {
  new_files_left_.clear();
  auto fail = [&](const std::string& what, int err) {
    *error = what + " impossible : " + SystemErrorText(err);
    return false;
  };
  const fs::path out(out_dir_), temp(temp_dir_), old = temp / ".old";
  if (!SyncDirectoryOf((temp / "x").string()))
    return fail("synchronisation de " + temp_dir_, errno);
  if (::mkdir(old.c_str(), 0700) != 0) return fail("création de " + old.string(), errno);

  // The old files stay reachable under .old (a second link) until the new set is in.
  std::vector<std::string> names = written_;
  names.insert(names.end(), stale.begin(), stale.end());
  std::map<std::string, bool> had_old;
  for (const std::string& name : names) {
    struct stat st;
    const std::string target = (out / name).string();
    had_old[name] = ::lstat(target.c_str(), &st) == 0;
    if (had_old[name] && ::link(target.c_str(), (old / name).c_str()) != 0)
      return fail("mise de côté de l'ancien " + name, errno);
  }

  // Moves in, in order; `moved` counts the files changed so far, for the way back.
  std::vector<std::string> changed;
  std::string failure;
  int failure_errno = 0;
  for (const std::string& name : written_) {
    if (!Rename((temp / name).string(), (out / name).string(), name)) {
      failure = "déplacement de " + name + " dans " + out_dir_;
      failure_errno = errno;
      break;
    }
    changed.push_back(name);
  }
  if (failure.empty()) {
    for (const std::string& name : stale) {
      if (!had_old[name]) continue;
      if (::unlink((out / name).c_str()) != 0) {
        failure = "suppression de l'ancien " + name + " de " + out_dir_;
        failure_errno = errno;
        break;
      }
      changed.push_back(name);
    }
  }
  if (!failure.empty()) {
    // Back to the old set, newest change first.
    for (auto it = changed.rbegin(); it != changed.rend(); ++it) {
      const std::string& name = *it;
      const std::string target = (out / name).string();
      const bool restored = had_old[name] ? Rename((old / name).string(), target, name)
                                          : ::unlink(target.c_str()) == 0 || errno == ENOENT;
      if (!restored) new_files_left_.push_back(name);
    }
    SyncDirectoryOf((out / "x").string());
    std::sort(new_files_left_.begin(), new_files_left_.end());
    return fail(failure, failure_errno);
  }
  SyncDirectoryOf((out / "x").string());
  std::error_code ec;
  fs::remove_all(temp_dir_, ec);
  committed_ = true;
  return true;
}

}  // namespace quorin::mk
