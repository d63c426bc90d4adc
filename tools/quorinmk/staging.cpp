// Data builder: writes a build into a hidden temporary directory and renames it in at the end.
#include "tools/quorinmk/staging.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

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

bool Staging::Open(const std::string& out_dir, std::string* error) {
  out_dir_ = out_dir.empty() ? "." : out_dir;
  std::error_code ec;
  if (!fs::exists(out_dir_, ec)) {
    if (!fs::create_directories(out_dir_, ec)) {
      *error = "cannot create the output directory " + out_dir_ + ": " + ec.message();
      return false;
    }
    created_out_dir_ = true;
  } else if (!fs::is_directory(out_dir_, ec)) {
    *error = "the output " + out_dir_ + " is not a directory";
    return false;
  }
  RemoveLeftovers(out_dir_);
  std::string pattern =
      (fs::path(out_dir_) / (kTempPrefix + std::to_string(getpid()) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    *error = "cannot create a temporary directory in " + out_dir_ + ": " + std::strerror(errno);
    return false;
  }
  temp_dir_ = pattern;
  return true;
}

bool Staging::Write(const std::string& name, const std::string& bytes, std::string* error) {
  std::string path = (fs::path(temp_dir_) / name).string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    *error = "cannot write " + path + " (disk full?)";
    return false;
  }
  written_.push_back(name);
  return true;
}

bool Staging::Commit(const std::vector<std::string>& stale, std::string* error) {
  for (const std::string& name : written_) {
    std::error_code ec;
    fs::rename(fs::path(temp_dir_) / name, fs::path(out_dir_) / name, ec);
    if (ec) {
      *error = "cannot move " + name + " into " + out_dir_ + ": " + ec.message();
      return false;
    }
  }
  for (const std::string& name : stale) {
    std::error_code ec;
    fs::remove(fs::path(out_dir_) / name, ec);
  }
  std::error_code ec;
  fs::remove_all(temp_dir_, ec);
  committed_ = true;
  return true;
}

}  // namespace quorin::mk
