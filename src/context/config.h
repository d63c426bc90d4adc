// Configuration file: where the six data files are and which printer is attached,
// read once from QUORIN.CFG at start.
#pragma once

#include <string>

namespace quorin {

class Platform;

struct ReaderConfiguration {
  std::string dictionary_file = "QUORIN.DIC";
  std::string verse_file = "QUORIN.VER";
  std::string coded_text_file = "QUORIN.COD";
  std::string message_file = "QUORIN.MES";
  std::string help_file = "QUORIN.HLP";
  std::string screen_file = "QUORIN.SCR";
  char printer_kind = 'P';
};

// Defaults, then every keyed line of QUORIN.CFG found along the data search. Never fails.
ReaderConfiguration ReadConfiguration(Platform& pf);

// One configuration line applied to the configuration (exposed for tests).
void ApplyConfigurationLine(ReaderConfiguration& cfg, std::string line);

}  // namespace quorin
