// quorinmk: builds the reader's data directory from a SWORD module or a TSV file, or
// writes a built data directory back out as TSV.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "config_utility/config_file.h"
#include "platform/cp437.h"
#include "tools/quorinmk/builder.h"
#include "tools/quorinmk/interface_sources.h"
#include "tools/quorinmk/sword_source.h"

namespace {

namespace fs = std::filesystem;
using quorin::mk::BuildOptions;
using quorin::mk::BuildReport;
using quorin::mk::Thousands;

constexpr const char* kDefaultText = "fr-lsg1910.tsv.gz";
constexpr const char* kStampName = ".quorinmk-stamp";

const char* const kUsage =
    R"(usage : quorinmk [-o RÉP] [--module NOM | --tsv FICHIER]
                 [--books fr|en|FICHIER] [--data RÉP] [--force] [--quiet]
        quorinmk --export FICHIER [-o RÉP] [--books fr|en|FICHIER]
        quorinmk --help | --version

Construit les fichiers de données du lecteur quorin dans RÉP (par défaut le
répertoire courant) : QUORIN.VER, QUORIN.DIC, QUORIN.COD ; QUORIN.NOT et
QUORIN.TAB (les notes fournies de l'emplacement 1 : les notes du module, ou
aucune) ; QUORIN.MES, QUORIN.HLP, QUORIN.SCR à partir des sources messages.txt,
help.txt et title.txt du répertoire de données ; QUORIN.CFG avec les lignes que
quorincf écrit par défaut quand RÉP n'en a pas (un QUORIN.CFG déjà là est
gardé). Sans --module ni --tsv, il construit le texte par défaut, la Bible de
Louis Segond (1910), à partir de fr-lsg1910.tsv.gz dans le répertoire de
données.

  -o, --output RÉP       le répertoire de données à construire (créé s'il
                         manque)
  --module NOM           lit le module SWORD installé NOM, ou celui
                         d'abréviation NOM (la King James Version de
                         sword-text-kjv : --module KJV)
  --tsv FICHIER          lit FICHIER : un verset par ligne,
                         livre<TAB>chapitre<TAB>verset<TAB>texte, en UTF-8,
                         brut ou compressé par gzip ; le livre est son numéro
                         dans la table des abréviations
  --books fr|en|FICHIER  les abréviations des livres, une par ligne, le livre 1
                         d'abord (par défaut fr pour un fichier TSV, en pour un
                         module)
  --data RÉP             où sont books-fr.txt, books-en.txt, le texte par
                         défaut et les sources de l'interface (par défaut la
                         copie installée à côté de quorinmk, sinon le data/ de
                         l'arbre des sources)
  --force                construit même quand RÉP est à jour
  -q, --quiet            ni progression ni bilan : seulement les avertissements
                         et les erreurs
  --export FICHIER       écrit le jeu de données de RÉP dans FICHIER en TSV,
                         les versets espacés comme le lecteur les montre, la
                         marque de paragraphe # en ¶
  -h, --help             affiche ce texte
  --version              affiche la version de quorinmk

Une construction réussie laisse la marque RÉP/.quorinmk-stamp ; tant que les
entrées (la source, la table des livres, les sources de l'interface et quorinmk
lui-même) n'ont pas changé, quorinmk dit que RÉP est à jour et ne fait rien.

Le texte est converti dans la page de code 437. Ce qui lui manque est
translittéré : œ oe, Œ OE, ’ et ‘ ', “ et ” ", — et – -, … ... ; les capitales
accentuées perdent leur accent ; les autres caractères deviennent ?. Chacun de
ces caractères figure au bilan. La marque de paragraphe ¶ devient la marque #.
D'un module, les titres canoniques (les suscriptions des psaumes) ouvrent leur
verset ; les autres intertitres sont laissés de côté.

Code de sortie : 0 réussite, 1 construction ou export en échec (rien n'a changé
dans RÉP), 2 ligne de commande erronée.
)";

struct Args {
  std::string out_dir = ".";
  std::string module;
  std::string tsv;
  std::string books;
  std::string data_dir;
  std::string export_file;
  bool force = false;
  bool quiet = false;
};

