// Concordance: the lines of the results with their matches marked, and their safe writing.
#include "results/concordance.h"

#include "context/reader.h"
#include "platform/safe_file.h"
#include "platform/user_text.h"
#include "results/matches.h"

namespace quorin {

void SplitMarks(std::string_view typed, std::string& open, std::string& close) {
  const size_t half = typed.size() / 2;
  if (typed.size() % 2 == 0) {
    open = typed.substr(0, half);
    close = typed.substr(half);
  } else if (typed.size() > 1 && typed[half] == ' ') {
    open = typed.substr(0, half);
    close = typed.substr(half + 1);
  } else {
    open = close = typed;
  }
}

std::string ConcordanceUtf8Line(const ResultVerse& v, std::string_view open,
                                std::string_view close) {
  std::string line = ConcordanceLine(v, open, close);
  // The search text ends on the blank of the verse's line end: no trailing blank for
  // people, nor a line end of the verse's own in the middle of the line.
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\n'))
    line.pop_back();
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  std::string out = Cp437ToUserText(line);
  out += '\n';
  return out;
}

std::string ConcordanceText(const Results& results, std::string_view open, std::string_view close) {
  std::string out;
  for (const ResultVerse& v : results.verses) out += ConcordanceUtf8Line(v, open, close);
  return out;
}

bool WriteConcordance(Reader& r, const Results& results, const std::string& path,
                      std::string_view open, std::string_view close, int* error) {
  ReplacementFile out;
  const bool ok = out.Create(path, &r.pf.file_faults) &&
                  out.Write(ConcordanceText(results, open, close)) && out.Commit();
  if (!ok && error != nullptr) *error = out.error();
  return ok;
}

}  // namespace quorin
