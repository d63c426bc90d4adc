// quorinmk: builds the reader's data directory from a SWORD module or a TSV file, or
// writes a built data directory back out as TSV.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "config_utility/config_file.h"
#include "tools/quorinmk/builder.h"
#include "tools/quorinmk/interface_sources.h"
#include "tools/quorinmk/sword_source.h"

namespace {

namespace fs = std::filesystem;
using quorin::mk::BuildOptions;
using quorin::mk::BuildReport;

constexpr const char* kDefaultText = "fr-lsg1910.tsv.gz";
constexpr const char* kStampName = ".quorinmk-stamp";

const char* const kUsage =
    R"(usage: quorinmk [-o DIR] [--module NAME | --tsv FILE] [--books fr|en|FILE]
                [--data DIR] [--force] [--quiet]
       quorinmk --export FILE [-o DIR] [--books fr|en|FILE]
       quorinmk --help | --version

Builds the data files of the quorin reader into DIR (default: the current directory):
QUORIN.VER, QUORIN.DIC, QUORIN.COD; QUORIN.NOT and QUORIN.TAB (the supplied notes of
slot 1: the module's footnotes, or none); QUORIN.MES, QUORIN.HLP, QUORIN.SCR from the
sources messages.txt, help.txt and title.txt of the data directory; QUORIN.CFG with
quorincf's default lines when DIR has none (one already there is kept). Without --module
or --tsv it builds the default text, the French Bible of Louis Segond (1910), from
fr-lsg1910.tsv.gz in the data directory.

  -o, --output DIR   the data directory to build (created when missing)
  --module NAME      read the installed SWORD module NAME, or the one abbreviated NAME
                     (the King James Version of sword-text-kjv: --module KJV)
  --tsv FILE         read FILE: one verse a line, book<TAB>chapter<TAB>verse<TAB>text,
                     UTF-8, plain or gzip-compressed; book is the number of the book in
                     the abbreviation table
  --books fr|en|FILE book abbreviations, one a line, book 1 first (default: fr for a
                     TSV file, en for a module)
  --data DIR         where books-fr.txt, books-en.txt, the default text and the
                     interface sources are (default: the installed copy beside
                     quorinmk, else the source tree's data/)
  --force            build even when DIR is up to date
  -q, --quiet        no progress and no report, only warnings and errors
  --export FILE      write the data set of DIR to FILE as TSV, verses spaced the way
                     the reader shows them, the paragraph marker # as ¶
  -h, --help         this text
  --version          the version of quorinmk

A build that succeeded leaves the stamp DIR/.quorinmk-stamp; when the inputs (the
source, the book table, the interface sources and quorinmk itself) have not changed
since, quorinmk says so and does nothing.

Text is converted to code page 437. What cp437 lacks is transliterated: œ oe, Œ OE,
’ and ‘ ', “ and ” ", — and – -, … ...; accented capitals lose their accent; other
characters become ?. Every such character is listed in the report. The paragraph
mark ¶ becomes the marker #. From a module, canonical titles (the Psalms'
superscriptions) open their verse; other headings are left out.

Exit status: 0 success, 1 a build or export that failed (nothing changed in DIR),
2 a wrong command line.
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
  std::cerr << "quorinmk: " << problem << "\n"
            << "Try quorinmk --help.\n";
  return 2;
}

std::string Thousands(long n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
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
    std::cerr << "quorinmk: warning: " << *error << "\n";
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
    std::cerr << "quorinmk: " << text << "\n";
  }
  void Count(const std::string& what, int done, int total) {
    if (quiet || total <= 0) return;
    if (tty) {
      std::cerr << "\rquorinmk: " << what << " " << done * 100 / total << "% (" << Thousands(done)
                << "/" << Thousands(total) << ")" << std::flush;
      open = true;
      if (done == total) End();
      return;
    }
    int quarter = done * 4 / total;
    if (quarter != last_quarter) {
      last_quarter = quarter;
      std::cerr << "quorinmk: " << what << " " << quarter * 25 << "%\n";
    }
  }
  void End() {
    if (open) std::cerr << "\n";
    open = false;
  }
};

