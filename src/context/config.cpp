// Configuration file: keyed lines found by substring, values from the fifth character.
#include "context/config.h"

#include "platform/host_files.h"
#include "platform/platform.h"
#include "platform/text_file.h"

namespace quorin {

void ApplyConfigurationLine(ReaderConfiguration& cfg, std::string line) {
  for (char& c : line)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  auto has = [&](const char* key) { return line.find(key) != std::string::npos; };
  std::string value = line.size() >= 5 ? line.substr(4, 79) : std::string();
  // The order matters: REM outranks every key and IMP the file keys, so comment lines
  // may mention any key.
  if (has("REM")) return;
  if (has("IMP")) {
    cfg.printer_kind = line.size() >= 5 ? line[4] : ' ';
  } else if (has("DIC")) {
    cfg.dictionary_file = value;
  } else if (has("VER")) {
    cfg.verse_file = value;
  } else if (has("COD")) {
    cfg.coded_text_file = value;
  } else if (has("MES")) {
    cfg.message_file = value;
  } else if (has("HLP")) {
    cfg.help_file = value;
  } else if (has("SCR")) {
    cfg.screen_file = value;
  }
}

ReaderConfiguration ReadConfiguration(Platform& pf) {
  ReaderConfiguration cfg;
  TextFileReader file;
  if (!file.Open(ResolveDataFile(pf, "QUORIN.CFG"))) return cfg;
  std::string line;
  while (file.ReadLine(line, 255)) ApplyConfigurationLine(cfg, line);
  return cfg;
}

}  // namespace quorin
