// Data builder: compiles the UTF-8 sources of the interface texts (message catalogue, help,
// title screen) into the reader's cp437 files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/quorinmk/text_convert.h"

namespace quorin::mk {

struct CompiledFile {
  std::string name;  // QUORIN.MES, QUORIN.HLP, QUORIN.SCR
  std::string bytes;
};

// Each source as a compiled file. label names the source in messages. Returns false
// only for bytes that are not UTF-8 (error names the line); doubtful content (an entry
// without ";", lines the reader would cut, more than 150 messages, ...) becomes warnings.
bool CompileMessages(std::string_view source, const std::string& label, std::string* out,
                     ReplacementTally* tally, std::vector<std::string>* warnings,
                     std::string* error);
bool CompileHelp(std::string_view source, const std::string& label, std::string* out,
                 ReplacementTally* tally, std::vector<std::string>* warnings, std::string* error);
bool CompileTitle(std::string_view source, const std::string& label, std::string* out,
                  ReplacementTally* tally, std::vector<std::string>* warnings, std::string* error);

// Compiles messages.txt, help.txt and title.txt of dir; a missing source is skipped with
// a warning.
bool CompileInterfaceSources(const std::string& dir, std::vector<CompiledFile>* files,
                             ReplacementTally* tally, std::vector<std::string>* warnings,
                             std::string* error);

// The source files CompileInterfaceSources reads, in dir.
std::vector<std::string> InterfaceSourcePaths(const std::string& dir);

}  // namespace quorin::mk
