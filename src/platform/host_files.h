// Host files: DOS-style names mapped onto the Linux file system, the data-file search
// along PATH, and starting the command interpreter.
#pragma once

#include <string>
#include <vector>

namespace quorin {

class Platform;

// Maps a DOS-style name to a host path: "\" and "/" both separate, "X:\" is the root, a
// bare "X:" the current directory; each existing component is matched without regard to
// ASCII case (an exact match first). Components that do not exist keep the name as given.
// The DOS root ("X:\", "\") is the platform's dos_root: "/" unless a test sets another.
std::string HostPath(const std::string& dos_name, const std::string& root = "/");

// True when the host path names an existing regular file (not a directory, device or FIFO).
bool IsPlainFile(const std::string& host_path);

// Finds a data file for reading: the name itself, then each PATH entry in order, then the
// installed data directory. Gives the absolute host path, or "" when nothing is found.
std::string ResolveDataFile(Platform& pf, const std::string& name);

// The directories searched after the name itself: PATH entries, then the data directory.
std::vector<std::string> DataSearchDirs(Platform& pf);

// The installed data directory: the data directory's place relative to the program's own
// directory (as installed), so that an install moved elsewhere still finds its data.
std::string InstalledDataDir();

// Forks and runs a program with no arguments, waiting for it. Returns 0, or 8 when the
// system lacked memory to start it, or 2 for any other start failure.
int RunProgramAndWait(const std::string& program);

}  // namespace quorin
