// File questions of the notes commands: the name question, name parts, the backup copy.
#include "notes/file_question.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "context/reader.h"
#include "platform/keys.h"
#include "platform/safe_file.h"
#include "screen/areas.h"
#include "screen/file_selector.h"
#include "screen/line_editor.h"

namespace quorin {
namespace {

constexpr int kNameLength = 30;
constexpr const char* kNameOptions = "/u/r /a-/m";

}  // namespace

uint8_t AskFileName(Reader& r, const char* prompt_code, const std::string& default_name,
                    const std::string& extension, std::string& name) {
  // A longer default (a path from the selector) would fill the field and end the editing
  // before a key is typed.
  const std::string def =
      default_name.size() > static_cast<size_t>(kNameLength) ? std::string() : default_name;
  uint8_t key;
  do {
    ShowStatus(r.scr, r.Msg(prompt_code), true);
    key = EditLine(r.scr, name, kNameLength, def, kNameOptions);
    NormaliseFileName(name, extension);
    if (key != kEsc && HasWildcard(name)) key = SelectFile(r.scr, name);
  } while (key != kEnter && key != kEsc);
  ClearStatus(r.scr, 0);
  return key;
}

size_t ExtensionDot(const std::string& name) {
  const size_t cut = name.find_last_of("\\/:");
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || (cut != std::string::npos && dot < cut)) return std::string::npos;
  return dot;
}

std::string WithoutExtension(const std::string& name) {
  return name.substr(0, ExtensionDot(name));
}

std::string UpperExtension(const std::string& name) {
  const size_t dot = ExtensionDot(name);
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(UpCase(static_cast<uint8_t>(c)));
  return ext;
}

int MakeBackup(const std::string& from, const std::string& backup, const FileFaults* faults) {
  struct stat st;
  if (::lstat(backup.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(backup.c_str()) != 0)
    return errno;
  return SafeCopy(from, backup, faults);
}

}  // namespace quorin
