// Program entry of the reader: its two options, the terminal platform, one Reader, one run.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "context/frame.h"
#include "context/reader.h"
#include "core/command_mode.h"
#include "core/startup.h"
#include "platform/host_files.h"
#include "platform/terminal_platform.h"

namespace {

void PrintUsage() {
  std::printf(
      "usage : quorin [--fresh | --help | --version]\n"
      "        quorin --show RÉF...\n"
      "        quorin --search EXPR [--from RÉF] [--to RÉF] [--unit N|C] [--text]\n"
      "        quorin --list FICHIER.IND [--text]\n"
      "\n"
      "Lecteur et concordance de la Bible en plein écran (80 colonnes sur 25 lignes au\n"
      "moins). quorin cherche ses fichiers de données (QUORIN.VER, QUORIN.COD, QUORIN.DIC,\n"
      "QUORIN.MES, ...) dans le répertoire courant, puis dans chaque répertoire de PATH,\n"
      "puis dans le répertoire de données installé :\n"
      "  %s\n"
      "Il lit QUORIN.CFG (écrit par quorincf) dans le répertoire courant, et y écrit ses\n"
      "fichiers : listes de références, notes, QUORIN.TMP.\n"
      "\n"
      "Il reprend où la lecture s'était arrêtée : fichier de notes personnelles, liste\n"
      "ouverte, verset courant, expression, champ et unité de recherche, collecte,\n"
      "affichage automatique des notes, gardés par jeu de données dans\n"
      "$XDG_STATE_HOME/quorin/ (par défaut ~/.local/state/quorin/).\n"
      "\n"
      "  --fresh     démarre de zéro, sans ce qui a été gardé (de même QUORIN_FRESH=1)\n"
      "  --help      affiche ce texte\n"
      "  --version   affiche la version\n"
      "\n"
      "Sans terminal, pour le shell (sortie en UTF-8, rien n'est écrit dans le\n"
      "répertoire courant) :\n"
      "  --show RÉF...   les versets nommés (gen 12 7, jean 3 16) ; un chapitre seul\n"
      "                  (\"1 co 13\") donne tout le chapitre\n"
      "  --search EXPR   les références des versets qui satisfont l'expression\n"
      "                  (/foi/ ET /oeuvres/), comptes sur la sortie d'erreur ; sans\n"
      "                  --unit, recherche rapide dans le texte codé (F5), avec --unit\n"
      "                  N (1 à 7 versets) ou C (chapitre), chaque unité testée (F9)\n"
      "  --from, --to    début et fin du champ de recherche\n"
      "  --list FICHIER  les références d'une liste\n"
      "  --text          le texte du verset après chaque référence\n"
      "  --data RÉP      les fichiers de données de RÉP\n"
      "  Code de sortie : 0 trouvé, 1 rien trouvé, 2 erreur.\n"
      "\n"
      "Code de sortie : 0 après la question Quitter, 1 fichier de données absent ou\n"
      "refusé, 2 argument inconnu, 3 mémoire épuisée, 4 pas de terminal, 5 démarrage\n"
      "arrêté par Échap, 6 seconde erreur d'exécution.\n",
      quorin::InstalledDataDir().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // Only the character type follows the user's locale: nothing here formats numbers, dates
  // or sorted text through it, and taking every category costs a dozen file opens at start.
  std::setlocale(LC_CTYPE, "");
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (quorin::IsCommandMode(args)) {
    std::signal(SIGXFSZ, SIG_IGN);
    return quorin::RunCommandMode(args, stdout, stderr);
  }
  // --fresh alone: a start from nothing, leaving aside what the last run kept.
  const bool fresh = argc == 2 && std::strcmp(argv[1], "--fresh") == 0;
  if (argc > 1 && !fresh) {
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
      PrintUsage();
      return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
      std::string version = quorin::kVersionText;
      while (!version.empty() && version.back() == ' ') version.pop_back();
      std::printf("quorin %s\n", version.c_str());
      return 0;
    }
    std::fprintf(stderr,
                 "quorin : argument inconnu : %s\n"
                 "quorin ne prend que --fresh ; quorin --help en dit plus.\n",
                 argv[1]);
    return quorin::kExitUsage;
  }
  // A write past a file-size limit then fails as a write error that the writer reports,
  // instead of ending the program in the middle of it.
  std::signal(SIGXFSZ, SIG_IGN);
  int status = 0;
  try {
    quorin::TerminalPlatform pf;
    {
      quorin::Reader r(pf);
      r.core.fresh_start = fresh;
      status = quorin::RunQuorin(r);
    }
    pf.Close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorin : %s\n", e.what());
    return quorin::kExitTerminal;
  }
  return status;
}
