// Dictionary: loads the word list at start into the pool, spilling what does not fit to
// QUORIN.TMP, and gives any word by its number.
#include "scripture/dictionary.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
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

void SetLocation(Dictionary& d, uint16_t n, uint32_t location, bool in_memory) {
  const size_t i = 2 * static_cast<size_t>(n - 1);
  d.location_low[i] = static_cast<uint8_t>(location);
  d.location_low[i + 1] = static_cast<uint8_t>(location >> 8);
  d.location_high[i] = static_cast<uint8_t>(location >> 16);
  d.location_high[i + 1] = static_cast<uint8_t>(location >> 24);
  d.in_memory[n - 1] = in_memory ? 1 : 0;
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

void LoadDictionary(Reader& r, bool spill) {
  Dictionary& d = r.scripture().dictionary;
  TextFileReader file;
  if (!file.Open(ResolveDataFile(r.pf, r.config.dictionary_file), &r.pf.file_faults))
    EndOnDataFile(r, r.config.dictionary_file, file.open_status() == OpenStatus::kUnreadable);
  FileHandle temp(spill ? CreateTempWordFile(r) : nullptr);  // closed at the end
  uint32_t temp_size = 0;
  d.word_count = 0;
  d.word_spans.clear();
  const bool tables = d.location_low && d.location_high && d.in_memory;

  std::string word;
  bool spilling = false;  // once a word has gone to the file, every later one follows it
  while (tables && d.word_count < kMaxWords && !file.Eof()) {
    if (r.pool.FreeBytes() <= 26) break;
    file.ReadLine(word, kStoredWordLength);
    const size_t len = word.size();
    const uint16_t n = static_cast<uint16_t>(d.word_count + 1);
    if (spilling || r.pool.FreeBytes() < len + 50) {
      spilling = true;
      // Without the file there is nowhere to keep this word: the dictionary ends here.
      if (!temp) break;
      const uint8_t length_byte = static_cast<uint8_t>(len);
      if (std::fwrite(&length_byte, 1, 1, temp) != 1 ||
          std::fwrite(word.data(), 1, len, temp) != len)
        break;
      SetLocation(d, n, temp_size, false);
      temp_size += static_cast<uint32_t>(len + 1);
    } else {
      uint8_t* block = r.pool.AllocBlock(len + 1);
      block[0] = static_cast<uint8_t>(len);
      std::memcpy(block + 1, word.data(), len);
      // Held as the distance from the first entry table, which lies before every word.
      SetLocation(d, n, static_cast<uint32_t>(block - d.location_low), true);
    }
    d.word_count = n;
    if (n % 2000 == 0) {
      r.page().Write("-");
      r.pf.PresentProgress();
    }
  }
  // A dictionary cut short by a read error would turn later words into "?" everywhere.
  if (file.Failed()) EndOnDataFile(r, r.config.dictionary_file, true);
}

const std::string& DictionaryWord(Reader& r, uint16_t n) {
  Dictionary& d = r.scripture().dictionary;
  if (n < 1 || n > d.word_count) {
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
  if (d.word_spans.size() == d.word_count) return;
  d.word_spans.assign(d.word_count, kWordInFile);
  d.word_text.clear();
  for (uint16_t n = 1; n <= d.word_count; ++n) {
    if (!d.in_memory[n - 1]) continue;
    const std::string_view w = d.InMemory(n);
    d.word_spans[n - 1] = static_cast<uint32_t>(d.word_text.size()) << kSpanLengthBits |
                          static_cast<uint32_t>(w.size());
    d.word_text.insert(d.word_text.end(), w.begin(), w.end());
  }
  d.word_text.resize(d.word_text.size() + kWordCopyBytes);
}

}  // namespace quorin
