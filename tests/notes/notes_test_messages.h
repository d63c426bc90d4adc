// Messages of the notes tests: the catalogue texts of the notes menu, with the letters of
// the real catalogue, added to those a test asks for itself.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quorin::test {

inline std::vector<std::pair<std::string, std::string>> WithNotesMenu(
    std::vector<std::pair<std::string, std::string>> messages) {
  messages.insert(
      messages.end(),
      {
          {"M38", "Notes"},
          {"M39",
           "E  Écrire\r\nL  Lire\r\nT  Trouver\r\nA  Affichage auto\r\nC  Changer\r\nR  Refaire"},
          {"M40", "Fichiers : "},
          {"M41", "auto"},
          {"MMNT", "ELTACR"},
          {"MMNF", "ELTPCR"},
      });
  return messages;
}

}  // namespace quorin::test
