// Command mode: the reader's engine answering from the shell (show verses, search, list a
// reference list), with no terminal and nothing written to the current directory.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace quorin {

// True when the arguments ask for one of the command modes (--show, --search, --list).
bool IsCommandMode(const std::vector<std::string>& args);

// Runs the command the arguments name; writes to out and err. Gives the exit status:
// 0 something shown or found, 1 nothing found, 2 an error (one line on err).
int RunCommandMode(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace quorin
