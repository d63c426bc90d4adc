// File questions of the notes commands: a file name asked on the status line (completed in
// the file selector), the parts of a DOS-style name, and the .BAK copy of a rewritten file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorin {
struct Reader;
class FileFaults;

// Shows the prompt message (with a beep) and edits a name of at most 30 characters,
// normalised with the default extension; a name with a wildcard is chosen in the file
// selector. Repeats until Enter or Esc and gives that key.
uint8_t AskFileName(Reader& r, const char* prompt_code, const std::string& default_name,
                    const std::string& extension, std::string& name);

// Where the dot of the last name component's extension lies, or npos.
size_t ExtensionDot(const std::string& name);
std::string WithoutExtension(const std::string& name);
// The extension after that dot, upper-cased ("" when there is none).
std::string UpperExtension(const std::string& name);

// Copies the file whole to its backup name. A link standing at the backup name is removed
// first, so the copy is never written through it. 0, or the errno of the failure.
int MakeBackup(const std::string& from, const std::string& backup, const FileFaults* faults);

}  // namespace quorin
