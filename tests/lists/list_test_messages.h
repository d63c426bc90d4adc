// Messages of the reference-list and printing tests: the catalogue texts of the list menu,
// its questions and the printer notices, with the letters of the real catalogue.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace quorin::test {

inline std::vector<std::pair<std::string, std::string>> ListMessages() {
  return {
      {"M5", "Impression en cours... (Échap : arrêter)"},
      {"M6", "Imprimante pas prête ! "},
      {"M7", "F : forcer, Échap : abandonner"},
      {"M51", "Erreur sur le fichier liste"},
      {"M52", "Fichier liste (.IND) : "},
      {"M54", "trouvé"},
      {"M54B", ": nouvelle liste créée"},
      {"M55", "Index"},
      {"M56", "A O S L E D"},
      {"M57", "Texte des versets ou références (T/R) ? "},
      {"M57T", "TR"},
      {"M57F", "CR"},
      {"M58", "Écran, imprimante ou fichier (E/I/F) ? "},
      {"M58T", "EIF"},
      {"M58F", "EIF"},
      {"M59", "Une touche : suite, Origine : début, Échap : arrêt"},
      {"M61", "Liste à détruire : "},
      {"M62", " : le détruire (O/N) ? "},
      {"M94", "illisible ou protégé : liste non ouverte"},
      {"M97", " : fichier du lecteur, refusé"},
      {"M98", " existe : le remplacer (O/N) ? "},
      {"M99", "Erreur sur le fichier de sortie"},
      {"M79", "non"},
      {"MMIT", "AOSLED"},
      {"MMIF", "AOSIED"},
  };
}

// Adds the search menu and its reports to the list messages, for collecting searches.
inline std::vector<std::pair<std::string, std::string>> ListAndSearchMessages() {
  auto m = ListMessages();
  const std::vector<std::pair<std::string, std::string>> search = {
      {"MEXT", "EOXNACMF"},
      {"MEXF", "EOXNMF??"},
      {"M63", "Mot absent du dictionnaire"},
      {"M64", "Recherche..."},
      {"M65", "Trouvé : "},
      {"M66", " occurrence(s), "},
      {"M67", " passage(s) en "},
      {"M67B", " fois le 1er terme, "},
      {"M67V", " verset(s) en "},
      {"M68", "Recherche terminée"},
      {"M68B", " : rien trouvé en "},
      {"M69", "Expression de recherche"},
      {"M70", "OK : "},
      {"M71", "Expression incorrecte"},
      {"M72", "Unité"},
      {"M73", "Recherche"},
      {"M74", "E R A L C "},
      {"M74B", "D : "},
      {"M75", " J : "},
      {"M76", " U : "},
      {"M77", " T liste : "},
      {"M78", "oui"},
      {"M85", ") temps restant/total : "},
      {"MMRT", "ERALCDJUT"},
      {"MMRF", "ERALCISPF"},
  };
  m.insert(m.end(), search.begin(), search.end());
  return m;
}

// A list file's text: the lines, each ended CR LF.
inline std::string ListText(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

}  // namespace quorin::test
