// Fuzz target: the help viewer over a help file of any bytes (sections, markers, long
// lines, marks 26), opened from the main loop and from a menu, its pages turned by keys
// and clicks; what it checks is that no run fails, hangs or touches memory wrongly.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_session.h"
#include "notes/notes_test_messages.h"

namespace quorin::fuzz {

std::string Check(const uint8_t* data, size_t size) {
  static FuzzSession session(test::WithNotesMenu({
      {"M10", "Aide - rubrique "},
      {"M11", "-- Une touche : page suivante, Échap : fin de l'aide --"},
      {"MAIT", "AIRPNO"},
      {"MAIF", "GIRPNO"},
  }));
  test::WriteFile(session.Path("QUORIN.HLP"), Bytes(data, size));
  session.Run("A   <Click 40,12>  <Esc><F1> <Esc>$N<F1>  <Esc><Esc>A<Esc>");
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