int Usage(const std::string& problem) {
  std::cerr << "quorinmk : " << problem << "\n"
            << "quorinmk --help en dit plus.\n";
  return 2;
}

// "path size time" of a file, or "path missing": what the up-to-date test compares.
std::string FileIdentity(const std::string& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (ec) return path + " missing\n";
  auto time = fs::last_write_time(path, ec).time_since_epoch().count();
  return fs::absolute(path, ec).string() + " " + std::to_string(size) + " " + std::to_string(time) +
         "\n";
}

uint64_t Fnv1a(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (char c : s) {
    h ^= static_cast<uint8_t>(c);
    h *= 1099511628211ull;
  }
  return h;
}

std::string Hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

std::string StampPath(const Args& a) {
  return (fs::path(a.out_dir) / kStampName).string();
}

// True when the stamp holds this key and every file it lists is there with its size.
// A data set carries the configuration that quorincf would write by default, so that the
// reader started in it (or in the installed copy) finds QUORIN.CFG under its own name and
// never lists the PATH's directories for it. A QUORIN.CFG already there is the user's, and
// anything standing at that name is left as it is.
void WriteDefaultConfiguration(const Args& a) {
  const fs::path file = fs::path(a.out_dir) / "QUORIN.CFG";
  std::error_code ec;
  if (fs::symlink_status(file, ec).type() != fs::file_type::not_found ||
      !fs::is_directory(a.out_dir))
    return;
  if (std::optional<std::string> error =
          quorin::cf::WriteConfigFile(file, quorin::cf::DefaultLines()))
    std::cerr << "quorinmk : avertissement : " << *error << "\n";
}

bool UpToDate(const Args& a, const std::string& key) {
  std::ifstream in(StampPath(a));
  std::string line;
  if (!std::getline(in, line) || line != "quorinmk " + key) return false;
  int files = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name;
    uint64_t size = 0;
    if (!(fields >> name >> size)) return false;
    std::error_code ec;
    if (fs::file_size(fs::path(a.out_dir) / name, ec) != size || ec) return false;
    ++files;
  }
  return files > 0;
}

void WriteStamp(const Args& a, const std::string& key, const BuildReport& report) {
  std::string tmp = StampPath(a) + ".new";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << "quorinmk " << key << "\n";
    for (const auto& f : report.files) out << f.name << " " << f.bytes << "\n";
  }
  std::error_code ec;
  fs::rename(tmp, StampPath(a), ec);
}

// Shows progress on stderr: in place on a terminal, every quarter otherwise.
struct ProgressLine {
  bool quiet = false;
  bool tty = isatty(2) != 0;
  int last_quarter = -1;
  bool open = false;
  void Phase(const std::string& text) {
    if (quiet) return;
    End();
    std::cerr << "quorinmk : " << text << "\n";
  }
  void Count(const std::string& what, int done, int total) {
    if (quiet || total <= 0) return;
    if (tty) {
      std::cerr << "\rquorinmk : " << what << " " << done * 100 / total << " % (" << Thousands(done)
                << "/" << Thousands(total) << ")" << std::flush;
      open = true;
      if (done == total) End();
      return;
    }
    int quarter = done * 4 / total;
    if (quarter != last_quarter) {
      last_quarter = quarter;
      std::cerr << "quorinmk : " << what << " " << quarter * 25 << " %\n";
    }
  }
  void End() {
    if (open) std::cerr << "\n";
    open = false;
  }
};

