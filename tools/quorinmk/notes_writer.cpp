// Data builder: note layout (8 lines of 76 characters) and the scrambled notes pair.
#include "tools/quorinmk/notes_writer.h"

#include "platform/scramble.h"

namespace quorin::mk {
namespace {

// Breaks text into at most max_lines lines of at most width characters, at spaces (a
// word longer than a line is cut). *rest is where the text left over begins.
std::vector<std::string> Break(std::string_view text, size_t width, size_t max_lines,
                               size_t* rest) {
  std::vector<std::string> lines;
  size_t pos = 0;
  const size_t n = text.size();
  while (lines.size() < max_lines) {
    while (pos < n && text[pos] == ' ') ++pos;
    if (pos >= n) break;
    if (n - pos <= width) {
      size_t end = n;
      while (end > pos && text[end - 1] == ' ') --end;
      lines.emplace_back(text.substr(pos, end - pos));
      pos = n;
      break;
    }
    size_t space = text.rfind(' ', pos + width);
    if (space == std::string_view::npos || space <= pos) {
      lines.emplace_back(text.substr(pos, width));
      pos += width;
      continue;
    }
    size_t end = space;
    while (end > pos && text[end - 1] == ' ') --end;
    lines.emplace_back(text.substr(pos, end - pos));
    pos = space + 1;
  }
  while (pos < n && text[pos] == ' ') ++pos;
  *rest = pos;
  return lines;
}

void AppendLe32(std::string* out, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

}  // namespace

NoteLayout LayOutNote(const std::vector<std::string>& paragraphs) {
  NoteLayout layout;
  const size_t width = kNoteLineWidth;
  const size_t max_lines = kNoteMaxLines;
  std::string joined;
  for (const std::string& p : paragraphs) {
    size_t rest = 0;
    std::vector<std::string> lines = Break(p, width, max_lines + 1, &rest);
    layout.lines.insert(layout.lines.end(), lines.begin(), lines.end());
    if (lines.empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += p;
  }
  if (layout.lines.size() <= max_lines) return layout;

  size_t rest = 0;
  layout.lines = Break(joined, width, max_lines, &rest);
  if (rest >= joined.size()) return layout;

  // Too long even run on: redo the last line shorter, so that "..." fits after a word.
  layout.cut = true;
  layout.lines = Break(joined, width, max_lines - 1, &rest);
  size_t tail_rest = 0;
  std::vector<std::string> last =
      Break(std::string_view(joined).substr(rest), width - 3, 1, &tail_rest);
  layout.lines.push_back((last.empty() ? std::string() : last[0]) + "...");
  return layout;
}

void WriteNotesPair(const std::vector<NoteRecord>& notes, int verse_count, std::string* text,
                    std::string* index) {
  std::vector<int32_t> offsets(static_cast<size_t>(verse_count) + 2, 0);
  offsets[0] = 1;  // the text is scrambled
  text->clear();
  for (const NoteRecord& note : notes) {
    *text += ScrambleText("#" + note.reference + "  ", true);
    offsets[static_cast<size_t>(note.verse_index) + 1] = static_cast<int32_t>(text->size());
    for (const std::string& line : note.lines) {
      *text += ScrambleText(line, true);
      *text += "\r\n";
    }
    if (note.lines.empty()) *text += "\r\n";
  }
  index->clear();
  index->reserve(offsets.size() * 4);
  for (int32_t v : offsets) AppendLe32(index, v);
}

}  // namespace quorin::mk
