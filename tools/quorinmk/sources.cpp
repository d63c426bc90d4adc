// Data builder: the plain sources — TSV verse files and book abbreviation tables.
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/error_text.h"
#include "platform/host_files.h"
#include "platform/safe_file.h"
#include "tools/quorinmk/builder.h"

#ifndef QUORINMK_SOURCE_DATA_DIR
#define QUORINMK_SOURCE_DATA_DIR ""
#endif

namespace quorin::mk {
namespace {

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error,
                   const FileFaults* faults = nullptr) {
  InputFile in;
  switch (in.Open(path, faults)) {
    case OpenStatus::kOk:
      break;
    case OpenStatus::kNotFound:
      *error = "ouverture de " + path + " impossible : " + SystemErrorText(ENOENT);
      return false;
    case OpenStatus::kNotRegular:
      *error = path + " n'est pas un fichier ordinaire";
      return false;
    case OpenStatus::kUnreadable:
      *error = "ouverture de " + path + " impossible : " + SystemErrorText(in.error());
      return false;
  }
  bytes->clear();
  char chunk[64 * 1024];
  for (;;) {
    const ptrdiff_t got = in.Read(chunk, sizeof chunk);
    if (got < 0) {
      *error = "lecture de " + path + " impossible : " + SystemErrorText(in.error());
      return false;
    }
    if (got == 0) return true;
    bytes->append(chunk, static_cast<size_t>(got));
  }
}

// A decimal field of at most 6 digits, blanks around it allowed.
bool ParseNumber(std::string_view field, int* value) {
  size_t b = field.find_first_not_of(' ');
  size_t e = field.find_last_not_of(' ');
  if (b == std::string_view::npos) return false;
  field = field.substr(b, e - b + 1);
  if (field.size() > 6) return false;
  int v = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

// The text of a gzip file (every member of it, as gzip -d gives them).
bool Inflate(const std::string& packed, const std::string& path, std::string* bytes,
             std::string* error) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 32) != Z_OK) {
    *error = "décompression de " + path + " impossible";
    return false;
  }
  bytes->clear();
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  char buf[1 << 16];
  int rc = Z_OK;
  while (true) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    bytes->append(buf, sizeof buf - z.avail_out);
    if (rc == Z_STREAM_END) {
      if (z.avail_in == 0) break;
      inflateReset(&z);  // a further member follows
      continue;
    }
    if (rc != Z_OK) break;
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END) {
    *error = path + " : texte compressé abîmé ou tronqué";
    return false;
  }
  return true;
}

}  // namespace

bool ReadTsvFile(const std::string& path, std::vector<Verse>* verses, std::string* error,
                 const FileFaults* faults) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes, error, faults)) return false;
  if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0x1F &&
      static_cast<uint8_t>(bytes[1]) == 0x8B) {
    std::string packed = std::move(bytes);
    if (!Inflate(packed, path, &bytes, error)) return false;
  }
  return ParseTsvText(bytes, path, verses, error);
}

bool ParseTsvText(std::string_view all, const std::string& label, std::vector<Verse>* verses,
                  std::string* error) {
  if (all.substr(0, 3) == "\xEF\xBB\xBF") all.remove_prefix(3);
  size_t start = 0;
  int line_no = 0;
  static const char* const kColumnNames[] = {"livre", "chapitre", "verset"};
  while (start < all.size()) {
    ++line_no;
    size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto fail = [&](const std::string& what) {
      *error = label + " : ligne " + std::to_string(line_no) + " : " + what;
      return false;
    };
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    size_t bad = FindInvalidUtf8(line);
    if (bad != std::string_view::npos)
      return fail("des octets qui ne sont pas de l'UTF-8 (à l'octet " + std::to_string(bad + 1) +
                  ")");
    Verse v;
    int* fields[] = {&v.book, &v.chapter, &v.verse};
    size_t pos = 0;
    for (int k = 0; k < 3; ++k) {
      size_t tab = line.find('\t', pos);
      if (tab == std::string_view::npos)
        return fail("colonne manquante : " + std::to_string(k + 1) +
                    " des 4 colonnes livre<TAB>chapitre<TAB>verset<TAB>texte");
      if (!ParseNumber(line.substr(pos, tab - pos), fields[k]))
        return fail(std::string(kColumnNames[k]) + " « " +
                    std::string(line.substr(pos, tab - pos)) + " » n'est pas un nombre");
      pos = tab + 1;
    }
    v.text_utf8 = std::string(line.substr(pos));
    v.source_line = line_no;
    verses->push_back(std::move(v));
  }
  return true;
}

std::string SourceTreeDataDir() {
  return QUORINMK_SOURCE_DATA_DIR;
}
std::string InstalledDataDir() {
  return quorin::InstalledDataDir() + "/src-data";
}

std::string DefaultDataDir() {
  // An installed builder takes the sources installed beside it, wherever the tree was
  // moved; the one in the build tree takes the source tree's.
  std::error_code ec;
  std::string installed = InstalledDataDir();
  if (std::filesystem::is_directory(installed, ec)) return installed;
  std::string tree = SourceTreeDataDir();
  if (!tree.empty() && std::filesystem::is_directory(tree, ec)) return tree;
  return installed;
}

std::string BookTablePath(const std::string& name_or_path, const std::string& data_dir) {
  if (name_or_path == "fr" || name_or_path == "en")
    return (std::filesystem::path(data_dir) / ("books-" + name_or_path + ".txt")).string();
  return name_or_path;
}

bool LoadBookTable(const std::string& name_or_path, const std::string& data_dir,
                   std::vector<std::string>* books, std::string* error) {
  std::string path = BookTablePath(name_or_path, data_dir);
  std::string bytes;
  if (!ReadWholeFile(path, &bytes, error)) return false;
  std::vector<std::string> lines;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.pop_back();
    size_t b = line.find_first_not_of(" \t");
    lines.push_back(b == std::string::npos ? "" : line.substr(b));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) {
      *error =
          path + " : la ligne " + std::to_string(i + 1) + " est vide (une abréviation par ligne)";
      return false;
    }
    if (FindInvalidUtf8(lines[i]) != std::string::npos) {
      *error =
          path + " : ligne " + std::to_string(i + 1) + " : des octets qui ne sont pas de l'UTF-8";
      return false;
    }
  }
  if (lines.empty()) {
    *error = path + " ne contient aucune abréviation";
    return false;
  }
  *books = std::move(lines);
  return true;
}

}  // namespace quorin::mk
