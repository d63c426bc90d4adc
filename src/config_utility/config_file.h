// The eleven lines of the configuration file: defaults, new file lines, reading and safe writing.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_faults.h"

namespace quorin::cf {

inline constexpr int kLineCount = 11;
inline constexpr int kPrinterLine = 5;
inline constexpr int kFirstFileLine = 6;
inline constexpr int kLastFileLine = 11;

// Line n of the file is element n - 1. Text is cp437.
using ConfigLines = std::array<std::string, kLineCount>;

ConfigLines DefaultLines();

// The data file that line 6 to 11 names by default ("QUORIN.DIC" ... "QUORIN.MES").
std::string_view DefaultFileName(int line_number);

// The file name that a rewritten file line keeps: the old value (from the fifth character) after
// its last \, / or :, so that a second run never stacks two paths; the default name when nothing
// is left.
std::string FileNamePart(std::string_view old_line, int line_number);

// Line k with its key kept and its value replaced by the directory (a host path, cp437) and the
// file name: "DIC /home/marie/bible/QUORIN.DIC".
std::string NewFileLine(std::string_view old_line, int line_number, std::string_view directory);

// Why the reader would not read `line` back as written, in French (cp437), or nullopt when it
// would: a value past 79 characters is cut, and the reader takes a line for a comment when it holds
// "REM" anywhere, and for the first key it finds in it.
std::optional<std::string> FileLineProblem(std::string_view line);

enum class ReadStatus { kRead, kMissing, kFailed };

struct ReadResult {
  ReadStatus status = ReadStatus::kFailed;
  ConfigLines lines;
  std::string error;  // French, for the user; set when status is kFailed
};

// Reads the first eleven lines (each cut to 255 characters). Fewer lines is a failure.
// A read error is a failure, never a short file. `faults` is the tests' injection point.
ReadResult ReadConfigFile(const std::filesystem::path& file, const FileFaults* faults = nullptr);

// Writes the lines, each ended by CR LF, to a file beside `file`, flushes it to disk and renames
// it over `file`, so that `file` is either the old one or the complete new one. On failure the
// error text (French) is returned and `file` is untouched.
std::optional<std::string> WriteConfigFile(const std::filesystem::path& file,
                                           const ConfigLines& lines,
                                           const FileFaults* faults = nullptr);

// Writes the lines as WriteConfigFile does, to the disk, then removes them without touching
// `file`: a directory that cannot take the file is known before any question is asked.
std::optional<std::string> TryConfigFileWrite(const std::filesystem::path& file,
                                              const ConfigLines& lines,
                                              const FileFaults* faults = nullptr);

}  // namespace quorin::cf