void PrintReport(const Args& a, const std::string& source, const BuildReport& r, double seconds,
                 const quorin::mk::ModuleText* module) {
  std::cout << "quorinmk: built " << a.out_dir << " from " << source << " in " << std::fixed
            << std::setprecision(2) << seconds << " s\n";
  std::cout << "  books " << r.books << ", chapters " << Thousands(r.chapters) << ", verses "
            << Thousands(r.verses) << ", words " << Thousands(r.words) << " ("
            << Thousands(r.one_byte_words) << " one-byte, " << Thousands(r.two_byte_words)
            << " two-byte, " << Thousands(r.three_byte_words) << " three-byte codes)\n";
  std::cout << "  " << Thousands(r.tokens) << " word and character codes, text banks 0 to "
            << r.banks - 1 << "\n";
  if (module)
    std::cout << "  " << module->titles << " canonical titles put before their verse"
              << (module->empty_books_skipped ? ", " + std::to_string(module->empty_books_skipped) +
                                                    " books without text left out"
                                              : std::string())
              << "\n";
  if (r.noted_verses > 0)
    std::cout << "  supplied notes on " << Thousands(r.noted_verses) << " verses (" << r.cut_notes
              << " cut to 8 lines)\n";
  for (const auto& f : r.files)
    std::cout << "  " << f.name << " " << std::setw(10) << Thousands(static_cast<long>(f.bytes))
              << " bytes\n";
  if (!r.replaced.empty()) {
    std::cout << "  characters code page 437 lacks:\n";
    for (const auto& [cp, rep] : r.replaced)
      std::cout << "    " << quorin::mk::DescribeCodePoint(cp) << " -> \"" << rep.replacement
                << "\"" << (rep.stated ? "" : " (not a stated transliteration)") << ", "
                << Thousands(rep.count) << " time(s), first at " << rep.first_place << "\n";
  }
}

int Export(const Args& a, const std::string& data_dir) {
  std::vector<std::vector<std::string>> tables;
  std::string error;
  if (!a.books.empty()) {
    std::vector<std::string> t;
    if (!quorin::mk::LoadBookTable(a.books, data_dir, &t, &error)) {
      std::cerr << "quorinmk: " << error << "\n";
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
    std::cerr << "quorinmk: " << error << "\n";
    return 1;
  }
  if (!a.quiet)
    std::cout << "quorinmk: wrote " << Thousands(verses) << " verses of " << a.out_dir << " to "
              << a.export_file << "\n";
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
    if (!a.quiet) std::cerr << "quorinmk: " << a.out_dir << " is up to date\n";
    WriteDefaultConfiguration(a);
    return 0;
  }

  std::string error;
  BuildOptions options;
  if (!quorin::mk::LoadBookTable(books_choice, data_dir, &options.books, &error)) {
    std::cerr << "quorinmk: book table: " << error << "\n";
    return 1;
  }
  std::error_code dir_ec;
  if (fs::is_directory(data_dir, dir_ec)) {
    options.interface_dir = data_dir;
  } else {
    std::cerr << "quorinmk: warning: no data directory " << data_dir
              << ": QUORIN.MES, QUORIN.HLP, QUORIN.SCR not written\n";
  }
  options.progress = [&](const std::string& line) { progress.Phase(line); };
  options.notes_pair_always = true;  // the reader's notes menu needs a slot-1 pair

  std::vector<quorin::mk::Verse> verses;
  quorin::mk::ModuleText text;
  std::string source;
  if (from_tsv) {
    progress.Phase("reading " + tsv);
    if (!quorin::mk::ReadTsvFile(tsv, &verses, &error)) {
      std::cerr << "quorinmk: " << error << "\n";
      return 1;
    }
    options.source_label = tsv;
    source = tsv;
  } else {
    progress.Phase("reading the SWORD module " + module);
    if (!quorin::mk::ReadSwordModule(module, &text, &error, [&](int done, int total) {
          progress.Count("reading " + module, done, total);
        })) {
      progress.End();
      std::cerr << "quorinmk: " << error << "\n";
      return 1;
    }
    verses = std::move(text.verses);
    options.notes = std::move(text.notes);
    options.source_label = "module " + text.name;
    source = "the SWORD module " + text.name + " (" + text.description + ")";
  }

  BuildReport report;
  if (!quorin::mk::BuildDataSet(verses, options, a.out_dir, &error, &report)) {
    progress.End();
    std::cerr << "quorinmk: " << error << "\n";
    if (report.new_files_left.empty()) {
      std::cerr << "quorinmk: nothing was written to " << a.out_dir << "\n";
    } else {
      // The old set could not be put back whole: say exactly what is new.
      std::cerr << "quorinmk: " << a.out_dir << " now mixes two data sets; new:";
      for (const std::string& name : report.new_files_left) std::cerr << " " << name;
      std::cerr << "; the other files are the previous ones\n";
    }
    return 1;
  }
  WriteStamp(a, key, report);
  WriteDefaultConfiguration(a);
  for (const std::string& w : report.warnings) std::cerr << "quorinmk: warning: " << w << "\n";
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
      return Usage("unknown argument " + arg);
    }
    if (!ok) return Usage(arg + " needs a value");
  }
  if (!a.module.empty() && !a.tsv.empty()) return Usage("give --module or --tsv, not both");
  if (!a.export_file.empty() && (!a.module.empty() || !a.tsv.empty()))
    return Usage("--export reads the data set of -o DIR; it takes no --module or --tsv");
  if (a.out_dir.empty()) a.out_dir = ".";
  const std::string data_dir = a.data_dir.empty() ? quorin::mk::DefaultDataDir() : a.data_dir;
  return a.export_file.empty() ? Build(a, data_dir) : Export(a, data_dir);
}
