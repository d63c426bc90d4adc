// Program entry of the reader: its two options, the terminal platform, one Reader, one run.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "context/config.h"
#include "context/frame.h"
#include "context/reader.h"
#include "core/command_line.h"
#include "core/command_mode.h"
#include "core/startup.h"
#include "platform/headless_platform.h"
#include "platform/host_files.h"
#include "platform/terminal_platform.h"

namespace {

// Where the data files are looked for: the directory --data names, or the search.
std::string DataPlaces(const std::string& data_dir) {
  if (!data_dir.empty()) return "dans " + data_dir + " (--data), et là seulement.";
  return "dans le répertoire courant, puis dans chaque répertoire de PATH,\n"
         "puis dans le répertoire de données installé :\n  " +
         quorin::InstalledDataDir();
}

void PrintUsage(const std::string& data_dir) {
  std::printf(
      "usage : quorin [--fresh] | [--data RÉP] (--help | --version)\n"
      "        quorin --show RÉF...\n"
      "        quorin --search EXPR [--from RÉF] [--to RÉF] [--unit N|C]\n"
      "               [--text | --kwic [--marks OF]]\n"
      "        quorin --list FICHIER.IND [--text]\n"
      "\n"
      "Lecteur et concordance de la Bible en plein écran (80 colonnes sur 24 lignes au\n"
      "moins). quorin cherche ses fichiers de données (QUORIN.VER, QUORIN.COD, QUORIN.DIC,\n"
      "QUORIN.MES, ...) %s\n"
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
      "  --version   affiche la version ; avec --data RÉP, dit aussi si RÉP contient\n"
      "              un jeu de données\n"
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
      "  --kwic          avec --search, une ligne de concordance par verset : la\n"
      "                  référence, une tabulation, le verset où chaque occurrence\n"
      "                  du terme compté (ou du 1er terme) est entre deux marques\n"
      "  --marks OF      les marques ouvrante et fermante (par défaut []) : \"«»\",\n"
      "                  \"« »\", \"<<>>\", ou \"*\" des deux côtés\n"
      "  --data RÉP      les fichiers de données de RÉP\n"
      "  Code de sortie : 0 trouvé, 1 rien trouvé, 2 erreur.\n"
      "\n"
      "Code de sortie : 0 après la question Quitter, 1 fichier de données absent ou\n"
      "refusé, 2 argument inconnu, 3 mémoire épuisée, 4 pas de terminal, 5 démarrage\n"
      "arrêté par Échap, 6 seconde erreur d'exécution.\n",
      DataPlaces(data_dir).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const quorin::CommandLine cl = quorin::ParseCommandLine(args);
  switch (cl.action) {
    case quorin::CommandLine::Action::kCommandMode:
      std::signal(SIGXFSZ, SIG_IGN);
      return quorin::RunCommandMode(args, stdout, stderr);
    case quorin::CommandLine::Action::kHelp:
      PrintUsage(cl.data_dir);
      return 0;
    case quorin::CommandLine::Action::kVersion: {
      std::printf("quorin %s\n", QUORIN_VERSION);
      std::fflush(stdout);
      if (cl.data_dir.empty()) return 0;
      quorin::HeadlessPlatform pf;
      const std::string missing =
          quorin::MissingDataFile(pf, quorin::DataDirConfiguration(cl.data_dir), cl.data_dir);
      if (!missing.empty()) {
        std::fprintf(stderr, "quorin : %s\n", missing.c_str());
        return quorin::kExitDataFile;
      }
      std::printf("données : %s\n", cl.data_dir.c_str());
      return 0;
    }
    case quorin::CommandLine::Action::kRefused:
      std::fprintf(stderr, "quorin : %s\nquorin --help en dit plus.\n", cl.refusal.c_str());
      return quorin::kExitUsage;
    case quorin::CommandLine::Action::kRead:
      break;
  }
  // Only the full-screen reader takes the user's locale (the shell commands convert their
  // UTF-8 themselves: reading it would cost them a fifth of a quick command's time), and
  // only its character type: nothing here formats numbers, dates or sorted text through
  // it, and taking every category costs a dozen file opens at start.
  std::setlocale(LC_CTYPE, "");
  // A write past a file-size limit then fails as a write error that the writer reports,
  // instead of ending the program in the middle of it.
  std::signal(SIGXFSZ, SIG_IGN);
  int status = 0;
  try {
    quorin::TerminalPlatform pf;
    {
      quorin::Reader r(pf);
      r.core.fresh_start = cl.fresh;
      status = quorin::RunQuorin(r);
    }
    pf.Close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorin : %s\n", e.what());
    return quorin::kExitTerminal;
  }
  if (status == quorin::kExitDataFile) {
    // The screen said which file; the shell hears where it was looked for.
    quorin::HeadlessPlatform pf;
    const std::string missing = quorin::MissingDataFile(pf, quorin::ReadConfiguration(pf), "");
    if (!missing.empty()) std::fprintf(stderr, "quorin : %s\n", missing.c_str());
  }
  return status;
}
