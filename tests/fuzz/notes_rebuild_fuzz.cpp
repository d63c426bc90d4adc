// Fuzz target: the notes rebuild's reading of its source, a text of any bytes (plain or
// UTF-8). The rebuild stops with nothing written, or gives a pair whose every entry points
// just after a header of its own verse, whose notes have at most 8 lines of at most 76
// characters, and which a second rebuild gives back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_session.h"
#include "note_files/notes_files.h"
#include "notes/notes_test_messages.h"

namespace quorin::fuzz {
namespace {

// What is wrong with a rebuilt pair; empty when nothing is.
std::string CheckPair(const std::string& text, const std::string& tab) {
  if (tab.size() != 4 * (test::kStandardVerseCount + 2)) return "index size";
  for (size_t record = 2; record * 4 < tab.size(); ++record) {
    uint32_t u = 0;
    for (int k = 3; k >= 0; --k) u = u << 8 | static_cast<uint8_t>(tab[4 * record + k]);
    const int32_t offset = static_cast<int32_t>(u);
    if (offset == 0) continue;
    if (offset < 13 || static_cast<size_t>(offset) > text.size() || text[offset - 13] != '#' ||
        text.compare(offset - 2, 2, "  ") != 0)
      return "entry " + std::to_string(record) + " points at no header";
    size_t lines = 0, from = static_cast<size_t>(offset);
    while (from < text.size() && text[from] != '#') {
      const size_t end = text.find("\r\n", from);
      if (end == std::string::npos) return "a line without its end";
      if (end - from > 76) return "a line of " + std::to_string(end - from);
      ++lines;
      from = end + 2;
    }
    if (lines == 0 || lines > 8) return std::to_string(lines) + " lines in a note";
  }
  return "";
}

}  // namespace

std::string Check(const uint8_t* data, size_t size) {
  static FuzzSession session(test::WithNotesMenu({
      {"M27", "Texte ou fichier .NOT à reconstruire : "},
      {"M28E", " (O/N) ? "},
      {"M29", "Note de plus de 8 lignes : reconstruction arrêtée"},
  }));
  for (const char* name : {"SRC.NOT", "SRC.TAB", "SRC.BAK"})
    std::filesystem::remove(session.Path(name));
  test::WriteFile(session.Path("SRC.TXT"), Bytes(data, size));
  // The space answers the question of a rebuild that stops.
  session.Run("$NRsrc.txt<Enter> ");
  if (!test::FileExists(session.Path("SRC.NOT"))) {
    if (test::FileExists(session.Path("SRC.TAB"))) return "an index without its text";
    return "";
  }
  const std::string text = test::ReadFile(session.Path("SRC.NOT"));
  const std::string problem = CheckPair(text, test::ReadFile(session.Path("SRC.TAB")));
  if (!problem.empty()) return problem;
  session.Run("$NRsrc.not<Enter> ");
  if (test::ReadFile(session.Path("SRC.NOT")) != text) return "a second rebuild changed it";
  return "";
}

}  // namespace quorin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string problem = quorin::fuzz::Check(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    __builtin_trap();
  }
  return 0;
}
