// Notes search benchmark: a text that no note holds looked for through every note of a
// slot, against the plainest work on the same bytes: the notes text file read whole and
// searched once (its lines unscrambled one by one for the scrambled supplied notes).
// Both the scrambled supplied notes of the data set (slot 1) and a plain personal notes
// file of the same notes (slot 2) are measured.
//
// Build the data set first:   quorinmk --module KJV -o <build>/data-kjv
// or point QUORIN_BENCH_DATA at any data directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/interleave.h"
#include "bench/light_reader.h"
#include "context/reader.h"
#include "note_files/notes_files.h"
#include "note_files/notes_state.h"
#include "notes/notes_menu.h"
#include "platform/scramble.h"
#include "platform/scripted_platform.h"
#include "screen/areas.h"
#include "scripture/position.h"
#include "scripture/reference.h"
#include "scripture/scripture_state.h"

namespace quorin {
namespace {

using bench::DataDir;

constexpr char kAbsent[] = "zqzqzq";

// The file's bytes through plain reads into a buffer kept from run to run.
std::string_view ReadWhole(const std::string& path, std::string& buffer) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  struct stat st {};
  if (::fstat(fd, &st) != 0) std::abort();
  buffer.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < buffer.size()) {
    const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  return std::string_view(buffer).substr(0, got);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The supplied notes written out plain as a personal notes pair MINE.NOT / MINE.TAB.
void WritePersonalNotes(Reader& r, const std::string& dir) {
  const int32_t n = r.scripture().verses.V;
  std::string text, tab(4 * (static_cast<size_t>(n) + 2), '\0');
  for (int32_t v = 1; v <= n; ++v) {
    const std::vector<std::string> lines = ReadNote(r, kSuppliedNotes, v, 8);
    if (lines.empty()) continue;
    r.scripture().pos.v = v;
    NormalizePosition(r);
    text += NoteHeader(FormatReference(r));
    const uint32_t offset = static_cast<uint32_t>(text.size());
    for (int i = 0; i < 4; ++i)
      tab[4 * (static_cast<size_t>(v) + 1) + static_cast<size_t>(i)] =
          static_cast<char>(offset >> (8 * i));
    for (const std::string& l : lines) text += l + "\r\n";
  }
  WriteBytes(dir + "/MINE.NOT", text);
  WriteBytes(dir + "/MINE.TAB", tab);
}

// The floor: the file read whole with plain reads and searched with memmem, line by line
// unscrambled when it is.
bool PlainSearch(const std::string& path, bool scrambled, std::string& buffer) {
  const std::string_view bytes = ReadWhole(path, buffer);
  const size_t absent = sizeof kAbsent - 1;
  if (!scrambled) return memmem(bytes.data(), bytes.size(), kAbsent, absent) != nullptr;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = ScrambleText(bytes.substr(start, end - start), true);
    if (memmem(line.data(), line.size(), kAbsent, absent)) return true;
    start = end + 2;
  }
  return false;
}

int Main() {
  std::unique_ptr<bench::LightReader> light = bench::StartLightReader("nsearch");
  if (!light) return 1;
  ScriptedPlatform& pf = light->pf;
  std::unique_ptr<Reader>& r = light->r;
  const std::string& work = light->work;
  OpenNotesSlot(*r, DataDir() + "/QUORIN", kSuppliedNotes);
  WritePersonalNotes(*r, work);
  OpenNotesSlot(*r, work + "/MINE", kOwnNotes);
  if (!r->notes().slot(kSuppliedNotes).open || !r->notes().slot(kOwnNotes).open) return 1;

  const std::string supplied = r->notes().slot(kSuppliedNotes).text_path;
  const std::string mine = r->notes().slot(kOwnNotes).text_path;
  std::string buffer;
  auto search = [&](const char* slot) {
    pf.Keys(std::string(kAbsent) + "<Enter>" + slot + "D");
    r->scripture().pos.v = 1;
    r->notes().search_text.clear();
    if (SearchNotes(*r)) std::abort();
  };
  bench::Compare({"notes search, supplied notes (scrambled)", [&] { search("\xC2\xB0"); }},
                 {"the notes file read and unscrambled",
                  [&] {
                    if (PlainSearch(supplied, true, buffer)) std::abort();
                  }},
                 bench::Rounds(15), 2.0);
  bench::Compare({"notes search, personal notes (plain)", [&] { search("*"); }},
                 {"the notes file read and searched",
                  [&] {
                    if (PlainSearch(mine, false, buffer)) std::abort();
                  }},
                 bench::Rounds(15), 2.0);
  return 0;
}

}  // namespace
}  // namespace quorin

int main() {
  return quorin::Main();
}
