// The reader's command line: what the words ask for (the full-screen run, its help, its version,
// a command mode), what is refused and why, and where a data set was looked for.
#pragma once

#include <string>
#include <vector>

namespace quorin {

class Platform;
struct ReaderConfiguration;

struct CommandLine {
  enum class Action { kRead, kHelp, kVersion, kCommandMode, kRefused };
  Action action = Action::kRead;
  bool fresh = false;
  std::string data_dir;  // --data DIR; "" when not given
  std::string refusal;   // kRefused: what was refused and why, UTF-8, without the program's name
};

// --help (or -h) and --version win wherever they stand, --data DIR going with them; the command
// modes (--show, --search, --list) check their own words. The first word not taken is named.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The configuration with every data file taken from `dir`.
ReaderConfiguration DataDirConfiguration(const std::string& dir);

// When a file the reader cannot start without is not found: which one, what it holds and where
// it was looked for, in French (UTF-8). "" when they are all there. `data_dir` is --data's.
std::string MissingDataFile(Platform& pf, const ReaderConfiguration& cfg,
                            const std::string& data_dir);

}  // namespace quorin
