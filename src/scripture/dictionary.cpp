// Dictionary: loads the word list at start into the pool, spilling what does not fit to
// QUORIN.TMP, and gives any word by its number.
#include "scripture/dictionary.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "context/frame.h"
#include "context/reader.h"
#include "platform/host_files.h"
#include "platform/text_file.h"
#include "scripture/scripture_state.h"

namespace quorin {
namespace {

constexpr size_t kStoredWordLength = 23;
constexpr size_t kTempRecordRead = 22;

// Entry k (0-based) of the three tables: the halves of the location low byte first.
inline void SetLocation(uint8_t* low, uint8_t* high, uint8_t* flags, size_t k, uint32_t location,
                        bool in_memory) {
  if constexpr (std::endian::native == std::endian::little) {
    const auto low_half = static_cast<uint16_t>(location);
    const auto high_half = static_cast<uint16_t>(location >> 16);
    std::memcpy(low + 2 * k, &low_half, 2);
    std::memcpy(high + 2 * k, &high_half, 2);
  } else {
    low[2 * k] = static_cast<uint8_t>(location);
    low[2 * k + 1] = static_cast<uint8_t>(location >> 8);
    high[2 * k] = static_cast<uint8_t>(location >> 16);
    high[2 * k + 1] = static_cast<uint8_t>(location >> 24);
  }
  flags[k] = in_memory ? 1 : 0;
}

// A word of at most kStoredWordLength bytes, in a few fixed-size moves that may overlap.
inline void CopyWord(uint8_t* to, const char* from, size_t len) {
  static_assert(kStoredWordLength < 32);
  if (len >= 16) {
    std::memcpy(to, from, 16);
    std::memcpy(to + len - 8, from + len - 8, 8);
  } else if (len >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + len - 8, from + len - 8, 8);
  } else if (len >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + len - 4, from + len - 4, 4);
  } else {
    for (size_t i = 0; i < len; ++i) to[i] = static_cast<uint8_t>(from[i]);
  }
}

// A word's record in QUORIN.TMP: its length, then its text.
bool WriteTempRecord(std::FILE* f, std::string_view word) {
  const uint8_t length_byte = static_cast<uint8_t>(word.size());
  return std::fwrite(&length_byte, 1, 1, f) == 1 &&
         std::fwrite(word.data(), 1, word.size(), f) == word.size();
}

[[noreturn]] void TempFileFailure(Reader& r, uint16_t n, uint32_t offset) {
  Dictionary& d = r.scripture().dictionary;
  if (d.viewed_word != 0) d.result = d.InMemory(d.viewed_word);
  d.viewed_word = 0;
  // The diagnostic line of a failed positioning; the screen is left as it was.
  std::fprintf(stderr, "err me_lec: %s %u %u %u %s\n", r.scripture().dictionary.result.c_str(),
               static_cast<unsigned>(offset >> 16), static_cast<unsigned>(offset & 0xFFFF),
               static_cast<unsigned>(n), r.scripture().current_reference.c_str());
  throw ProgramExit{kExitDataFile};
}

// Creates QUORIN.TMP in the current directory for writing. A file left by an earlier run
// goes first (a link is removed, never followed); the new one is created exclusively, so
// nothing that stands at its name is written through. The terminal platform removes it if a
// fatal signal ends the run.
std::FILE* CreateTempWordFile(Reader& r) {
  ::unlink(kTempWordFile);
  const int fd = ::open(kTempWordFile, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  r.scripture().dictionary.temp_create_failed = fd < 0;
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) {
    ::close(fd);
    return nullptr;
  }
  std::error_code ec;
  const std::filesystem::path made = std::filesystem::absolute(kTempWordFile, ec);
  Dictionary& d = r.scripture().dictionary;
  d.created_temp_path = ec ? std::string(kTempWordFile) : made.string();
  r.pf.RemoveOnFatalSignal(d.created_temp_path);
  return f;
}

}  // namespace

