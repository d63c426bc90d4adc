// Fuzz target: the reference expansion over a text of any bytes (plain or UTF-8, any line
// ends, marks 26), with delimiters the input may choose: the run ends, and when the text
// was rewritten its former bytes are in the .BAK whole.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_session.h"

namespace quorin::fuzz {

std::string Check(const uint8_t* data, size_t size) {
  static FuzzSession session({
      {"M28", "Fichier non ouvert : commande abandonnée"},
      {"M42", "Texte où développer les références : "},
      {"M43", "Délimiteur d'ouverture : "},
      {"M44", "Délimiteur de fermeture : "},
  });
  std::filesystem::remove(session.Path("TEXTE.BAK"));
  const std::string text = Bytes(data, size);
  test::WriteFile(session.Path("TEXTE.TXT"), text);
  // A first byte "<" asks for the delimiters < and > instead of the defaults.
  const bool own = !text.empty() && text[0] == '<';
  session.Run(own ? "$Rtexte.txt<Enter><Lt><Enter>><Enter>" : "$Rtexte.txt<Enter><Enter><Enter>");
  if (test::FileExists(session.Path("TEXTE.BAK")) &&
      test::ReadFile(session.Path("TEXTE.BAK")) != text)
    return "the former text is not in the .BAK whole";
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
