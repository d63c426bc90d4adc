// Temporary directories and whole-file reads and writes for the configuration utility tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace quorin::cf::testing {

// A fresh directory for one test, removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  std::filesystem::path ConfigFile() const { return dir_ / "QUORIN.CFG"; }

  test::TempDir temp_{test::TempDir::Enter::kNo};
  std::filesystem::path dir_ = temp_.path();
};

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// The lines, each ended by CR LF, as the file holds them.
inline std::string FileOf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The eleven lines as the utility writes them by default (byte 130 is é).
inline const std::vector<std::string> kDefaultLines = {
    "rem: IMP=IMPrimante. 3 actuellement: IBM (Proprinter), EPSON, HPLASERJET.",
    "rem: DIC=fichier DICtionnaire, VER=fichier VERsets, COD= fichier COD\x82.",
    "rem: SCR=fichier 1er \x82"
    "cran(=SCReen), HLP=fichier HeLP",
    "rem: (MES=fichier MESsages).",
    "IMP IBM",
    "DIC QUORIN.DIC",
    "VER QUORIN.VER",
    "COD QUORIN.COD",
    "SCR QUORIN.SCR",
    "HLP QUORIN.HLP",
    "MES QUORIN.MES",
};

}  // namespace quorin::cf::testing