void ReserveDictionaryTables(Reader& r) {
  Dictionary& d = r.scripture().dictionary;
  d.location_low = d.location_high = d.in_memory = nullptr;
  d.word_count = 0;
  d.word_spans.clear();
  if (r.pool.FreeBytes() < kDictionaryTableBytes) return;
  d.location_low = r.pool.AllocBlock(2 * kMaxWords);
  d.location_high = r.pool.AllocBlock(2 * kMaxWords);
  d.in_memory = r.pool.AllocBlock(kMaxWords);
}

// What a load keeps between its parts: the files, where the words stand, and the batch of
// lines read but not yet taken.
struct DictionaryLoad::Run {
  Reader& r;
  TextFileReader file;
  bool spill = true;
  FileHandle temp;  // made at the first word that goes there, or at the end
  bool stop = false;
  bool done = false;
  uint32_t temp_size = 0;
  size_t count = 0;
  size_t next_mark = 2000;  // the count after which "-" is written
  bool spilling = false;    // once a word has gone to the file, every later one follows it
  std::array<std::string_view, 512> lines;
  std::array<uint32_t, 512> spans;
  size_t got = 0, taken = 0, spans_kept = 0;  // lines in the batch, taken, their spans kept
  bool temp_tried = false;
  explicit Run(Reader& reader) : r(reader) {}
  // QUORIN.TMP, made when first needed: a load whose words all fit makes it empty at its end,
  // so that the file is there for the run as always.
  std::FILE* Temp() {
    if (!temp && spill && !temp_tried) {
      temp_tried = true;
      temp.reset(CreateTempWordFile(r));
    }
    return temp.get();
  }
  void Finish() {
    Temp();
    temp.reset();
  }
};

DictionaryLoad::DictionaryLoad(Reader& r, bool spill) : run_(std::make_unique<Run>(r)) {
  Run& s = *run_;
  Dictionary& d = r.scripture().dictionary;
  if (!s.file.Open(ResolveDataFile(r.pf, r.config.dictionary_file), &r.pf.file_faults))
    EndOnDataFile(r, r.config.dictionary_file,
                  s.file.open_status() == OpenStatus::kUnreadable ? DataFileProblem::kUnreadable
                                                                  : DataFileProblem::kMissing);
  s.spill = spill;
  d.word_count = 0;
  d.word_spans.clear();
  d.beyond_load = 0;
  if (!d.location_low || !d.location_high || !d.in_memory) {
    s.done = true;  // no tables, no words
    s.Finish();
    return;
  }
  // A word stays in memory while its length + 50 bytes are free, so the renderer's fixed
  // copy from the start of the last one stays inside the pool. It also leaves more than
  // kPoolLowBytes free: only the pool as the load finds it can stop it at once.
  static_assert(1 + kWordCopyBytes <= 50);
  s.stop = r.pool.FreeBytes() <= kPoolLowBytes;
  d.word_spans.reserve(kMaxWords);
}

DictionaryLoad::~DictionaryLoad() = default;

bool DictionaryLoad::Done() const {
  return run_->done;
}

