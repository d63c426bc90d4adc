// Frame services: messages, title screen, elapsed time and the fatal exits.
#include "context/frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "context/reader.h"
#include "platform/host_files.h"
#include "platform/keys.h"
#include "platform/scramble.h"
#include "platform/text_file.h"
#include "screen/areas.h"

namespace quorin {

// How long the notice of a missing or unreadable title screen stays.
constexpr int kTitleNoticeMs = 5000;

[[noreturn]] void EndProgram(int status) {
  throw ProgramExit{status};
}

void PrepareFatalMessage(Reader& r) {
  TextPage& p = r.page();
  p.SetWindow(1, 1, p.Cols(), p.Rows());
  p.ClrScr();
  p.SetAttr(r.core.saved_text_attr);
  Beep(r.pf);
}

void LoadMessages(Reader& r) {
  TextFileReader file;
  if (!file.Open(ResolveDataFile(r.pf, r.config.message_file), &r.pf.file_faults)) {
    TextPage& p = r.page();
    p.SetWindow(1, 1, p.Cols(), p.Rows());
    p.ClrScr();
    p.SetAttr(r.core.saved_text_attr);
    Beep(r.pf);
    p.Write(r.config.message_file + " ?");
    p.WriteLn();
    EndProgram();
  }
  std::array<std::string_view, 64> lines;  // read a block at a time
  size_t have = 0, taken = 0;
  MessageParser parser([&](std::string& line) {
    if (taken == have) {
      have = file.NextLines(lines.data(), lines.size(), 255);
      taken = 0;
      if (have == 0) return false;
    }
    line.assign(lines[taken++]);
    ScrambleInPlace(line);
    return true;
  });
  auto& entries = r.scr.messages.entries;
  entries.clear();
  std::string code;
  while (static_cast<int>(entries.size()) < kCatalogueSize) {
    if (r.pool.FreeBytes() <= kPoolLowBytes) break;
    if (!parser.NextEntryCode(code)) break;
    // Esc stops the start-up; the keyboard is asked once an entry, not once a character.
    if (r.pf.KeyPressed() && r.pf.ReadKey() == kEsc) EndProgram(kExitStopped);
    std::string text = parser.ReadEntryText();
    if (r.pool.FreeBytes() < text.size() + 50) {
      Beep(r.pf);
      r.page().Write("Memory out");
      r.page().WriteLn();
      EndProgram(kExitMemory);
    }
    uint8_t* block = r.pool.AllocBlock(text.size() + 1);
    block[0] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), block + 1);
    entries.push_back({code, block});
  }
  // A catalogue cut short by a read error would leave the reader without texts it needs.
  if (file.Failed()) {
    PrepareFatalMessage(r);
    r.page().Write(r.config.message_file + " illisible");
    r.page().WriteLn();
    EndProgram();
  }
}

void EndOnDataFile(Reader& r, const std::string& name, DataFileProblem problem) {
  PrepareFatalMessage(r);
  const char* code = problem == DataFileProblem::kUnreadable ? "M13B"
                     : problem == DataFileProblem::kDamaged  ? "M13C"
                                                             : "M13";
  r.page().Write(r.Msg("M12") + name + r.Msg(code));
  r.page().WriteLn();
  EndProgram();
}

void CheckRequiredMessages(Reader& r) {
  const auto& entries = r.scr.messages.entries;
  std::string missing;
  for (const char* code : kRequiredMessages)
    if (std::none_of(entries.begin(), entries.end(),
                     [&](const MessageEntry& e) { return e.code == code; }))
      missing += std::string(missing.empty() ? "" : ", ") + code;
  if (missing.empty()) return;
  // In words that need no catalogue: the catalogue is what is wanting.
  PrepareFatalMessage(r);
  r.page().Write(r.config.message_file + " incomplet : il manque " + missing);
  r.page().WriteLn();
  EndProgram();
}

void ShowTitleScreen(Reader& r) {
  TextPage& p = r.page();
  p.ClrScr();
  TextFileReader file;
  if (!file.Open(ResolveDataFile(r.pf, r.config.screen_file))) {
    const bool unreadable = file.open_status() == OpenStatus::kUnreadable;
    p.Write(r.Msg("M12") + r.config.screen_file + r.Msg(unreadable ? "M13B" : "M13"));
    r.pf.Present();
    r.pf.Delay(kTitleNoticeMs);
  } else {
    std::string line;
    for (int row = 1; file.ReadLine(line, 255); ++row) {
      if (row > p.Rows()) break;  // lines below the screen are not shown
      // Cell by cell, so that a full last row does not scroll the title away.
      for (size_t i = 0; i < line.size() && i < 80; ++i)
        p.At(static_cast<int>(i) + 1, row) = Cell{static_cast<uint8_t>(line[i]), p.Attr()};
    }
  }
  p.GotoXY(61, 4);
  p.Write(r.Msg("M17") + kVersionText);
  p.GotoXY(1, p.Rows() - 1);
}

std::string ElapsedTimeText(Reader& r, uint32_t since_ticks) {
  const int32_t ticks = static_cast<int32_t>(r.pf.Ticks() - since_ticks);
  const long seconds = std::lround(ticks * 10.0 / kTicksPerTenSeconds);
  const std::string secs = std::to_string(seconds % 60) + r.Msg("M86");
  if (seconds < 60) return secs;
  return std::to_string(seconds / 60) + r.Msg("M80") + secs;
}

void ShowElapsedTime(Reader& r, uint32_t since_ticks) {
  r.page().Write(ElapsedTimeText(r, since_ticks));
  r.page().WriteLn();
}

std::string HexText(uint32_t value, int bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  if (bytes < 0) bytes = 0;
  if (bytes > 4) bytes = 4;
  std::string out;
  for (int i = 2 * bytes; i >= 1; --i) out.push_back(kDigits[(value >> (4 * (i - 1))) & 0xF]);
  return out;
}

}  // namespace quorin
