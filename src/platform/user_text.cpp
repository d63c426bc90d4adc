// User texts: UTF-8 told from cp437, and the conversions at the edge of a user's file.
#include "platform/user_text.h"

#include <cstdint>

#include "platform/cp437.h"
#include "platform/safe_file.h"

namespace quorin {
namespace {

// The length a UTF-8 character has from its first byte; 0 for a byte that starts none.
size_t SequenceLength(uint8_t b) {
  // Tests the leading bits 110, 1110 and 11110: 0xC3 gives 2, 0xE2 gives 3. A continuation byte
  // (10xxxxxx) gives 0.
  return b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
}

// The first bytes of a character that more bytes would complete.
bool IsCutCharacter(std::string_view s) {
  const size_t need = s.empty() ? 0 : SequenceLength(static_cast<uint8_t>(s[0]));
  // E2 82 passes, as the start of three bytes; ASCII, a byte that starts nothing and a full-length
  // sequence do not.
  if (need < 2 || s.size() >= need) return false;
  for (size_t i = 1; i < s.size(); ++i)
    if ((static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) return false;
  return true;
}

}  // namespace

void Utf8Check::Feed(std::string_view bytes) {
  size_t i = 0;
  // First the character the last piece cut, completed a byte at a time.
  while (valid_ && !pending_.empty() && i < bytes.size()) {
    // If one piece ended in E2 82 and this one begins with AC, the three bytes decode here and the
    // rest is checked from i on. A byte that neither completes nor continues the character makes
    // the text invalid for good.
    pending_.push_back(bytes[i++]);
    size_t pos = 0;
    char32_t cp;
    if (DecodeUtf8(pending_, pos, cp)) {
      pending_.clear();
    } else if (!IsCutCharacter(pending_)) {
      valid_ = false;
    }
  }
  // Either the verdict is final or the piece ran out inside the character, so nothing is left to
  // check.
  if (!valid_ || !pending_.empty()) return;
  const std::string_view text = bytes.substr(i);
  size_t pos = 0;
  while (pos < text.size()) {
    if (static_cast<uint8_t>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    char32_t cp;
    const size_t at = pos;
    if (DecodeUtf8(text, pos, cp)) continue;
    // The tail runs to the end of the piece, so it counts as cut only when fewer bytes remain than
    // its first byte asks for: three at most are carried over.
    if (IsCutCharacter(text.substr(at)))
      pending_ = std::string(text.substr(at));
    else
      valid_ = false;
    return;
  }
}

bool IsUtf8(std::string_view bytes) {
  Utf8Check check;
  check.Feed(bytes);
  return check.Valid();
}

bool FileIsUtf8(const std::string& path) {
  InputFile in;
  if (in.Open(path) != OpenStatus::kOk) return false;
  Utf8Check check;
  for (std::string_view block = in.Buffered(); !block.empty(); block = in.Buffered()) {
    check.Feed(block);
    in.Consume(block.size());
  }
  // An empty block ends the loop at the end of the file and on a read error alike; failed() tells
  // them apart. An empty file counts as UTF-8.
  return !in.failed() && check.Valid();
}

std::string_view LineEndOf(std::string_view line) {
  // CR LF must be tried first, or only its LF would be returned. The result is a view into the
  // caller's line and lasts no longer than its bytes.
  if (line.size() >= 2 && line.substr(line.size() - 2) == "\r\n")
    return line.substr(line.size() - 2);
  if (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
    return line.substr(line.size() - 1);
  return {};
}

std::string UserTextToCp437(std::string_view utf8, std::vector<size_t>* at) {
  std::string out;
  out.reserve(utf8.size());
  if (at) {
    at->clear();
    at->reserve(utf8.size() + 1);
  }
  size_t pos = 0;
  while (pos < utf8.size()) {
    const size_t start = pos;
    if (static_cast<uint8_t>(utf8[pos]) < 0x80) {
      out.push_back(utf8[pos++]);
      if (at) at->push_back(start);
      continue;
    }
    char32_t cp;
    const char* piece = "?";
    // The second byte stays 0, since piece is appended as a C string.
    char own[2] = {0, 0};
    if (!DecodeUtf8(utf8, pos, cp)) {
      // Steps over one byte that does not decode, which becomes "?"; without this the loop would
      // not move on.
      ++pos;
    } else if (const int b = UnicodeToCp437(cp); b >= 0) {
      own[0] = static_cast<char>(b);
      piece = own;
    } else if (const char* to = Cp437Transliteration(cp)) {
      piece = to;
    }
    const size_t before = out.size();
    out += piece;
    // Each byte of a longer replacement points to the same character. For 61 C3 A9 (a, é) the
    // result is 61 82 and at is 0, 1, 3.
    if (at) at->insert(at->end(), out.size() - before, start);
  }
  // With this entry the end of a span maps back too, even when it is the end of the result.
  if (at) at->push_back(utf8.size());
  return out;
}

std::string Cp437ToUserText(std::string_view cp437) {
  return Cp437ToUtf8(cp437, false);
}

}  // namespace quorin