void DictionaryLoad::Continue(size_t until, bool marks) {
  Run& s = *run_;
  if (s.done) return;
  Reader& r = s.r;
  Dictionary& d = r.scripture().dictionary;
  // The hot loop keeps its state in locals: the pool's next block and free bytes, the
  // tables. The words of a run go into the pool one after another and are taken from it
  // as one block, the same bytes that a block per word would give.
  uint8_t* const low = d.location_low;
  uint8_t* const high = d.location_high;
  uint8_t* const flags = d.in_memory;
  until = std::min(until, size_t{kMaxWords});
  while (!s.stop && s.count < until) {
    if (s.taken == s.got) {
      s.got = s.file.NextLines(s.lines.data(), s.lines.size(), kStoredWordLength);
      s.taken = s.spans_kept = 0;
      if (s.got == 0) break;
    }
    size_t i = s.taken;
    // A run of words up to the next mark, the part's end or the last entry.
    const size_t limit =
        std::min(s.got, i + (std::min({s.next_mark, size_t{kMaxWords}, until}) - s.count));
    const size_t entry = s.count - i;  // entry of line i, 0-based
    if (!s.spilling) {
      size_t free = r.pool.FreeBytes();
      uint8_t* const first = r.pool.AllocBlock(0);  // where the next block goes
      uint8_t* next = first;
      for (; i < limit; ++i) {
        const size_t len = s.lines[i].size();
        if (free < len + 50) {
          s.spilling = true;
          break;
        }
        next[0] = static_cast<uint8_t>(len);
        CopyWord(next + 1, s.lines[i].data(), len);
        // Held as the distance from the first entry table, which lies before every word.
        const auto location = static_cast<uint32_t>(next - low);
        SetLocation(low, high, flags, entry + i, location, true);
        s.spans[i] = (location + 1) << kSpanLengthBits |
                     static_cast<uint32_t>(std::min(len, kShownWordLength));
        next += len + 1;
        free -= len + 1;
      }
      r.pool.AllocBlock(static_cast<size_t>(next - first));
    }
    for (; s.spilling && i < limit; ++i) {
      // Without the file there is nowhere to keep this word: the dictionary ends here.
      std::FILE* const temp = s.Temp();
      if (!temp || !WriteTempRecord(temp, s.lines[i])) {
        s.stop = true;
        break;
      }
      SetLocation(low, high, flags, entry + i, s.temp_size, false);
      s.spans[i] = kWordInFile;
      s.temp_size += static_cast<uint32_t>(s.lines[i].size() + 1);
    }
    s.taken = i;
    s.count = entry + i;
    if (s.count == s.next_mark) {
      s.next_mark += 2000;
      d.word_count = static_cast<uint16_t>(s.count);
      if (marks) {
        r.page().Write("-");
        r.pf.PresentProgress();
      }
    }
    if (s.count >= kMaxWords) s.stop = true;
    if (s.taken == s.got || s.stop || s.count >= until) {
      d.word_spans.insert(d.word_spans.end(), s.spans.begin() + static_cast<long>(s.spans_kept),
                          s.spans.begin() + static_cast<long>(s.taken));
      s.spans_kept = s.taken;
    }
  }
  d.word_count = static_cast<uint16_t>(s.count);
  // A dictionary cut short by a read error would turn later words into "?" everywhere.
  if (s.file.Failed()) EndOnDataFile(r, r.config.dictionary_file, DataFileProblem::kUnreadable);
  s.done = s.stop || s.got == 0;
  if (s.done) s.Finish();
}

bool DictionaryLoad::WordsInFile() const {
  return run_->spilling;
}

void LoadDictionary(Reader& r, bool spill) {
  DictionaryLoad load(r, spill);
  load.Continue(kMaxWords, true);
}

namespace {

// The line ends in [p, p + n): LF, and CR but in CR LF. p[n] is read: n lies inside the
// text.
size_t CountLineEnds(const char* p, size_t n) {
  size_t count = 0, i = 0;
#if defined(__SSE2__)
  // Each lane counts its line ends (a match is -1) for at most 255 steps, then the lanes
  // are summed.
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), zero = _mm_setzero_si128();
  while (i + 16 <= n) {
    __m128i lanes = zero;
    for (int step = 0; step < 255 && i + 16 <= n; ++step, i += 16) {
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
      const __m128i ends =
          _mm_or_si128(_mm_cmpeq_epi8(here, lf),
                       _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr)));
      lanes = _mm_sub_epi8(lanes, ends);
    }
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    count += static_cast<size_t>(_mm_cvtsi128_si64(sums)) +
             static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
#endif
  for (; i < n; ++i) count += p[i] == '\n' || (p[i] == '\r' && p[i + 1] != '\n');
  return count;
}

