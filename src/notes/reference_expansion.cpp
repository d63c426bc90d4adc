// Reference expansion: every reference between the opening and closing delimiters of a
// user's text file replaced by its verse as the file output of the verse display writes it.
#include "notes/reference_expansion.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "context/reader.h"
#include "notes/file_question.h"
#include "platform/host_files.h"
#include "platform/keys.h"
#include "platform/safe_file.h"
#include "platform/text_file.h"
#include "screen/areas.h"
#include "screen/line_editor.h"
#include "scripture/display.h"
#include "scripture/reference_parser.h"
#include "scripture/scripture_state.h"

namespace quorin {
namespace {

constexpr size_t kMaxLine = 255;
constexpr int kDelimiterLength = 3;
constexpr const char* kDelimiterOptions = "/r /u/a-/m";

std::string AskDelimiter(Reader& r, const char* prompt_code, const std::string& default_text) {
  ShowStatus(r.scr, r.Msg(prompt_code), true);
  std::string answer;
  EditLine(r.scr, answer, kDelimiterLength, default_text, kDelimiterOptions);
  // The editor gives the default back for an empty answer and for Esc.
  return answer.empty() ? default_text : answer;
}

class Expansion {
 public:
  Expansion(Reader& r, std::string open, std::string close)
      : r_(r), open_(std::move(open)), close_(std::move(close)) {}

  // One line of the input, its references replaced, with a line end.
  bool Line(std::string line, ReplacementFile& out) {
    for (size_t at = line.find(open_); at != std::string::npos; at = line.find(open_)) {
      if (!out.Write(std::string_view(line).substr(0, at))) return false;
      line.erase(0, at + open_.size());
      std::string reference;
      const size_t end = line.find(close_);
      if (end != std::string::npos) {
        reference = line.substr(0, end);
        line.erase(0, end + close_.size());
      } else {
        // No closing delimiter: the reference ends where the parser stops.
        const size_t after = std::min(ParseReference(r_, line).end, line.size());
        reference = line.substr(0, after);
        line.erase(0, after);
      }
      const ParsedReference p = ParseReference(r_, reference);
      if (!p.valid) continue;
      // The next reference without a book reads on from this one.
      r_.scripture().pos = p.pos;
      ShowCurrentReference(r_.scr, p.text);
      if (!out.Write(VerseFileText(r_))) return false;
    }
    return out.Write(line) && out.Write("\r\n");
  }

 private:
  Reader& r_;
  const std::string open_, close_;
};

}  // namespace

void ExpandReferences(Reader& r) {
  std::string name;
  const uint8_t key = AskFileName(r, "M42", "", "", name);
  const std::string path = HostPath(name, r.pf.dos_root);
  const std::string backup = HostPath(WithoutExtension(name) + ".BAK", r.pf.dos_root);
  TextFileReader in;
  // A directory, a device or a FIFO is no text to rewrite; nor is a file that would be
  // its own backup.
  if (key != kEnter || !in.Open(path, &r.pf.file_faults) || backup == path) {
    ShowStatusTimed(r.scr, r.Msg("M28"), 2000, true);
    return;
  }
  const std::string open = AskDelimiter(r, "M43", "($V");
  const std::string close = AskDelimiter(r, "M44", ")");
  ClearStatus(r.scr, 300);

  ReplacementFile out;
  bool ok = out.Create(path, &r.pf.file_faults);
  Expansion expansion(r, open, close);
  std::string line;
  while (ok && in.ReadLine(line, kMaxLine)) ok = expansion.Line(line, out);
  ok = ok && !in.Failed() && out.Prepare();
  in.Close();
  // The former text goes to the backup only once the new one is complete, and stays whole
  // under its own name until the new one takes its place.
  ok = ok && MakeBackup(path, backup, &r.pf.file_faults) == 0 && out.Install();
  if (!ok) ShowStatusTimed(r.scr, r.Msg("M96"), 2000, true);
}

}  // namespace quorin