void PrintReport(const Args& a, const std::string& source, const BuildReport& r, double seconds,
                 const quorin::mk::ModuleText* module) {
  std::ostringstream duration;
  duration << std::fixed << std::setprecision(2) << seconds;
  std::string shown = duration.str();
  std::replace(shown.begin(), shown.end(), '.', ',');  // the decimal comma
  std::cout << "quorinmk : " << a.out_dir << " construit en " << shown << " s ; source : " << source
            << "\n";
  std::cout << "  " << r.books << " livres, " << Thousands(r.chapters) << " chapitres, "
            << Thousands(r.verses) << " versets, " << Thousands(r.words) << " mots\n";
  std::cout << "  mots codés sur un octet : " << Thousands(r.one_byte_words)
            << ", sur deux : " << Thousands(r.two_byte_words)
            << ", sur trois : " << Thousands(r.three_byte_words) << "\n";
  std::cout << "  " << Thousands(r.tokens)
            << " codes de mots et de caractères, banques de texte 0 à " << r.banks - 1 << "\n";
  if (module)
    std::cout << "  " << module->titles << " titres canoniques placés avant leur verset"
              << (module->empty_books_skipped ? ", " + std::to_string(module->empty_books_skipped) +
                                                    " livres sans texte laissés de côté"
                                              : std::string())
              << "\n";
  if (r.noted_verses > 0)
    std::cout << "  notes fournies sur " << Thousands(r.noted_verses) << " versets (" << r.cut_notes
              << " coupées à 8 lignes)\n";
  for (const auto& f : r.files)
    std::cout << "  " << f.name << " " << std::setw(10) << Thousands(static_cast<long>(f.bytes))
              << " octets\n";
  if (!r.replaced.empty()) {
    std::cout << "  caractères absents de la page de code 437 :\n";
    for (const auto& [cp, rep] : r.replaced)
      std::cout << "    " << quorin::mk::DescribeCodePoint(cp) << " -> « "
                << quorin::Cp437ToUtf8(rep.replacement) << " »"
                << (rep.stated ? "" : " (translittération non annoncée)") << ", "
                << Thousands(rep.count) << " fois, la première en " << rep.first_place << "\n";
  }
}

int Export(const Args& a, const std::string& data_dir) {
  std::vector<std::vector<std::string>> tables;
  std::string error;
  if (!a.books.empty()) {
    std::vector<std::string> t;
    if (!quorin::mk::LoadBookTable(a.books, data_dir, &t, &error)) {
      std::cerr << "quorinmk : " << error << "\n";
      return 1;
    }
    tables.push_back(t);
  } else {
    for (const char* name : {"en", "fr"}) {
      std::vector<std::string> t;
      std::string ignored;
      if (quorin::mk::LoadBookTable(name, data_dir, &t, &ignored)) tables.push_back(t);
    }
  }
  int verses = 0;
  if (!quorin::mk::ExportDataSet(a.out_dir, a.export_file, tables, &error, &verses)) {
    std::cerr << "quorinmk : " << error << "\n";
    return 1;
  }
  if (!a.quiet)
    std::cout << "quorinmk : " << Thousands(verses) << " versets de " << a.out_dir
              << " écrits dans " << a.export_file << "\n";
  return 0;
}

