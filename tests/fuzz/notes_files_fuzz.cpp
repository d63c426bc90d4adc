// Fuzz target: the supplied notes pair (.NOT and .TAB of any bytes, the index of any
// length) opened at start, its notes shown by key and by themselves and searched from the
// start and onwards; then every note read through the notes files' own calls: no line
// holds "#" or runs past 250 characters.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_session.h"
#include "note_files/notes_files.h"
#include "note_files/notes_state.h"
#include "notes/notes_test_messages.h"

namespace quorin::fuzz {

std::string Check(const uint8_t* data, size_t size) {
  static FuzzSession session(test::WithNotesMenu({
      {"M21", "Note"},
      {"M22", "Note du verset "},
      {"M32", "Depuis le début ou à la suite"},
      {"M32T", "DS"},
      {"M32F", "DC"},
      {"M34", "Texte à chercher : "},
      {"M35", "Dans quelles notes"},
      {"M37", "Affichage automatique"},
      {"M37T", "N"},
      {"M37F", "N"},
  }));
  // Byte 0: whether the index is padded to its full size; bytes 1 and 2: its length.
  const std::string bytes = Bytes(data, size);
  const size_t head = std::min<size_t>(bytes.size(), 3);
  const bool pad = head > 0 && (bytes[0] & 1);
  const size_t tab_length =
      head == 3 ? (static_cast<uint8_t>(bytes[1]) | static_cast<uint8_t>(bytes[2]) << 8) : 0;
  const std::string rest = bytes.substr(head);
  std::string tab = rest.substr(0, std::min(tab_length, rest.size()));
  const std::string text = rest.substr(tab.size());
  const size_t full = 4 * (test::kStandardVerseCount + 2);
  if (pad && tab.size() < full) tab.resize(full, '\0');
  test::WriteFile(session.Path("QUORIN.TAB"), tab);
  test::WriteFile(session.Path("QUORIN.NOT"), text);

  std::string keys = "°";
  for (int i = 0; i < 8; ++i) keys += "<Right>°<Esc>";
  keys += "NTa<Enter>°D<Esc>NTe<Enter>°C<Esc>NP°<Esc><Home><Right><Right><PgDn><End>";
  session.Run(keys);

  InDirectory in(session.dir());
  Reader r(session.pf());
  OpenNotesSlot(r, "QUORIN", kSuppliedNotes);
  for (int32_t v = 1; v <= test::kStandardVerseCount; ++v)
    for (const std::string& line : ReadNote(r, kSuppliedNotes, v, 0))
      if (line.size() > 250 || line.find('#') != std::string::npos)
        return "verse " + std::to_string(v) + " reads a line of another note or too long";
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
