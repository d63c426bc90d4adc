// Data builder tests: temporary directories, running the quorinmk program, and a decoder
// of the verse file, dictionary and coded text written here from the file formats alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"

namespace quorin::mktest {

// The tests' temporary directory, left as a place beside the current directory.
class TempDir : public test::TempDir {
 public:
  TempDir() : test::TempDir(Enter::kNo) {}
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
// Names in a directory, sorted (hidden ones too).
std::vector<std::string> ListDir(const std::string& dir);

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};
// Runs the quorinmk program with the arguments (shell-quoted here).
RunResult RunQuorinmk(const std::vector<std::string>& args);

// The tokens the reader stores for a UTF-8 text: the text in cp437 (after the stated
// transliterations), cut into runs of letters (A-Z, a-z, 128-167) and single other
// characters, blanks dropped.
std::vector<std::string> ExpectedTokens(std::string_view utf8);

// A data set decoded straight from the bytes of QUORIN.VER, .DIC and .COD.
struct DecodedVerse {
  std::string book;                 // abbreviation, cp437
  int chapter = 0;                  // within the book
  int verse = 0;                    // within the chapter (0 in a verse-zero chapter)
  std::vector<std::string> tokens;  // words and characters, the final line break left out
  bool ends_with_line_break = false;
  int inner_line_breaks = 0;
};
struct DecodedSet {
  int books = 0, chapters = 0, verses = 0;
  std::vector<std::string> words;  // the dictionary, word 1 first
  std::vector<DecodedVerse> verse_list;
  std::vector<int> chapter_bank;
  std::vector<bool> chapter_verse_zero;
  int code_lengths[4] = {0, 0, 0, 0};  // word codes seen of 1, 2 and 3 bytes
  std::vector<long> word_uses;         // per word number - 1
  std::string problem;                 // empty when the files made sense
};
DecodedSet DecodeDataSet(const std::string& dir);

}  // namespace quorin::mktest
