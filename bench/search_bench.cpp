// Search benchmark: whole-text searches over a data set (the KJV one by default), each
// against the plainest way to do the same work on the same bytes, run pair by pair:
//   - the collecting code scan (F5 with every hit going to a real list file) against the
//     same code scan that only counts its hits (each match placed in its verse and checked
//     to start a code, nothing rendered, listed or shown);
//   - the collecting code scan against the collecting unit scan (F9) over the same term;
//   - the unit scan of an expression against a plain decode-and-match of every verse;
//   - the code scan of a rare word against memmem of its codes over the coded text, and
//     against grep -c run directly over the plain-text export, as a process whose output
//     is read through a pipe.
// Prints "row" lines (see interleave.h) and a readable summary on stderr.
//
// Build the data set first:   quorinmk --module KJV -o <build>/data-kjv (the build makes it)
// or point QUORIN_BENCH_DATA at any data directory.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/interleave.h"
#include "bench/plain_text.h"
#include "bench/spawn.h"
#include "context/frame.h"
#include "context/reader.h"
#include "lists/list_state.h"
#include "platform/scramble.h"
#include "platform/scripted_platform.h"
#include "screen/areas.h"
#include "scripture/coded_text.h"
#include "scripture/dictionary.h"
#include "scripture/display.h"
#include "scripture/reference.h"
#include "scripture/scripture_state.h"
#include "scripture/scripture_store.h"
#include "scripture/verse_file.h"
#include "search/engine.h"
#include "search/expression.h"
#include "search/search_state.h"
#include "support/test_support.h"
#include "tools/quorinmk/builder.h"

namespace quorin {
namespace {

using bench::DataDir;

// A reader loaded as start-up loads it, with the data set's own message catalogue, in a
// work directory of its own that also holds the list file the searches collect into and
// the plain-text export of the data set. The search range is the whole text.
class Loaded {
 public:
  Loaded() {
    pf_.env["PATH"] = DataDir();
    r_ = std::make_unique<Reader>(pf_);
    Reader& r = *r_;
    LoadMessages(r);
    LoadScriptureStore(r);
    LoadCodedTextImage(r);
    r.page().ClrScr();
    DrawBottomLine(r.scr);
    SelectArea(r.scr, ScreenArea::kMain);
    r.scr.sound_enabled = false;

    Position& pos = r.scripture().pos;
    pos.v = r.scripture().verses.V, pos.c = r.scripture().verses.C, pos.b = r.scripture().verses.B;
    end_reference_ = FormatReference(r);
    pos.v = pos.c = pos.b = 1;
    start_reference_ = FormatReference(r);

    std::string error;
    if (!mk::ExportDataSet(DataDir(), ExportPath(), {}, &error)) {
      std::fprintf(stderr, "export: %s\n", error.c_str());
      std::abort();
    }
  }
  ~Loaded() {
    EmptyList();
    r_.reset();
  }

  Reader& r() { return *r_; }
  ScriptedPlatform& pf() { return pf_; }
  std::string ExportPath() const { return work_ / "export.tsv"; }
  std::string ListPath() const { return work_ / "BENCH.IND"; }

  bool Compile(const std::string& expression) {
    r_->search().expression = expression;
    return ParseSearchExpression(*r_);
  }

  // Before each collecting run: an empty list file, open as the list menu leaves it (the
  // first line added opens it for appending), the whole text as the range.
  void PrepareSearch(bool collect) {
    EmptyList();
    Reader& r = *r_;
    r.list().path = ListPath();
    r.list().name = "BENCH.IND";
    r.list().open = true;
    r.list().collect = collect;
    r.search().start_reference = start_reference_;
    r.search().end_reference = end_reference_;
    r.scripture().pos = Position{};
    r.scripture().current_reference = start_reference_;
  }

  size_t ListLines() const {
    std::FILE* f = std::fopen(ListPath().c_str(), "rb");
    if (!f) return 0;
    size_t lines = 0;
    for (int c; (c = std::fgetc(f)) != EOF;) lines += c == '\n';
    std::fclose(f);
    return lines;
  }

 private:
  void EmptyList() {
    if (r_) r_->list().file.reset();
    if (std::FILE* f = std::fopen(ListPath().c_str(), "wb")) std::fclose(f);
  }

