// Configuration file lines: the defaults, the rewritten file lines, and the file on disk.
#include "config_utility/config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace quorin::cf {
namespace {

constexpr size_t kMaxLineLength = 255;

// Byte 130 is é in cp437.
constexpr std::array<std::string_view, kLineCount> kDefaultLines{
    "rem: IMP=IMPrimante. 3 actuellement: IBM (Proprinter), EPSON, HPLASERJET.",
    "rem: DIC=fichier DICtionnaire, VER=fichier VERsets, COD= fichier COD\x82.",
    "rem: SCR=fichier 1er \x82"
    "cran(=SCReen), HLP=fichier HeLP",
    "rem: (MES=fichier MESsages).",
    "IMP IBM",
    "DIC QUORIN.DIC",
    "VER QUORIN.VER",
    "COD QUORIN.COD",
    "SCR QUORIN.SCR",
    "HLP QUORIN.HLP",
    "MES QUORIN.MES",
};

constexpr std::array<std::string_view, kLastFileLine - kFirstFileLine + 1> kDefaultFileNames{
    "QUORIN.DIC", "QUORIN.VER", "QUORIN.COD", "QUORIN.SCR", "QUORIN.HLP", "QUORIN.MES",
};

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

std::string ErrnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

std::string CannotWrite(const std::filesystem::path& file, int error) {
  return "écriture de " + file.filename().string() + " impossible : " + ErrnoText(error);
}

// Writes all of data, retrying short writes; false with errno set on failure.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

ConfigLines DefaultLines() {
  ConfigLines lines;
  for (int i = 0; i < kLineCount; ++i) lines[i] = std::string(kDefaultLines[i]);
  return lines;
}

std::string_view DefaultFileName(int line_number) {
  return kDefaultFileNames.at(static_cast<size_t>(line_number - kFirstFileLine));
}

std::optional<std::string> DriveText(std::string_view answer) {
  if (answer.empty()) return std::nullopt;
  const char drive = answer.front();
  if (std::string_view("ABCDabcd").find(drive) == std::string_view::npos) return std::nullopt;
  return std::string{drive} + ":\\";
}

std::string DirectoryText(std::string_view answer) {
  std::string_view directory = answer.substr(0, 8);
  for (size_t i = 0; i < directory.size(); ++i) {
    if (IsSeparator(directory[i])) {
      directory = directory.substr(0, i);
      break;
    }
  }
  if (directory.empty()) return {};
  return std::string(directory) + '\\';
}

std::string FileNamePart(std::string_view old_line, int line_number) {
  std::string_view value = old_line.size() > 4 ? old_line.substr(4) : std::string_view{};
  const size_t last = value.find_last_of("\\/:");
  if (last != std::string_view::npos) value.remove_prefix(last + 1);
  if (value.empty()) return std::string(DefaultFileName(line_number));
  return std::string(value);
}

std::string NewFileLine(std::string_view old_line, int line_number, std::string_view drive_text,
                        std::string_view directory_text) {
  std::string line(old_line.substr(0, 3));
  line += ' ';
  line += drive_text;
  line += directory_text;
  line += FileNamePart(old_line, line_number);
  return line;
}

ReadResult ReadConfigFile(const std::filesystem::path& file) {
  ReadResult result;
  const std::string name = file.filename().string();
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) {
    const int error = errno;
    if (error == ENOENT) {
      result.status = ReadStatus::kMissing;
    } else {
      result.error = "lecture de " + name + " impossible : " + ErrnoText(error);
    }
    return result;
  }
  int count = 0;
  std::string line;
  bool line_started = false;
  auto finish_line = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
    result.lines[count++] = std::move(line);
    line.clear();
    line_started = false;
  };
  int c = 0;
  while (count < kLineCount && (c = std::fgetc(in)) != EOF) {
    if (c == '\n') {
      finish_line();
    } else {
      line += static_cast<char>(c);
      line_started = true;
    }
  }
  const bool failed = std::ferror(in) != 0;
  const int error = errno;
  std::fclose(in);
  if (failed) {
    result.error = "lecture de " + name + " impossible : " + ErrnoText(error);
    return result;
  }
  if (count < kLineCount && line_started) finish_line();
  if (count < kLineCount) {
    result.error = name + " n'a que " + std::to_string(count) + " ligne" + (count > 1 ? "s" : "") +
                   ", il en faut " + std::to_string(kLineCount);
    return result;
  }
  result.status = ReadStatus::kRead;
  return result;
}

std::optional<std::string> WriteConfigFile(const std::filesystem::path& file,
                                           const ConfigLines& lines) {
  std::string content;
  for (const std::string& line : lines) {
    content += line;
    content += "\r\n";
  }
  std::filesystem::path temporary = file;
  temporary += ".tmp";

  // A leftover from an interrupted run is replaced; O_EXCL then refuses to follow a link.
  ::unlink(temporary.c_str());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return CannotWrite(file, errno);

  struct stat old {};
  const bool keep_mode = ::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  bool ok = (!keep_mode || ::fchmod(fd, old.st_mode & 07777) == 0) && WriteAll(fd, content) &&
            ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && std::rename(temporary.c_str(), file.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return CannotWrite(file, error);
  }

  // The rename itself reaches the disk with the directory.
  const std::filesystem::path parent = file.has_parent_path() ? file.parent_path() : ".";
  const int dir = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return std::nullopt;
}

}  // namespace quorin::cf
