// Reference expansion: every reference between the opening and closing delimiters of a
// user's text file replaced by its verse as the file output of the verse display writes it.
// The rest of the text is copied byte for byte, lines whole, each with its own line end; a
// UTF-8 text gets its verses in UTF-8.
#include "notes/reference_expansion.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "context/reader.h"
#include "note_files/notes_pair.h"
#include "notes/file_question.h"
#include "platform/host_files.h"
#include "platform/keys.h"
#include "platform/safe_file.h"
#include "platform/text_file.h"
#include "platform/user_text.h"
#include "screen/areas.h"
#include "screen/line_editor.h"
#include "scripture/display.h"
#include "scripture/position.h"
#include "scripture/reference.h"
#include "scripture/reference_parser.h"
#include "scripture/scripture_state.h"

namespace quorin {
namespace {

constexpr int kDelimiterLength = 3;
constexpr const char* kDelimiterOptions = "/r /u/a-/m";

std::string AskDelimiter(Reader& r, const char* prompt_code, const std::string& default_text) {
  ShowStatus(r.scr, r.Msg(prompt_code), true);
  std::string answer;
  EditLine(r.scr, answer, kDelimiterLength, default_text, kDelimiterOptions);
  // The editor gives the default back for an empty answer and for Esc.
  return answer.empty() ? default_text : answer;
}

// Every CR LF of the display's file output (a verse ends with one) as `end`.
std::string WithLineEnds(const std::string& text, std::string_view end) {
  if (end == "\r\n") return text;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out.append(end);
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// The text as read: its lines whole, each with the bytes that end it; `text_lines` of them
// lie before an end-of-file mark (the mark's own line among them).
struct SourceText {
  std::vector<std::string> lines;
  size_t text_lines = 0;
  bool utf8 = false;
  std::string first_end;  // the first line end of the file, "" when it has none
};

bool ReadSource(TextFileReader& in, SourceText& source) {
  Utf8Check check;
  std::string line;
  bool in_text = true;
  while (in.ReadRawLine(line, &in_text)) {
    if (in_text) {
      ++source.text_lines;
      const size_t mark = line.find(kEndOfFileMark);
      check.Feed(std::string_view(line).substr(0, mark));
    }
    if (source.first_end.empty()) source.first_end = std::string(LineEndOf(line));
    source.lines.push_back(std::move(line));
  }
  source.utf8 = check.Valid();
  return !in.Failed();
}

class Expansion {
 public:
  // Delimiters as typed (cp437); the text is UTF-8 or cp437, as `utf8` says.
  Expansion(Reader& r, const std::string& open, const std::string& close, bool utf8,
            std::string default_end)
      : r_(r),
        open_(utf8 ? Cp437ToUserText(open) : open),
        close_(utf8 ? Cp437ToUserText(close) : close),
        utf8_(utf8),
        default_end_(std::move(default_end)) {}

  // One line of the text, whole, its references replaced by their verses; its own line end
  // kept, which the verses' line ends follow.
  bool Line(std::string_view raw, ReplacementFile& out) {
    const std::string_view end = LineEndOf(raw);
    std::string line(raw.substr(0, raw.size() - end.size()));
    const std::string_view verse_end = end.empty() ? std::string_view(default_end_) : end;
    for (size_t at = line.find(open_); at != std::string::npos; at = line.find(open_)) {
      if (!out.Write(std::string_view(line).substr(0, at))) return false;
      line.erase(0, at + open_.size());
      ParsedReferences parsed;
      const size_t close = line.find(close_);
      if (close != std::string::npos) {
        parsed = ParseReferences(r_, ForParser(line.substr(0, close), nullptr));
        line.erase(0, close + close_.size());
      } else {
        // No closing delimiter: the references end where the parser stops.
        std::vector<size_t> from;
        const std::string cp437 = ForParser(line, &from);
        parsed = ParseReferences(r_, cp437);
        const size_t after = std::min(parsed.end, cp437.size());
        line.erase(0, utf8_ ? from[after] : after);
      }
      // A range or a list gives every verse it names, a single reference its one verse; the
      // last one written stays current, for a reference without a book after it.
      for (const ReferenceSpan& span : parsed.spans) {
        const int32_t last = parsed.Single() ? span.from.pos.v : span.last;
        for (int32_t v = span.from.pos.v; v <= last; ++v) {
          Position& pos = r_.scripture().pos;
          pos = span.from.pos;
          pos.v = v;
          NormalizePosition(r_);
          ShowCurrentReference(r_.scr, FormatReference(r_));
          const std::string verse = WithLineEnds(VerseFileText(r_), verse_end);
          if (!out.Write(utf8_ ? Cp437ToUserText(verse) : verse)) return false;
        }
      }
    }
    return out.Write(line) && out.Write(end);
  }

 private:
  std::string ForParser(const std::string& text, std::vector<size_t>* from) const {
    return utf8_ ? UserTextToCp437(text, from) : text;
  }

  Reader& r_;
  const std::string open_, close_;
  const bool utf8_;
  const std::string default_end_;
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
    ShowStatusTimed(r.scr, r.Msg("M28"), kNoticeMs, true);
    return;
  }
  const std::string open = AskDelimiter(r, "M43", "($V");
  const std::string close = AskDelimiter(r, "M44", ")");
  ClearStatus(r.scr, kAnswerShownMs);

  // The whole text is read first: whether it is UTF-8 is a question about all of it.
  SourceText source;
  bool ok = ReadSource(in, source);
  in.Close();
  // Its .BAK copy is a notes pair's backup too: a notes rebuild in the directory does not
  // take that copy's temporary for a killed writer's while it is being made.
  PairLock lock(PlaceOf(backup).dir);
  ReplacementFile out;
  ok = ok && out.Create(path, &r.pf.file_faults);
  std::string default_end = source.first_end;
  if (default_end.empty()) default_end = source.utf8 ? "\n" : "\r\n";
  Expansion expansion(r, open, close, source.utf8, default_end);
  for (size_t i = 0; ok && i < source.lines.size(); ++i) {
    const std::string& line = source.lines[i];
    if (i >= source.text_lines) {
      ok = out.Write(line);  // past the end-of-file mark: carried over as it stands
      continue;
    }
    const size_t mark = line.find(kEndOfFileMark);
    if (mark == std::string::npos) {
      ok = expansion.Line(line, out);
    } else {
      ok = expansion.Line(std::string_view(line).substr(0, mark), out) &&
           out.Write(std::string_view(line).substr(mark));
    }
  }
  ok = ok && out.Prepare();
  // The former text goes to the backup only once the new one is complete, and stays whole
  // under its own name until the new one takes its place.
  ok = ok && MakeBackup(path, backup, &r.pf.file_faults) == 0 && out.Install();
  if (!ok) ShowStatusTimed(r.scr, r.Msg("M96"), kNoticeMs, true);
}

}  // namespace quorin
