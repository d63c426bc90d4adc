// Notes rebuild benchmark: a personal notes file as long as the supplied notes of the data
// set, every note saved twice, rebuilt (both passes, the new pair put in place, the .BAK
// copy), against the plainest work on the same bytes: the source read and written out
// again as a new file beside it, with an index of zeros, both synced and renamed.
//
// Build the data set first:   quorinmk -o <build>/data-kjv
// or point QUORIN_BENCH_DATA at any data directory.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/interleave.h"
#include "bench/light_reader.h"
#include "context/reader.h"
#include "note_files/notes_files.h"
#include "note_files/notes_state.h"
#include "notes/notes_management.h"
#include "platform/safe_file.h"
#include "platform/scripted_platform.h"
#include "platform/user_text.h"
#include "screen/areas.h"
#include "scripture/position.h"
#include "scripture/reference.h"
#include "scripture/scripture_state.h"

namespace quorin {
namespace {

using bench::DataDir;

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
size_t FileSize(const std::string& path) {
  std::error_code ec;
  return static_cast<size_t>(std::filesystem::file_size(path, ec));
}

// The supplied notes of the data set as a plain notes text, each note saved twice: first
// an older text, then the current one, as a year of editing leaves a personal notes file.
std::string PersonalNotesText(Reader& r) {
  OpenNotesSlot(r, DataDir() + "/QUORIN", kSuppliedNotes);
  std::string text;
  for (int32_t v = 1; v <= r.scripture().verses.V; ++v) {
    const std::vector<std::string> lines = ReadNote(r, kSuppliedNotes, v, 8);
    if (lines.empty()) continue;
    r.scripture().pos.v = v;
    NormalizePosition(r);
    const std::string header = NoteHeader(FormatReference(r));
    text += header + "Premier jet de la note.\r\n";
    text += header;
    for (const std::string& l : lines) text += l + "\r\n";
  }
  OpenNotesSlot(r, "", kSuppliedNotes);
  return text;
}

int Main() {
  std::unique_ptr<bench::LightReader> light = bench::StartLightReader("rebuild");
  if (!light) return 1;
  ScriptedPlatform& pf = light->pf;
  std::unique_ptr<Reader>& r = light->r;
  const std::string& work = light->work;
  DrawMenuBar(r->scr, false);

  const std::string source = PersonalNotesText(*r);
  const std::string index(4 * (static_cast<size_t>(r->scripture().verses.V) + 2), '\0');
  const std::string path = work + "/MINE.NOT";
  auto restore = [&] { WriteBytes(path, source); };

  const bench::Task rebuild{"rebuild of a notes file",
                            [&] {
                              pf.Keys("mine.not<Enter>");
                              RebuildNotesFile(*r);
                            },
                            restore};
  auto copy_of = [&](const std::string& from) {
    return [&, from] {
      ReplacementFile text, tab;
      InputFile in;
      in.Open(from);
      char chunk[64 * 1024];
      text.Create(work + "/COPY.NOT");
      for (ptrdiff_t got; (got = in.Read(chunk, sizeof chunk)) > 0;)
        text.Write(std::string_view(chunk, static_cast<size_t>(got)));
      tab.Create(work + "/COPY.TAB");
      tab.Write(index);
      if (!text.Prepare() || !tab.Prepare() || !text.Install() || !tab.Install()) std::abort();
    };
  };
  const bench::Task copy{"its bytes copied, an index of zeros", copy_of(path), restore};
  bench::Compare(rebuild, copy, bench::Rounds(15), 0);

  // The same notes as a text of the user's in UTF-8, rebuilt into a new pair over the last
  // one: the check of the whole text and its conversion to cp437 come on top.
  const std::string text_path = work + "/MINE.TXT";
  WriteBytes(text_path, Cp437ToUserText(source));
  const bench::Task from_text{"rebuild from a UTF-8 text",
                              [&] {
                                pf.Keys("mine.txt<Enter>");
                                RebuildNotesFile(*r);
                              },
                              [] {}};
  const bench::Task text_copy{"the text's bytes copied, an index of zeros", copy_of(text_path),
                              [] {}};
  bench::Compare(from_text, text_copy, bench::Rounds(15), 0);
  std::fprintf(stderr, "  %zu bytes of notes text, %zu after the rebuild\n", source.size(),
               FileSize(path));
  return 0;
}

}  // namespace
}  // namespace quorin

int main() {
  return quorin::Main();
}
