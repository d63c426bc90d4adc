// User texts: the files people write for the reader and read from it (a text whose
// references are expanded, a notes source, a listing) are in the user's encoding: UTF-8
// when their bytes are valid UTF-8 (plain ASCII included), else code page 437 as the data
// formats are. Here: telling the two apart, and converting at that boundary.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

// Checks pieces of one text fed in order, a character possibly cut between two pieces.
class Utf8Check {
 public:
  void Feed(std::string_view bytes);
  // Whether everything fed is valid UTF-8, with no character left unfinished.
  bool Valid() const { return valid_ && pending_.empty(); }

 private:
  bool valid_ = true;
  std::string pending_;  // the start of a character the next piece completes
};

bool IsUtf8(std::string_view bytes);
// The same for a whole file, read past the file layer's fault injection: a check before the
// file's real reading, which meets any fault itself. False when it cannot be read whole.
bool FileIsUtf8(const std::string& path);

// A line end: CR LF, CR or LF at the end of `line`, or "" for none.
std::string_view LineEndOf(std::string_view line);

// UTF-8 as cp437 for the reader's own use of a user's text (its references parsed, its
// notes stored): each character cp437 has as itself, the others as the data builder
// converts them, "?" where it has nothing. With `at`, where each byte of the result came
// from: at[i] is the offset in `utf8` of the character that gave byte i, and one more entry
// holds utf8.size().
std::string UserTextToCp437(std::string_view utf8, std::vector<size_t>* at = nullptr);

// cp437 bytes for a UTF-8 user text: the characters as UTF-8, controls (line ends, tabs) as
// they are.
std::string Cp437ToUserText(std::string_view cp437);

}  // namespace quorin
