// Coded verse text: the file of masked byte codes, read through a small buffer, and the
// byte range of every verse in it.
#include "scripture/coded_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "context/frame.h"
#include "context/reader.h"
#include "platform/host_files.h"
#include "platform/keys.h"
#include "screen/areas.h"
#include "scripture/position.h"
#include "scripture/scripture_state.h"

namespace quorin {
namespace {

constexpr uint32_t kBankBytes = 32768;
// Reads that keep failing on a file that opens again are taken as the end of the text,
// so a damaged file cannot hold the reader in a loop.
constexpr int kReadAttempts = 3;
// Far above any text the tables can address (255 banks of 32 KB); a larger file is read
// block by block.
constexpr uint32_t kMaxImageBytes = 64u << 20;
constexpr size_t kReadOnceBuffer = 64 << 10;

// Fills the buffer from the file at the reader's offset: the bytes read, 0 at the end.
size_t ReadBlock(Reader& r) {
  CodedTextReader& t = r.scripture().coded;
  for (int attempt = 0;; ++attempt) {
    if (!t.file) OpenCodedText(r);
    if (t.image_loaded) {
      const size_t left = t.file_offset < t.image.size() ? t.image.size() - t.file_offset : 0;
      const size_t got = std::min(left, t.buffer.size());
      // As a short read does, the copy leaves the rest of the buffer as it was.
      if (got > 0) std::memcpy(t.buffer.data(), t.image.data() + t.file_offset, got);
      return got;
    }
    const size_t got = std::fread(t.buffer.data(), 1, t.buffer.size(), t.file);
    if (got > 0 || !std::ferror(t.file) || attempt + 1 >= kReadAttempts) return got;
    OpenCodedText(r);
    if (!t.image_loaded) std::fseek(t.file, static_cast<long>(t.file_offset), SEEK_SET);
  }
}

uint32_t VerseStart(const VerseData& d, int c, int32_t v) {
  return static_cast<uint32_t>(d.Bank(c)) * kBankBytes + d.Word(v);
}

bool TextLoaded(const VerseData& d) {
  return d.V >= 1 && d.C >= 1 && d.B >= 1 && d.verse_table;
}

}  // namespace

void OpenCodedText(Reader& r) {
  CodedTextReader& t = r.scripture().coded;
  // An image belongs to the opening it was read from.
  std::vector<uint8_t>().swap(t.image);
  t.image_loaded = false;
  for (;;) {
    t.file.reset();
    const std::string path = ResolveDataFile(r.pf, r.config.coded_text_file);
    if (!path.empty()) t.file.reset(std::fopen(path.c_str(), "rb"));
    if (t.file) {
      // One pass over the whole text reads it in large blocks: the stream's own would make
      // a read call of every 4 KB.
      if (t.read_once) {
        t.stream_buffer.resize(kReadOnceBuffer);
        std::setvbuf(t.file, t.stream_buffer.data(), _IOFBF, t.stream_buffer.size());
      }
      long size = -1;
      if (std::fseek(t.file, 0, SEEK_END) == 0) size = std::ftell(t.file);
      std::rewind(t.file);
      t.size = size > 0 ? static_cast<uint32_t>(size) : 0;
      return;
    }
    // The prompt names the default file: it asks for the disk that holds it.
    const uint8_t key =
        AskOnStatusLine(r.scr, r.Msg("M48") + " QUORIN.COD " + r.Msg("M48B"), "", 0, true);
    if (key == kEsc) {
      TextPage& p = r.page();
      p.SetWindow(1, 1, p.Cols(), p.Rows());
      p.SetAttr(r.core.saved_text_attr);
      p.ClrScr();
      EndProgram();
    }
  }
}

void CheckCodedTextSize(Reader& r) {
  const VerseData& d = r.scripture().verses;
  if (!TextLoaded(d)) return;
  if (r.scripture().coded.size <= VerseStart(d, d.C, d.V))
    EndOnDataFile(r, r.config.coded_text_file, DataFileProblem::kDamaged);
}

void LoadCodedTextImage(Reader& r) {
  CodedTextReader& t = r.scripture().coded;
  if (!t.file || t.read_once || t.image_loaded || t.size == 0 || t.size > kMaxImageBytes) return;
  std::vector<uint8_t> image(t.size);
  if (std::fseek(t.file, 0, SEEK_SET) == 0 &&
      std::fread(image.data(), 1, image.size(), t.file) == image.size()) {
    t.image = std::move(image);
    t.image_loaded = true;
  }
  // A failed read leaves the reads to the file, where they stood.
  std::clearerr(t.file);
  std::fseek(t.file, static_cast<long>(t.file_offset), SEEK_SET);
}

void ResetCodedTextBuffer(Reader& r) {
  r.scripture().coded.delivered = 80;
  r.scripture().coded.buffer_pos = 81;
}

void SeekCodedText(Reader& r, uint32_t offset) {
  CodedTextReader& t = r.scripture().coded;
  // With the image in memory there is nothing to position: the next fill copies from
  // file_offset.
  if (!t.file ||
      (!t.image_loaded && std::fseek(t.file, static_cast<long>(offset), SEEK_SET) != 0)) {
    OpenCodedText(r);
    if (!t.image_loaded) std::fseek(t.file, static_cast<long>(offset), SEEK_SET);
  }
  t.file_offset = offset;
  ResetCodedTextBuffer(r);
}

uint8_t NextCodeByte(Reader& r, bool& more) {
  CodedTextReader& t = r.scripture().coded;
  if (t.buffer_pos >= t.delivered) {
    const size_t got = ReadBlock(r);
    if (got == 0) {
      // The end: the last byte delivered comes again, and stays the answer.
      more = false;
      const uint32_t last = std::min<uint32_t>(t.buffer_pos, std::min<uint32_t>(t.delivered, 80));
      return t.buffer[last > 0 ? last - 1 : 0];
    }
    t.file_offset += static_cast<uint32_t>(got);
    t.delivered = static_cast<uint32_t>(got);
    t.buffer_pos = 0;
  }
  more = true;
  return t.buffer[t.buffer_pos++];
}

uint32_t CodedTextSize(const Reader& r) {
  return r.scripture().coded.size;
}

void VerseCodeRange(Reader& r, int32_t v, uint32_t& start, uint32_t& end, int chapter) {
  const VerseData& d = r.scripture().verses;
  start = end = 0;
  if (!TextLoaded(d) || v < 1 || v > d.V) return;
  // The chapter table rises strictly (the loader checks it): the one chapter whose verses
  // include v is the one ChapterOfVerse finds.
  const bool holds = chapter >= 1 && chapter <= d.C && d.First(chapter) <= v &&
                     (chapter == d.C || d.First(chapter + 1) > v);
  const int c = holds ? chapter : ChapterOfVerse(d, v);
  start = VerseStart(d, c, v);
  if (v == d.V) {
    end = CodedTextSize(r);
    return;
  }
  end = VerseStart(d, c, v + 1);
  // A smaller offset opens a chapter in a higher bank.
  if (end < start && c < d.C) end = VerseStart(d, c + 1, v + 1);
}

void VerseAtCodeOffset(Reader& r, uint32_t p) {
  const VerseData& d = r.scripture().verses;
  Position& pos = r.scripture().pos;
  if (!TextLoaded(d)) {
    pos.v = pos.c = pos.b = 1;
    return;
  }
  // The last book, then chapter, then verse that starts at or before p. The starts rise
  // within each table (the loader checks the chapters'), so each is found by halving: a
  // scan calls this for every verse it matches in. Only below the first one does the
  // search step back one at a time, as it always did.
  auto last_at_or_before = [p](int32_t lo, int32_t hi, auto start) {
    while (lo < hi) {
      const int32_t mid = lo + (hi - lo + 1) / 2;
      if (start(mid) <= p)
        lo = mid;
      else
        hi = mid - 1;
    }
    return lo;
  };
  int b = last_at_or_before(1, d.B,
                            [&](int32_t x) { return VerseStart(d, d.Fc(x), d.First(d.Fc(x))); });
  int c = b < d.B ? d.Fc(b + 1) - 1 : d.C;
  c = last_at_or_before(std::min(d.Fc(b), c), c,
                        [&](int32_t x) { return VerseStart(d, x, d.First(x)); });
  while (c > 1 && VerseStart(d, c, d.First(c)) > p) --c;
  int32_t v = c < d.C ? d.First(c + 1) - 1 : d.V;
  v = last_at_or_before(std::min(d.First(c), v), v, [&](int32_t x) { return VerseStart(d, c, x); });
  while (v > 1 && VerseStart(d, c, v) > p) --v;
  pos.v = v;
  pos.c = c;
  pos.b = b;
  NormalizePosition(r);
}

}  // namespace quorin
