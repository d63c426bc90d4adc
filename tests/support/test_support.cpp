// Test support: temporary directories, snapshots and hand-written data files.
#include "test_support.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/cp437.h"
#include "platform/scramble.h"

namespace quorin::test {

TempDir::TempDir(Enter enter) {
  char buf[4096];
  if (enter == Enter::kYes && ::getcwd(buf, sizeof buf)) old_cwd_ = buf;
  std::string tmpl = (std::filesystem::temp_directory_path() / "quorin-test-XXXXXX").string();
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
  path_ = name.data();
  if (enter == Enter::kYes && ::chdir(path_.c_str()) != 0) throw std::runtime_error("chdir failed");
}

TempDir::~TempDir() {
  if (!old_cwd_.empty() && ::chdir(old_cwd_.c_str()) != 0) {
  }
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string Snapshot(const TextPage& page, const SnapshotOptions& options) {
  std::string out;
  std::string letters;  // attribute of letter 'a' + i at i
  for (int row = options.first; row <= options.last; ++row) {
    out += RowText(page, row) + "\n";
    if (!options.attrs) continue;
    // As far as the text goes, and then as far as the attributes still change.
    int end = 80;
    while (end > 0 && page.At(end, row).ch == ' ' &&
           page.At(end, row).attr == page.At(80, row).attr)
      --end;
    std::string attr_row;
    for (int col = 1; col <= end; ++col) {
      const char a = static_cast<char>(page.At(col, row).attr);
      size_t i = letters.find(a);
      if (i == std::string::npos) {
        i = letters.size();
        letters.push_back(a);
      }
      attr_row.push_back(static_cast<char>('a' + i));
    }
    out += attr_row + "\n";
  }
  if (options.attrs) {
    out += "attrs:";
    char hex[8];
    for (size_t i = 0; i < letters.size(); ++i) {
      std::snprintf(hex, sizeof hex, " %c=%02X", static_cast<char>('a' + i),
                    static_cast<uint8_t>(letters[i]));
      out += hex;
    }
    out += "\n";
  }
  if (options.cursor) {
    out += "cursor: " + std::to_string(page.WindowLeft() + page.WhereX() - 1) + "," +
           std::to_string(page.WindowTop() + page.WhereY() - 1) + "\n";
  }
  return out;
}

std::string RowText(const TextPage& page, int row) {
  std::string s = Cp437ToUtf8(page.RowText(row));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string ScreenText(const TextPage& page) {
  std::string out;
  for (int row = 1; row <= page.Rows(); ++row) {
    out += RowText(page, row);
    if (row < page.Rows()) out += '\n';
  }
  return out;
}

std::string RowAttrs(const TextPage& page, int row, int from_col, int to_col) {
  std::string out;
  char buf[4];
  for (int c = from_col; c <= to_col; ++c) {
    std::snprintf(buf, sizeof buf, "%02X", page.At(c, row).attr);
    out += buf;
  }
  return out;
}

std::string NotesIndexBytes(const std::vector<int32_t>& records) {
  std::string tab;
  tab.reserve(4 * records.size());
  for (int32_t n : records)
    for (int i = 0; i < 4; ++i)
      tab.push_back(static_cast<char>((static_cast<uint32_t>(n) >> (8 * i)) & 0xFF));
  return tab;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.insert(e.path().filename().string());
  return names;
}

void WriteMessageLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += ScrambleText(Utf8ToCp437(line), true) + "\r\n";
  WriteFile(path, out);
}

void WriteMessageFile(const std::string& path,
                      const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<std::string> lines;
  for (const auto& [code, text] : entries) {
    std::string quoted;
    for (char c : text) {
      if (c == '\'')
        quoted += "''";
      else if (c == '\r')
        quoted += "'+^M+'";
      else if (c == '\n')
        quoted += "'+^J+'";
      else
        quoted += c;
    }
    lines.push_back(code + " = '" + quoted + "';");
  }
  WriteMessageLines(path, lines);
}

void Finish(const std::string& findings) {
  std::fputs(findings.c_str(), stderr);
  std::_Exit(findings.empty() ? 0 : 1);
}

std::string Expect(bool ok, const std::string& what) {
  return ok ? "" : what + "\n";
}

bool BecomeUnprivileged(const std::string& dir) {
  if (::geteuid() != 0) return true;
  constexpr uid_t kNobody = 65534;
  std::error_code ec;
  if (::chown(dir.c_str(), kNobody, kNobody) != 0) return false;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
    if (::lchown(e.path().c_str(), kNobody, kNobody) != 0) return false;
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

std::string FrenchCorpusPath() {
  const char* env = std::getenv("QUORIN_FR_CORPUS");
  if (env && *env) return env;
  const std::string beside = std::string(QUORIN_SOURCE_DIR) + "/../shared/corpus/fr-lsg1910.tsv";
  if (FileExists(beside)) return beside;
  // The compressed copy the sources keep as the default text.
  return std::string(QUORIN_SOURCE_DIR) + "/data/fr-lsg1910.tsv.gz";
}

std::vector<std::pair<std::string, std::string>> BasicMessages() {
  return {
      {"M1", "Aide Quitter Verset Liste Recherche Notes Options Imprimer Effacer ^v +- Page"},
      {"MMPT", "AQVIRNOPE"},
      {"MMPF", "AQVIRNOPE"},
      {"M2", "Réf: 1234567890 Liste: 123456789012 Dernière: 1234567890"},
      {"M8", "Référence ? "},
      {"M9", "Référence inconnue"},
      {"M12", "Fichier "},
      {"M13", " introuvable"},
      {"M13B", " illisible"},
      {"M13C", " abîmé ou incomplet"},
      {"M93", "Impossible de créer QUORIN.TMP dans le répertoire courant (protégé ou plein ?)"},
      {"M17", "Version "},
      {"M45", "Quitter (O/N) ou commande shell (M) ? "},
      {"M45T", "ONM"},
      {"M45F", "ONM"},
      {"M45B", "Mémoire insuffisante"},
      {"M45C", "Tapez EXIT pour revenir"},
      {"M47", "Temps d'utilisation : "},
      {"M48", "Insérez le disque de"},
      {"M48B", "et tapez une touche"},
      {"M49", "Chargement "},
      {"M80", " min "},
      {"M86", " s"},
      {"M84", "Mémoire saturée"},
      {"M87", "Erreur d'exécution en "},
      {"M88", "Tapez une touche"},
      {"MNOT", "ON"},
      {"MNOF", "ON"},
      {"MVCT", "VC"},
      {"MVCF", "VC"},
      {"M37T", "NO*"},
      {"M37F", "N°*"},
  };
}

}  // namespace quorin::test