  test::TempDir work_;  // the current directory while the bench runs
  ScriptedPlatform pf_;
  std::unique_ptr<Reader> r_;
  std::string start_reference_, end_reference_;
};

// Every match of the pattern at the start of a code, counted, as the search counts its
// hits: each match placed in its verse and the verse's codes walked up to it. For a term
// of one word the match settles the verse, as it does for the search: nothing is rendered.
uint32_t CountingCodeScan(Reader& r, const std::string& pattern) {
  const std::vector<uint8_t>& text = r.scripture().coded.image;
  const auto* p = reinterpret_cast<const uint8_t*>(pattern.data());
  const uint8_t* h = text.data();
  const size_t n = text.size(), length = pattern.size();
  uint32_t hits = 0;
  // The verse placed last, its code range, and how far its codes were walked.
  uint32_t verse_start = 0, verse_end = 0, walked = 0;
  size_t at = 0;
  while (const uint8_t* m = FindPattern(h + at, n - at, p, length)) {
    const uint32_t start = static_cast<uint32_t>(m - h);
    at = start + length;
    if (!(at > verse_start && at < verse_end)) {
      VerseAtCodeOffset(r, static_cast<uint32_t>(at));
      VerseCodeRange(r, r.scripture().pos.v, verse_start, verse_end, r.scripture().pos.c);
      walked = verse_start;
    }
    if (start < walked) continue;  // inside a code walked past
    while (walked < start) walked += static_cast<uint32_t>(WordCodeLength(ScrambleByte(h[walked])));
    hits += walked == start;
  }
  return hits;
}

// Every verse decoded the plain way and the two words looked for in its text: the
// plainest unit scan of two terms.
uint32_t DecodeAndMatch(Reader& r, const std::string& a, const std::string& b) {
  std::vector<char> verse;
  uint32_t hits = 0;
  for (int32_t v = 1; v <= r.scripture().verses.V; ++v) {
    const std::string_view text = bench::PlainVerse(r, v, verse);
    hits += memmem(text.data(), text.size(), a.data(), a.size()) &&
            memmem(text.data(), text.size(), b.data(), b.size());
  }
  return hits;
}

// Every verse decoded the plain way and kept when it holds one word or the other: the
// plainest test of every verse for a formula that holds without its first term.
uint32_t DecodeAndMatchEither(Reader& r, const std::string& a, const std::string& b) {
  std::vector<char> verse;
  uint32_t hits = 0;
  for (int32_t v = 1; v <= r.scripture().verses.V; ++v) {
    const std::string_view text = bench::PlainVerse(r, v, verse);
    hits += memmem(text.data(), text.size(), a.data(), a.size()) ||
            memmem(text.data(), text.size(), b.data(), b.size());
  }
  return hits;
}

// One memchr pass over the whole coded text, for a byte value that occurs least in it
// (none, mostly): reading every byte once, the floor of any scan of those bytes.
size_t MemchrPass(const std::vector<uint8_t>& text, uint8_t byte) {
  size_t found = 0, at = 0;
  while (const void* m = std::memchr(text.data() + at, byte, text.size() - at)) {
    ++found;
    at = static_cast<size_t>(static_cast<const uint8_t*>(m) - text.data()) + 1;
  }
  return found;
}

uint8_t RarestByte(const std::vector<uint8_t>& text) {
  std::vector<size_t> counts(256);
  for (uint8_t b : text) ++counts[b];
  return static_cast<uint8_t>(std::min_element(counts.begin(), counts.end()) - counts.begin());
}

int Main() {
  if (!std::filesystem::exists(DataDir() + "/QUORIN.COD")) {
    std::fprintf(stderr, "no data set in %s: build one with quorinmk -o DIR\n", DataDir().c_str());
    return 1;
  }
  Loaded data;
  Reader& r = data.r();
  const int rounds = bench::Rounds(15);
  using bench::Task;

  // A collecting search over the commonest word, by code scan and by unit scan.
  if (!data.Compile("/the/")) return 1;
  const Task collect_f5{"F5 collecting /the/", [&] { RunSearch(r, 'R'); },
                        [&] { data.PrepareSearch(true); }};
  const Task collect_f9{"F9 collecting /the/", [&] { RunSearch(r, 'L'); },
                        [&] { data.PrepareSearch(true); }};
  const std::string the = TermPattern(r, "the");
  uint32_t counted = 0;
  const Task counting{"counting scan /the/", [&] { counted = CountingCodeScan(r, the); }};
  bench::Compare(collect_f5, counting, rounds, 2.0);
  std::fprintf(stderr, "  /the/: %u hits, %u occurrences, %zu lines in the list; counted %u\n",
               r.search().hit_count, r.search().occurrence_count, data.ListLines(), counted);
  bench::Compare(collect_f5, collect_f9, rounds, 1.0);

  // With the sound on, on a terminal's bell: beeps that come together ring once, and the
  // hits whose beep is not heard cost what they cost silent.
  data.pf().speaker = false;
  const Task sound_on{"F5 collecting /the/, sound on (bell)", [&] { RunSearch(r, 'R'); },
                      [&] {
                        data.PrepareSearch(true);
                        r.scr.sound_enabled = true;
                      }};
  const Task sound_off{"F5 collecting /the/, sound off", [&] { RunSearch(r, 'R'); },
                       [&] {
                         data.PrepareSearch(true);
                         r.scr.sound_enabled = false;
                       }};
  bench::Compare(sound_on, sound_off, rounds, 1.1);
  r.scr.sound_enabled = false;
  data.pf().speaker = true;

  // The unit scan of two terms.
  if (!data.Compile("/faith/ ET /works/")) return 1;
  uint32_t decoded = 0;
  const Task unit{"F9 /faith/ ET /works/", [&] { RunSearch(r, 'L'); },
                  [&] { data.PrepareSearch(true); }};
  const Task plain{"decode-and-match", [&] { decoded = DecodeAndMatch(r, "faith", "works"); }};
  bench::Compare(unit, plain, rounds, 1.5);
  std::fprintf(stderr, "  /faith/ ET /works/: %u hits; decode-and-match %u\n", r.search().hit_count,
               decoded);

  // A formula that holds without its first term: every verse is tested.
  if (!data.Compile("/faith/ OU /hope/")) return 1;
  uint32_t either = 0;
  const Task or_f5{"F5 collecting /faith/ OU /hope/", [&] { RunSearch(r, 'R'); },
                   [&] { data.PrepareSearch(true); }};
  const Task or_plain{"decode-and-match, either word",
                      [&] { either = DecodeAndMatchEither(r, "faith", "hope"); }};
  bench::Compare(or_f5, or_plain, rounds, 1.5);
  std::fprintf(stderr, "  /faith/ OU /hope/: %u hits; decode-and-match %u\n", r.search().hit_count,
               either);

  // A folded first term: the verses walked by their codes, against a counting scan for
  // each spelling that folds to the term.
  if (!data.Compile("APP /lord/")) return 1;
  uint32_t spelled = 0;
  const Task fold_f5{"F5 collecting APP /lord/", [&] { RunSearch(r, 'R'); },
                     [&] { data.PrepareSearch(true); }};
  const std::vector<std::string> spellings = {TermPattern(r, "LORD"), TermPattern(r, "Lord"),
                                              TermPattern(r, "lord")};
  const Task fold_count{"counting scans LORD, Lord, lord", [&] {
                          spelled = 0;
                          for (const std::string& p : spellings) spelled += CountingCodeScan(r, p);
                        }};
  bench::Compare(fold_f5, fold_count, rounds, 3.0);
  std::fprintf(stderr, "  APP /lord/: %u hits; counted %u\n", r.search().hit_count, spelled);

  // A rare word, against the same bytes in memory and against grep as a process.
  if (!data.Compile("/Melchizedek/")) return 1;
  const uint8_t rarest = RarestByte(r.scripture().coded.image);
  size_t found = 0;
  const Task rare_f5{"F5 collecting /Melchizedek/", [&] { RunSearch(r, 'R'); },
                     [&] { data.PrepareSearch(true); }};
  const Task rare_memmem{"memchr pass over the coded text",
                         [&] { found = MemchrPass(r.scripture().coded.image, rarest); }};
  bench::Compare(rare_f5, rare_memmem, rounds * 4, 0);
  const Task grep{"grep -c over the export, piped", [&] {
                    bench::RunPiped({"grep", "-c", "Melchizedek", data.ExportPath()});
                  }};
  bench::Compare(rare_f5, grep, rounds, 0);
  std::fprintf(stderr, "  /Melchizedek/: %u hits; memchr found byte %u %zu times\n",
               r.search().hit_count, rarest, found);
  return 0;
}

}  // namespace
}  // namespace quorin

int main() {
  return quorin::Main();
}