int Build(const Args& a, const std::string& data_dir) {
  const auto started = std::chrono::steady_clock::now();
  ProgressLine progress;
  progress.quiet = a.quiet;
  const bool from_tsv = a.module.empty();
  const std::string tsv = !a.tsv.empty() ? a.tsv : (fs::path(data_dir) / kDefaultText).string();
  const std::string& module = a.module;
  const std::string books_choice = !a.books.empty() ? a.books : from_tsv ? "fr" : "en";
  const std::string books_path = quorin::mk::BookTablePath(books_choice, data_dir);

  // The up-to-date key: everything the output depends on.
  std::string inputs = "quorinmk data set 1\n";
  std::error_code ec;
  inputs += FileIdentity(fs::read_symlink("/proc/self/exe", ec).string());
  if (from_tsv) {
    inputs += "tsv " + FileIdentity(tsv);
  } else {
    std::string print = quorin::mk::SwordModuleFingerprint(module);
    inputs += "module " + module + "\n" + (print.empty() ? "absent\n" : print);
  }
  inputs += "books " + FileIdentity(books_path);
  inputs += "data " + fs::absolute(data_dir, ec).string() + "\n";
  for (const std::string& p : quorin::mk::InterfaceSourcePaths(data_dir)) inputs += FileIdentity(p);
  const std::string key = Hex(Fnv1a(inputs));
  if (!a.force && UpToDate(a, key)) {
    if (!a.quiet) std::cerr << "quorinmk : " << a.out_dir << " est à jour\n";
    WriteDefaultConfiguration(a);
    return 0;
  }

  std::string error;
  BuildOptions options;
  if (!quorin::mk::LoadBookTable(books_choice, data_dir, &options.books, &error)) {
    std::cerr << "quorinmk : table des livres : " << error << "\n";
    return 1;
  }
  std::error_code dir_ec;
  if (fs::is_directory(data_dir, dir_ec)) {
    options.interface_dir = data_dir;
  } else {
    std::cerr << "quorinmk : avertissement : pas de répertoire de données " << data_dir
              << " : QUORIN.MES, QUORIN.HLP, QUORIN.SCR ne sont pas écrits\n";
  }
  options.progress = [&](const std::string& line) { progress.Phase(line); };
  options.notes_pair_always = true;  // the reader's notes menu needs a slot-1 pair

  std::vector<quorin::mk::Verse> verses;
  quorin::mk::ModuleText text;
  std::string source;
  if (from_tsv) {
    progress.Phase("lecture de " + tsv);
    if (!quorin::mk::ReadTsvFile(tsv, &verses, &error)) {
      std::cerr << "quorinmk : " << error << "\n";
      return 1;
    }
    options.source_label = tsv;
    source = tsv;
  } else {
    progress.Phase("lecture du module SWORD " + module);
    if (!quorin::mk::ReadSwordModule(module, &text, &error, [&](int done, int total) {
          progress.Count("lecture de " + module, done, total);
        })) {
      progress.End();
      std::cerr << "quorinmk : " << error << "\n";
      return 1;
    }
    verses = std::move(text.verses);
    options.notes = std::move(text.notes);
    options.source_label = "module " + text.name;
    source = "le module SWORD " + text.name + " (" + text.description + ")";
  }

  BuildReport report;
  if (!quorin::mk::BuildDataSet(verses, options, a.out_dir, &error, &report)) {
    progress.End();
    std::cerr << "quorinmk : " << error << "\n";
    if (report.new_files_left.empty()) {
      std::cerr << "quorinmk : rien n'a été écrit dans " << a.out_dir << "\n";
    } else {
      // The old set could not be put back whole: say exactly what is new.
      std::cerr << "quorinmk : " << a.out_dir
                << " mêle maintenant deux jeux de données ; nouveaux :";
      for (const std::string& name : report.new_files_left) std::cerr << " " << name;
      std::cerr << " ; les autres fichiers sont les anciens\n";
    }
    return 1;
  }
  WriteStamp(a, key, report);
  WriteDefaultConfiguration(a);
  for (const std::string& w : report.warnings)
    std::cerr << "quorinmk : avertissement : " << w << "\n";
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (!a.quiet) PrintReport(a, source, report, seconds, from_tsv ? nullptr : &text);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit makes a write fail, which the build reports; it must not kill.
  std::signal(SIGXFSZ, SIG_IGN);
  Args a;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string* into) {
      if (i + 1 >= argc) return false;
      *into = argv[++i];
      return true;
    };
    bool ok = true;
    if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--version") {
      std::cout << "quorinmk " << quorin::mk::kBuilderVersion << "\n";
      return 0;
    } else if (arg == "-o" || arg == "--output") {
      ok = value(&a.out_dir);
    } else if (arg == "--module") {
      ok = value(&a.module);
    } else if (arg == "--tsv") {
      ok = value(&a.tsv);
    } else if (arg == "--books") {
      ok = value(&a.books);
    } else if (arg == "--data") {
      ok = value(&a.data_dir);
    } else if (arg == "--export") {
      ok = value(&a.export_file);
    } else if (arg == "--force") {
      a.force = true;
    } else if (arg == "-q" || arg == "--quiet") {
      a.quiet = true;
    } else {
      return Usage(
          (arg.size() > 1 && arg[0] == '-' ? "option inconnue : " : "argument inattendu : ") + arg);
    }
    if (!ok) return Usage(arg + " attend une valeur");
  }
  if (!a.module.empty() && !a.tsv.empty()) return Usage("--module ou --tsv, pas les deux");
  if (!a.export_file.empty() && (!a.module.empty() || !a.tsv.empty()))
    return Usage("--export lit le jeu de données de -o RÉP ; il ne prend ni --module ni --tsv");
  if (a.out_dir.empty()) a.out_dir = ".";
  const std::string data_dir = a.data_dir.empty() ? quorin::mk::DefaultDataDir() : a.data_dir;
  return a.export_file.empty() ? Build(a, data_dir) : Export(a, data_dir);
}
