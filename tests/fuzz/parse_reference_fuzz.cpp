// Fuzz target: the free-form reference parser over arbitrary typed text, from a start
// position the input also chooses; every outcome must leave a consistent position, and
// the same text read as a list of references and ranges gives spans within the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "context/reader.h"
#include "platform/scripted_platform.h"
#include "scripture/reference_parser.h"
#include "scripture/scripture_state.h"

namespace quorin::fuzz {
namespace {

// Books of one, two and three letters, one named with a leading digit, one with an
// accent; a verse-zero chapter first in its book, another in the last chapter.
void FillVerses(VerseData& d) {
  const char* abbrs[] = {"GEN", "1RO", "PS", "J", "\x90SA"};  // ÉSA
  const int chapters[] = {50, 3, 150, 1, 2};
  int c = 1, v = 1;
  for (int b = 1; b <= 5; ++b) {
    BookEntry& e = d.books[static_cast<size_t>(b - 1)];
    e.length = static_cast<uint8_t>(std::string(abbrs[b - 1]).size());
    for (size_t i = 0; i < e.length; ++i) e.abbr[i] = abbrs[b - 1][i];
    e.first_chapter = static_cast<uint16_t>(c);
    for (int k = 1; k <= chapters[b - 1]; ++k, ++c) {
      bool zero = (b == 2 && k == 1) || (b == 5 && k == 2);
      d.chapters[static_cast<size_t>(c - 1)].first_word =
          static_cast<uint16_t>(v | (zero ? 0x8000 : 0));
      v += 1 + (c * 7) % 12;
    }
  }
  d.B = 5;
  d.C = c - 1;
  d.V = v - 1;
}

std::string Aligned3(int n) {
  std::string t = std::to_string(n);
  return t.size() < 3 ? std::string(3 - t.size(), ' ') + t : t;
}

}  // namespace

// Parses the input from the start verse chosen by its first two bytes; gives what went
// wrong, or an empty text.
std::string CheckParse(const uint8_t* data, size_t size) {
  ScriptedPlatform pf;
  Reader r(pf, 4096);
  VerseData& d = r.scripture().verses;
  FillVerses(d);
  Position& p = r.scripture().pos;
  int start = 1;
  if (size >= 2) start = 1 + (data[0] | (data[1] << 8)) % d.V, data += 2, size -= 2;
  p.v = start;
  p.c = 1;
  p.b = 1;
  while (p.c < d.C && d.First(p.c + 1) <= p.v) ++p.c;
  while (p.b < d.B && d.Fc(p.b + 1) <= p.c) ++p.b;
  const Position before = p;

  const std::string text(reinterpret_cast<const char*>(data), size);
  const ParsedReference parsed = ParseReference(r, text);
  if (p.v != before.v || p.c != before.c || p.b != before.b) return "the parser moved the position";
  if (!parsed.valid &&
      (parsed.pos.v != before.v || parsed.pos.c != before.c || parsed.pos.b != before.b))
    return "an invalid reference led elsewhere";
  if (parsed.end > text.size()) return "end beyond the input";
  const std::string& ref = parsed.text;
  p = parsed.pos;

  if (p.b < 1 || p.b > d.B || p.c < 1 || p.c > d.C || p.v < 1 || p.v > d.V)
    return "position outside the text";
  if (d.First(p.c) > p.v || (p.c < d.C && d.First(p.c + 1) <= p.v)) return "verse not in chapter";
  if (d.Fc(p.b) > p.c || (p.b < d.B && d.Fc(p.b + 1) <= p.c)) return "chapter not in book";
  int verse = p.v - d.First(p.c) + (d.Zero(p.c) ? 0 : 1);
  std::string expected = d.Abbr(p.b) + Aligned3(p.c - d.Fc(p.b) + 1) + ":" + Aligned3(verse);
  if (ref != expected) return "result " + ref + " for position " + expected;

  // The same text as a list of references and ranges: each one within the text, its end
  // not before its start, nothing taken beyond the input, and still nothing moved.
  p = before;
  const ParsedReferences list = ParseReferences(r, text);
  if (p.v != before.v || p.c != before.c || p.b != before.b) return "the list moved the position";
  if (list.end > text.size()) return "list end beyond the input";
  if (list.spans.empty() && list.complete) return "complete without spans";
  for (const ReferenceSpan& span : list.spans) {
    if (!span.from.valid) return "an invalid reference in a list";
    if (span.from.pos.v < 1 || span.last < span.from.pos.v || span.last > d.V)
      return "a span outside the text or ending before it starts";
  }
  return "";
}

}  // namespace quorin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!quorin::fuzz::CheckParse(data, size).empty()) __builtin_trap();
  return 0;
}
