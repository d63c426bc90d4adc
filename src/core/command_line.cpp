// Command line of the reader: one pass over the words, so that a refusal names the word refused
// whatever its place, and the data-set search said in words.
#include "core/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "context/config.h"
#include "platform/host_files.h"

namespace quorin {
namespace {

// Sorts the words into flags and values in one loop, then picks the action from what was
// collected, so the order of the final tests, not that of the words, decides. DataDirConfiguration
// turns a named directory into a configuration, and MissingDataFile looks up the files of
// whichever configuration it is given, using the directory's name just to word its answer. No
// state is kept between calls.
bool IsModeWord(const std::string& a) {
  return a == "--show" || a == "--search" || a == "--list";
}

// Options whose next word is their value, never an option of its own.
bool TakesValue(const std::string& a) {
  // Keep this in step with the options that read a value in command mode: one left out here would
  // have its value read as a word of its own. In "--search --help" the second word is the text to
  // search for, so no help is shown.
  return a == "--search" || a == "--list" || a == "--from" || a == "--to" || a == "--unit" ||
         a == "--data" || a == "--marks";
}

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string(".");
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  bool help = false, version = false, mode = false;
  std::string refused;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      help = true;
    } else if (a == "--version") {
      version = true;
    } else if (a == "--fresh") {
      cl.fresh = true;
    } else if (IsModeWord(a)) {
      mode = true;
    }
    if (TakesValue(a)) {
      if (i + 1 >= args.size()) {
        if (refused.empty()) refused = a + " attend une valeur";
      } else if (a == "--data") {
        cl.data_dir = args[++i];
      } else {
        ++i;
      }
      continue;
    }
    const bool known = a == "--help" || a == "-h" || a == "--version" || a == "--fresh" ||
                       IsModeWord(a) || a == "--text" || a == "--kwic";
    // The first refusal is kept and later ones are passed over. A lone "-" has size 1, so it is
    // named as an unexpected argument, not as an option.
    if (!known && refused.empty()) {
      refused =
          a.size() > 1 && a[0] == '-' ? "option inconnue : " + a : "argument inattendu : " + a;
    }
  }
  // Tested in order of precedence: "--bogus --help" gives the help, and a word refused beside a
  // mode word is dropped here because RunCommandMode parses the arguments again.
  if (help) {
    cl.action = CommandLine::Action::kHelp;
  } else if (version) {
    cl.action = CommandLine::Action::kVersion;
  } else if (mode) {
    cl.action = CommandLine::Action::kCommandMode;  // its own words are checked there
  } else if (!refused.empty()) {
    cl.action = CommandLine::Action::kRefused;
    cl.refusal = refused;
  } else if (!cl.data_dir.empty()) {
    cl.action = CommandLine::Action::kRefused;
    cl.refusal =
        "--data ne sert qu'avec --show, --search, --list, --help ou --version ; pour lire ce jeu "
        "de données en plein écran, lancez quorin dans son répertoire";
  }
  return cl;
}

ReaderConfiguration DataDirConfiguration(const std::string& dir) {
  std::string prefix = dir;
  if (prefix.empty() || prefix.back() != '/') prefix += "/";
  ReaderConfiguration c;
  // A data file added to the configuration must join this list, or its name would stay without the
  // prefix.
  for (std::string* name : {&c.dictionary_file, &c.verse_file, &c.coded_text_file, &c.message_file,
                            &c.help_file, &c.screen_file})
    *name = prefix + *name;
  return c;
}

std::string MissingDataFile(Platform& pf, const ReaderConfiguration& cfg,
                            const std::string& data_dir) {
  const struct {
    const std::string& name;
    const char* what;
  } needed[] = {
      {cfg.message_file, "les textes de l'interface"},
      {cfg.verse_file, "la table des livres, chapitres et versets"},
      {cfg.dictionary_file, "le dictionnaire des mots"},
      {cfg.coded_text_file, "le texte codé des versets"},
  };
  for (const auto& file : needed) {
    if (!ResolveDataFile(pf, file.name).empty()) continue;
    std::string where;
    if (!data_dir.empty()) {
      where = "dans " + data_dir + " (--data)";
    } else if (file.name.find_first_of("/\\:") != std::string::npos) {
      where = "à l'endroit que QUORIN.CFG indique";
    } else {
      where = "dans le répertoire courant (" + CurrentDirectory() + "), dans les répertoires de " +
              "PATH et dans " +
              std::filesystem::path(InstalledDataDir()).lexically_normal().string();
    }
    std::string name = file.name;
    // The place already names the directory, so just the last part of the path is said: "/d/x"
    // becomes "x".
    if (!data_dir.empty()) name = name.substr(name.find_last_of('/') + 1);
    return "pas de jeu de données : " + name + " (" + file.what + ") introuvable " + where;
  }
  return {};
}

}  // namespace quorin