uint16_t LookUpInDictionaryFile(Reader& r, std::string_view word) {
  const std::string path = ResolveDataFile(r.pf, r.config.dictionary_file);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    EndOnDataFile(r, r.config.dictionary_file,
                  errno != ENOENT ? DataFileProblem::kUnreadable : DataFileProblem::kMissing);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    EndOnDataFile(r, r.config.dictionary_file, DataFileProblem::kUnreadable);
  }
  // Mapped, not read: the file is looked through once, and a copy would cost more.
  const size_t size = static_cast<size_t>(st.st_size);
  void* map = size > 0 ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
  ::close(fd);
  if (map == MAP_FAILED) EndOnDataFile(r, r.config.dictionary_file, DataFileProblem::kUnreadable);
  const std::string_view bytes(static_cast<const char*>(map), map ? size : 0);

  uint16_t found = 0;
  // A word is shown with at most kShownWordLength characters, which a longer one begins
  // with; a word of letters holds no line end.
  if (!word.empty() && word.size() <= kShownWordLength &&
      word.find_first_of(kLineStops) == std::string_view::npos) {
    const std::string_view text = bytes.substr(0, bytes.find(kEndOfFileMark));
    auto line_end = [&text](size_t i) {
      return i >= text.size() || text[i] == '\r' || text[i] == '\n';
    };
    for (size_t at = 0; (at = text.find(word, at)) != std::string_view::npos; ++at) {
      if ((at == 0 || line_end(at - 1)) &&
          (word.size() == kShownWordLength || line_end(at + word.size()))) {
        const size_t before = CountLineEnds(text.data(), at);
        if (before < kMaxWords) found = static_cast<uint16_t>(before + 1);
        break;
      }
    }
  }
  if (map) ::munmap(map, size);
  return found;
}

}  // namespace

uint16_t FindWordInDictionaryFile(Reader& r, std::string_view word) {
  // The command mode checks its first term before the search looks it up.
  Dictionary& d = r.scripture().dictionary;
  if (d.file_lookup.first == word && !word.empty()) return d.file_lookup.second;
  const uint16_t n = LookUpInDictionaryFile(r, word);
  d.file_lookup = {std::string(word), n};
  return n;
}

const std::string& DictionaryWord(Reader& r, uint16_t n) {
  Dictionary& d = r.scripture().dictionary;
  if (n < 1 || n > d.word_count) {
    if (n > d.word_count) ++d.beyond_load;
    d.result = "?";
    d.viewed_word = 0;
    return d.result;
  }
  if (d.in_memory[n - 1]) {
    d.result = d.InMemory(n);
    d.viewed_word = 0;
    return d.result;
  }
  const uint32_t location = d.Location(n);
  if (!d.temp_file || std::fseek(d.temp_file, static_cast<long>(location), SEEK_SET) != 0)
    TempFileFailure(r, n, location);
  uint8_t record[kTempRecordRead];
  const size_t got = std::fread(record, 1, sizeof record, d.temp_file);
  size_t len = got > 0 ? std::min<size_t>(record[0], got - 1) : 0;
  d.result.assign(reinterpret_cast<const char*>(record + 1), std::min(len, kShownWordLength));
  d.viewed_word = 0;
  return d.result;
}

void PrepareWordText(Reader& r) {
  Dictionary& d = r.scripture().dictionary;
  // The load makes the spans as it goes; this is for a dictionary filled otherwise.
  if (d.word_spans.size() == d.word_count) return;
  d.word_spans.assign(d.word_count, kWordInFile);
  for (uint16_t n = 1; n <= d.word_count; ++n) {
    if (!d.in_memory[n - 1]) continue;
    const uint32_t location = d.Location(n);
    d.word_spans[n - 1] =
        (location + 1) << kSpanLengthBits | static_cast<uint32_t>(d.InMemory(n).size());
  }
}

}  // namespace quorin
