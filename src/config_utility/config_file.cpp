// Configuration file lines: the defaults, the rewritten file lines, and the file on disk.
#include "config_utility/config_file.h"

#include <unistd.h>

#include <cerrno>

#include "platform/error_text.h"
#include "platform/safe_file.h"

namespace quorin::cf {
namespace {

constexpr size_t kMaxLineLength = 255;
// The reader keeps this much of a file line's value.
constexpr size_t kMaxNameLength = 79;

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

std::string CannotWrite(const std::filesystem::path& file, int error) {
  return "écriture de " + file.filename().string() + " impossible : " + SystemErrorText(error);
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

std::string FileNamePart(std::string_view old_line, int line_number) {
  std::string_view value = old_line.size() > 4 ? old_line.substr(4) : std::string_view{};
  const size_t last = value.find_last_of("\\/:");
  if (last != std::string_view::npos) value.remove_prefix(last + 1);
  if (value.empty()) return std::string(DefaultFileName(line_number));
  return std::string(value);
}

std::string NewFileLine(std::string_view old_line, int line_number, std::string_view directory) {
  std::string line(old_line.substr(0, 3));
  line += ' ';
  line += directory;
  if (line.back() != '/') line += '/';
  line += FileNamePart(old_line, line_number);
  return line;
}

std::optional<std::string> FileLineProblem(std::string_view line) {
  if (line.size() > 4 + kMaxNameLength) {
    return "chemin trop long : le lecteur en garde " + std::to_string(kMaxNameLength) +
           " caract\x8A"
           "res";
  }
  std::string upper(line);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const std::string_view own = std::string_view(upper).substr(0, 3);
  for (std::string_view key : {"REM", "IMP", "DIC", "VER", "COD", "MES", "HLP", "SCR"}) {
    if (upper.find(key) == std::string::npos) continue;
    if (key == own) return std::nullopt;
    return "le chemin contient " + std::string(key) + ", que le lecteur prendrait pour " +
           (key == "REM" ? std::string("une remarque") : "la ligne " + std::string(key));
  }
  return std::nullopt;
}

ReadResult ReadConfigFile(const std::filesystem::path& file, const FileFaults* faults) {
  ReadResult result;
  const std::string name = file.filename().string();
  InputFile in;
  switch (in.Open(file.string(), faults)) {
    case OpenStatus::kOk:
      break;
    case OpenStatus::kNotFound:
      result.status = ReadStatus::kMissing;
      return result;
    case OpenStatus::kNotRegular:
      result.error = "lecture de " + name + " impossible : ce n'est pas un fichier ordinaire";
      return result;
    case OpenStatus::kUnreadable:
      result.error = "lecture de " + name + " impossible : " + SystemErrorText(in.error());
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
  while (count < kLineCount && (c = in.Get()) >= 0) {
    if (c == '\n') {
      finish_line();
    } else {
      line += static_cast<char>(c);
      line_started = true;
    }
  }
  if (in.failed()) {
    result.error = "lecture de " + name + " impossible : " + SystemErrorText(in.error());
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
                                           const ConfigLines& lines, const FileFaults* faults) {
  // The new file is made beside the old one and takes its permissions: the file is either
  // the old one or the complete new one. A leftover of an interrupted run goes first (a link
  // is removed, never followed); anything then standing at the name makes the write fail.
  const std::string temporary = file.string() + ".tmp";
  ::unlink(temporary.c_str());
  ReplacementFile out;
  if (!out.Create(file.string(), faults, file.filename().string() + ".tmp"))
    return CannotWrite(file, out.error());
  for (const std::string& line : lines) {
    out.Write(line);
    out.Write("\r\n");
  }
  if (!out.Commit()) return CannotWrite(file, out.error());
  return std::nullopt;
}

std::optional<std::string> TryConfigFileWrite(const std::filesystem::path& file,
                                              const ConfigLines& lines, const FileFaults* faults) {
  const std::string temporary = file.string() + ".tmp";
  ::unlink(temporary.c_str());
  ReplacementFile out;
  if (!out.Create(file.string(), faults, file.filename().string() + ".tmp"))
    return CannotWrite(file, out.error());
  for (const std::string& line : lines) {
    out.Write(line);
    out.Write("\r\n");
  }
  if (!out.Prepare()) return CannotWrite(file, out.error());
  out.Abandon();
  return std::nullopt;
}

}  // namespace quorin::cf
