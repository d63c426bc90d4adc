// Verse file: reads the counts, the book and chapter tables and the verse offsets at
// start, refusing a file whose counts or tables would lead the reader astray.
#include "scripture/verse_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "context/frame.h"
#include "context/reader.h"
#include "platform/host_files.h"
#include "platform/safe_file.h"
#include "scripture/scripture_state.h"

namespace quorin {
namespace {

constexpr size_t kChunkBytes = 8192;

int32_t Int32At(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}

// A file that is not there, one that is there but cannot be read, and one whose bytes,
// read whole, are truncated or contradict each other, are each told as such.
[[noreturn]] void RefuseVerseFile(Reader& r, DataFileProblem problem) {
  EndOnDataFile(r, r.config.verse_file, problem);
}
[[noreturn]] void RefuseVerseContent(Reader& r, const InputFile& f) {
  RefuseVerseFile(r, f.failed() ? DataFileProblem::kUnreadable : DataFileProblem::kDamaged);
}

// Up to n bytes, fewer only at the end of the file or on a read error.
size_t ReadFull(InputFile& f, uint8_t* data, size_t n) {
  size_t done = 0;
  while (done < n) {
    const ptrdiff_t got = f.Read(data + done, n - done);
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

[[noreturn]] void HeapExhausted(Reader& r) {
  r.pf.Tone(440);
  r.page().Write(r.Msg("M84"));
  r.page().WriteLn();
  r.pf.Present();
  r.pf.ReadKey();
  r.pf.Silence();
  EndProgram(kExitMemory);
}

}  // namespace

std::string VerseFileProblem(const VerseData& d, int64_t file_size) {
  if (d.B < 0 || d.B > kMaxBooks) return "book count out of range";
  if (d.C < 0 || d.C > kMaxChapters) return "chapter count out of range";
  const int64_t tables = 12 + 6 * static_cast<int64_t>(d.B) + 3 * static_cast<int64_t>(d.C);
  if (file_size < tables + 2 * static_cast<int64_t>(d.V > 0 ? d.V : 0))
    return "file shorter than its counts";
  if (d.V <= 0) return "";
  if (d.B < 1 || d.C < 1) return "verses without a book or a chapter";
  // Every book and chapter must start inside the text, in order, the first ones at the
  // start of it: the position model and the reference text index the tables with these.
  for (int b = 1; b <= d.B; ++b) {
    const int fc = d.Fc(b);
    if (fc < 1 || fc > d.C || (b == 1 && fc != 1) || (b > 1 && fc <= d.Fc(b - 1)))
      return "book table out of order";
  }
  for (int c = 1; c <= d.C; ++c) {
    const int first = d.First(c);
    if (first < 1 || first > d.V || (c == 1 && first != 1) || (c > 1 && first <= d.First(c - 1)))
      return "chapter table out of order";
  }
  return "";
}

void LoadVerseFile(Reader& r) {
  TextPage& page = r.page();
  page.WriteChar(13);
  page.ClrEol();
  page.Write(r.Msg("M49"));
  r.pf.PresentProgress();  // seen only if the load lasts: a quick one goes straight to the text

  VerseData& d = r.scripture().verses;
  d.verse_table = nullptr;
  r.scripture().book_names = BookNames{};  // named again for these books
  const std::string path = ResolveDataFile(r.pf, r.config.verse_file);
  InputFile f;  // closed on every way out
  if (f.Open(path, &r.pf.file_faults) != OpenStatus::kOk)
    RefuseVerseFile(r, path.empty() ? DataFileProblem::kMissing : DataFileProblem::kUnreadable);
  const auto file_size = static_cast<int64_t>(f.size());
  f.Buffered();  // the counts and the two tables come from the first block read

  std::array<uint8_t, 12> counts{};
  bool ok = ReadFull(f, counts.data(), counts.size()) == counts.size();
  if (ok) {
    d.B = Int32At(&counts[0]);
    d.C = Int32At(&counts[4]);
    d.V = Int32At(&counts[8]);
    ok = d.B >= 0 && d.B <= kMaxBooks && d.C >= 0 && d.C <= kMaxChapters;
  }
  if (ok) {
    std::array<uint8_t, 6 * kMaxBooks> books{};
    std::array<uint8_t, 3 * kMaxChapters> chapters{};
    const size_t nb = 6 * static_cast<size_t>(d.B), nc = 3 * static_cast<size_t>(d.C);
    ok = ReadFull(f, books.data(), nb) == nb && ReadFull(f, chapters.data(), nc) == nc;
    for (int b = 0; ok && b < d.B; ++b) {
      const uint8_t* row = &books[6 * static_cast<size_t>(b)];
      BookEntry& e = d.books[static_cast<size_t>(b)];
      e.length = row[0];
      std::memcpy(e.abbr.data(), row + 1, 3);
      e.first_chapter = static_cast<uint16_t>(row[4] | row[5] << 8);
    }
    for (int c = 0; ok && c < d.C; ++c) {
      const uint8_t* row = &chapters[3 * static_cast<size_t>(c)];
      ChapterEntry& e = d.chapters[static_cast<size_t>(c)];
      e.first_word = static_cast<uint16_t>(row[0] | row[1] << 8);
      e.bank = row[2];
    }
  }
  if (!ok || !VerseFileProblem(d, file_size).empty()) {
    d = VerseData{};
    RefuseVerseContent(r, f);
  }
  if (d.V <= 0) {
    d.V = 0;
    return;
  }

  const size_t table_bytes = 2 * static_cast<size_t>(d.V);
  if (r.pool.FreeBytes() > table_bytes) {
    // The whole table fits: one block, read straight into it a chunk at a time (the same
    // reads, the same progress marks, as one verse at a time would make).
    uint8_t* table = r.pool.AllocBlock(table_bytes);
    for (size_t done = 0; done < table_bytes;) {
      const size_t got = ReadFull(f, table + done, std::min(kChunkBytes, table_bytes - done));
      page.Write("*");
      r.pf.PresentProgress();
      if (got / 2 == 0) {  // the file shrank under us, or its reading failed
        d = VerseData{};
        RefuseVerseContent(r, f);
      }
      done += got / 2 * 2;
    }
    d.verse_table = table;
    return;
  }

  std::array<uint8_t, kChunkBytes> chunk{};
  size_t chunk_words = 0, next_word = 0;
  uint8_t* table = nullptr;
  for (int32_t v = 1; v <= d.V; ++v) {
    if (r.pool.FreeBytes() <= 2) {
      HeapExhausted(r);
    }
    uint8_t* element = r.pool.AllocBlock(2);
    if (v == 1) table = element;
    if (next_word >= chunk_words) {
      chunk_words = ReadFull(f, chunk.data(), chunk.size()) / 2;
      next_word = 0;
      page.Write("*");
      r.pf.PresentProgress();
      if (chunk_words == 0) {  // the file shrank under us, or its reading failed
        d = VerseData{};
        RefuseVerseContent(r, f);
      }
    }
    element[0] = chunk[2 * next_word];
    element[1] = chunk[2 * next_word + 1];
    ++next_word;
  }
  d.verse_table = table;
}

}  // namespace quorin
