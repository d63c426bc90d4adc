// Data builder: message catalogue, help and title sources (UTF-8) compiled to cp437 files.
#include "tools/quorinmk/interface_sources.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "platform/error_text.h"
#include "platform/safe_file.h"
#include "platform/scramble.h"

namespace quorin::mk {
namespace {

constexpr size_t kReaderLineLimit = 255;
constexpr int kMaxMessages = 150;

// Splits a source into lines without their ends (LF or CR LF); drops a UTF-8 byte order
// mark and the empty piece after a final line end.
std::vector<std::string_view> SplitLines(std::string_view source) {
  if (source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string LinePlace(const std::string& label, size_t index) {
  return label + " : ligne " + std::to_string(index + 1);
}

// Converts every line to cp437; false with an error at the first line that is not UTF-8.
bool ConvertLines(std::string_view source, const std::string& label, TextUse use,
                  std::vector<std::string>* lines, ReplacementTally* tally, std::string* error) {
  std::vector<std::string_view> raw = SplitLines(source);
  for (size_t i = 0; i < raw.size(); ++i) {
    size_t bad = FindInvalidUtf8(raw[i]);
    if (bad != std::string_view::npos) {
      *error = LinePlace(label, i) + " : des octets qui ne sont pas de l'UTF-8 (à l'octet " +
               std::to_string(bad + 1) + ")";
      return false;
    }
    lines->push_back(ToCp437(raw[i], use, LinePlace(label, i), tally));
  }
  return true;
}

void WarnLongLines(const std::vector<std::string>& lines, const std::string& label, size_t width,
                   const std::string& why, std::vector<std::string>* warnings) {
  size_t count = 0, first = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].size() > width && count++ == 0) first = i;
  if (count == 0) return;
  warnings->push_back(label + " : " + std::to_string(count) + " ligne(s) de plus de " +
                      std::to_string(width) + " caractères (la première : ligne " +
                      std::to_string(first + 1) + ") ; " + why);
}

// Walks the entries the way the reader's loader does, to warn about what it would
// misread: entries without a quoted text or a ";", cut codes and texts, repeated codes,
// more entries than the catalogue holds.
void CheckMessageSyntax(const std::vector<std::string>& lines, const std::string& label,
                        std::vector<std::string>* warnings) {
  std::map<std::string, size_t> first_line;
  int entries = 0;
  size_t i = 0;
  auto warn = [&](size_t line, const std::string& what) {
    warnings->push_back(LinePlace(label, line) + " : " + what);
  };
  while (i < lines.size()) {
    const std::string& l = lines[i];
    size_t p = l.find_first_not_of(" \t");
    if (p == std::string::npos || l[p] == '{') {
      ++i;
      continue;
    }
    ++entries;
    size_t eq = l.find('=', p);
    if (eq == std::string::npos) {
      warn(i, "entrée sans « = »");
      ++i;
      continue;
    }
    std::string code;
    for (size_t k = p; k < eq; ++k)
      if (l[k] != ' ') code += l[k];
    if (code.size() > 4)
      warn(i, "le code « " + code + " » est coupé en « " + code.substr(0, 4) + " »");
    code = code.substr(0, 4);
    auto [it, fresh] = first_line.emplace(code, i);
    if (!fresh)
      warn(i, "le code « " + code + " » répète la ligne " + std::to_string(it->second + 1) +
                  " (la première l'emporte)");

    size_t li = i, pos = eq + 1;
    std::string text;
    bool quoted_seen = false, ended = false;
    while (li < lines.size() && !ended) {
      const std::string& s = lines[li];
      if (pos >= s.size()) {
        ++li;
        pos = 0;
        continue;
      }
      char c = s[pos++];
      if (c == '\'') {
        quoted_seen = true;
        while (pos < s.size()) {
          if (s[pos] == '\'') {
            if (pos + 1 < s.size() && s[pos + 1] == '\'') {
              text += '\'';
              pos += 2;
              continue;
            }
            ++pos;
            break;
          }
          text += s[pos++];
        }
      } else if (!quoted_seen) {
        if (c == ';') {
          warn(i, "l'entrée « " + code + " » n'a pas de texte entre apostrophes avant « ; »");
          ended = true;
        }
      } else if (c == '^') {
        if (pos < s.size()) text += static_cast<char>((std::toupper(s[pos++]) - 64) & 0xFF);
      } else if (c == ';') {
        ended = true;
      }
    }
    if (!ended) {
      warn(i, "l'entrée « " + code + " » n'a pas de « ; »");
      break;
    }
    if (text.size() > kReaderLineLimit)
      warn(i, "le texte de « " + code + " » a " + std::to_string(text.size()) +
                  " caractères ; le lecteur en garde 255");
    i = li + 1;
  }
  if (entries > kMaxMessages)
    warnings->push_back(label + " : " + std::to_string(entries) +
                        " entrées ; le catalogue du lecteur en tient " +
                        std::to_string(kMaxMessages));
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

}  // namespace

bool CompileMessages(std::string_view source, const std::string& label, std::string* out,
                     ReplacementTally* tally, std::vector<std::string>* warnings,
                     std::string* error) {
  std::vector<std::string> lines;
  if (!ConvertLines(source, label, TextUse::kMessage, &lines, tally, error)) return false;
  WarnLongLines(lines, label, kReaderLineLimit, "le lecteur en laisse la suite", warnings);
  CheckMessageSyntax(lines, label, warnings);
  out->clear();
  for (const std::string& l : lines) *out += ScrambleText(l, true) + "\r\n";
  return true;
}

bool CompileHelp(std::string_view source, const std::string& label, std::string* out,
                 ReplacementTally* tally, std::vector<std::string>* warnings, std::string* error) {
  std::vector<std::string> lines;
  if (!ConvertLines(source, label, TextUse::kPlain, &lines, tally, error)) return false;
  WarnLongLines(lines, label, kReaderLineLimit, "le lecteur en laisse la suite", warnings);
  WarnLongLines(lines, label, 61, "elles passent à la ligne dans la fenêtre d'aide de 61 colonnes",
                warnings);
  *out = JoinCrLf(lines);
  return true;
}

bool CompileTitle(std::string_view source, const std::string& label, std::string* out,
                  ReplacementTally* tally, std::vector<std::string>* warnings, std::string* error) {
  std::vector<std::string> lines;
  if (!ConvertLines(source, label, TextUse::kPlain, &lines, tally, error)) return false;
  WarnLongLines(lines, label, 80, "elles passent à la ligne sur l'écran de 80 colonnes", warnings);
  if (lines.size() > 25)
    warnings->push_back(label + " : " + std::to_string(lines.size()) +
                        " lignes ; l'écran en montre 25");
  *out = JoinCrLf(lines);
  return true;
}

std::vector<std::string> InterfaceSourcePaths(const std::string& dir) {
  namespace fs = std::filesystem;
  return {(fs::path(dir) / "messages.txt").string(), (fs::path(dir) / "help.txt").string(),
          (fs::path(dir) / "title.txt").string()};
}

bool CompileInterfaceSources(const std::string& dir, std::vector<CompiledFile>* files,
                             ReplacementTally* tally, std::vector<std::string>* warnings,
                             std::string* error) {
  using Compiler = bool (*)(std::string_view, const std::string&, std::string*, ReplacementTally*,
                            std::vector<std::string>*, std::string*);
  struct Source {
    const char* output;
    Compiler compile;
  };
  const Source sources[] = {
      {"QUORIN.MES", CompileMessages}, {"QUORIN.HLP", CompileHelp}, {"QUORIN.SCR", CompileTitle}};
  std::vector<std::string> paths = InterfaceSourcePaths(dir);
  for (size_t k = 0; k < paths.size(); ++k) {
    InputFile in;
    const OpenStatus status = in.Open(paths[k]);
    if (status == OpenStatus::kNotFound) {
      warnings->push_back(paths[k] + " introuvable : " + sources[k].output + " n'est pas écrit");
      continue;
    }
    // A source that is there but cannot be read whole is an error, not a shorter text.
    std::string text;
    char chunk[16 * 1024];
    ptrdiff_t got = status == OpenStatus::kOk ? 0 : -1;
    while (status == OpenStatus::kOk && (got = in.Read(chunk, sizeof chunk)) > 0)
      text.append(chunk, static_cast<size_t>(got));
    if (got < 0) {
      *error = "lecture de " + paths[k] + " impossible : " +
               (status == OpenStatus::kNotRegular ? std::string("ce n'est pas un fichier ordinaire")
                                                  : SystemErrorText(in.error()));
      return false;
    }
    CompiledFile file{sources[k].output, {}};
    if (!sources[k].compile(text, paths[k], &file.bytes, tally, warnings, error)) return false;
    files->push_back(std::move(file));
  }
  return true;
}

}  // namespace quorin::mk
