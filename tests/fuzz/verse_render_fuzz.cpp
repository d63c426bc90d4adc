// Fuzz target: verse rendering over arbitrary code bytes, in the mode, window width and
// verse ranges the input chooses, with part of the dictionary in the overflow file.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "context/reader.h"
#include "platform/scripted_platform.h"
#include "scripture/coded_text.h"
#include "scripture/display.h"
#include "scripture/scripture_state.h"
#include "support/test_support.h"
#include "support/verse_fixture.h"

namespace quorin::fuzz {
namespace {

// The current directory for a scope, the one before it back at its end: the fuzzer's
// corpus paths may be relative to it.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir) : before_(::open(".", O_RDONLY | O_DIRECTORY)) {
    if (before_ < 0 || ::chdir(dir.c_str()) != 0) std::abort();
  }
  ~InDirectory() {
    if (::fchdir(before_) != 0) std::abort();
    ::close(before_);
  }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  int before_;
};

// One reader for the whole run: a dictionary of 300 words, about half of them in
// QUORIN.TMP, loaded in a directory of its own.
struct RenderBench {
  ScriptedPlatform pf;
  std::unique_ptr<Reader> r;
  std::FILE* sink = nullptr;
  std::array<uint8_t, 8> verse_words{};
  test::TempDir dir{test::TempDir::Enter::kNo};

  RenderBench() {
    InDirectory in(dir.path());
    test::DataSetFixture fx({"GEN"});
    fx.words = {"\xAE", "\xAF", "\xF8", "", std::string(23, 'L')};
    for (int i = 0; fx.words.size() < 300; ++i)
      fx.words.push_back(std::string(1 + i % 22, 'a' + i % 26));
    fx.AddVerse(1, 1, "un");
    fx.Write(dir.path());
    r = std::make_unique<Reader>(pf, test::PoolUsedBeforeDictionary() + 2000);
    test::LoadDataSet(*r);
    sink = std::fopen("/dev/null", "wb");
  }
  ~RenderBench() {
    r.reset();
    if (sink) std::fclose(sink);
  }
};

}  // namespace

// Renders the input's verses; gives what went wrong, or an empty text. Input: byte 0 the
// mode (bits 0-2), the markers switch (bit 3) and a narrow window (bit 4); bytes 1-6 the
// offsets of verses 2 to 4, byte 7 the bank of chapter 2; the rest the verse text file.
std::string CheckRender(const uint8_t* data, size_t size) {
  static RenderBench bench;
  InDirectory in(bench.dir.path());
  Reader& r = *bench.r;
  if (size < 8) return "";
  static const char kModes[] = "EFITNEFT";
  const char mode = kModes[data[0] & 7];
  r.scripture().show_markers = (data[0] & 8) != 0;
  if (data[0] & 16)
    r.page().SetWindow(20, 2, 50, 23);
  else
    r.page().SetWindow(1, 2, 80, 23);

  if (std::FILE* f = std::fopen("QUORIN.COD", "wb")) {
    std::fwrite(data + 8, 1, size - 8, f);
    std::fclose(f);
  }
  OpenCodedText(r);

  VerseData& d = r.scripture().verses;
  d.B = 1;
  d.C = 2;
  d.V = 4;
  d.books[0].first_chapter = 1;
  d.chapters[0] = {1, 0};
  d.chapters[1] = {static_cast<uint16_t>(3 | (data[1] & 0x80 ? 0x8000 : 0)),
                   static_cast<uint8_t>(data[7] & 3)};
  bench.verse_words = {0, 0, data[1], data[2], data[3], data[4], data[5], data[6]};
  d.verse_table = bench.verse_words.data();

  r.pf.Page().ClrScr();
  for (int32_t v = 1; v <= d.V; ++v) {
    r.scripture().pos.v = v;
    std::string text;
    const VerseOut out = mode == 'E'   ? VerseOut::Screen()
                         : mode == 'F' ? VerseOut::File(bench.sink)
                         : mode == 'I' ? VerseOut::Printer()
                         : mode == 'T' ? VerseOut::Text(text)
                                       : VerseOut::Count();
    const int lines = ShowVerse(r, out);
    if (lines < 0) return "negative line count";
    uint32_t start = 0, end = 0;
    VerseCodeRange(r, v, start, end);
    // At most a word and its space for each byte of codes, after the reference.
    if (text.size() > 22 + (end - start) * (kShownWordLength + 2))
      return "text longer than its codes";
    if (mode != 'N' && (r.scripture().pos.v < 1 || r.scripture().pos.v > d.V))
      return "position left the text";
  }
  VerseAtCodeOffset(r, static_cast<uint32_t>(data[3] | data[6] << 8));
  if (r.scripture().pos.v < 1 || r.scripture().pos.v > d.V) return "offset outside the text";
  bench.pf.printed.clear();
  return "";
}

}  // namespace quorin::fuzz

#ifdef QUORIN_FUZZ_MAIN
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!quorin::fuzz::CheckRender(data, size).empty()) __builtin_trap();
  return 0;
}
#endif
