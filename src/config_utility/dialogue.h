// The configuration dialogue: reset or modify QUORIN.CFG, one question per screen.
#pragma once

#include <filesystem>
#include <string>

#include "config_utility/console.h"
#include "platform/file_faults.h"

namespace quorin::cf {

struct DialogueResult {
  bool finished = false;  // the file was written and the closing screen shown
  bool escaped = false;   // the user left with Esc, and nothing was written
  std::string error;      // French, for the user, when not finished
};

// Runs the whole dialogue on `console` against the configuration file `file` (the utility passes
// QUORIN.CFG of the current directory), whose directory is the default answer to the directory
// questions. When it stops early (a failure, Esc, the end of the input), the file is as it was.
// `faults` lets a test make the file's reads and writes fail.
DialogueResult RunDialogue(Console& console, const std::filesystem::path& file,
                           const FileFaults* faults = nullptr);

}  // namespace quorin::cf
