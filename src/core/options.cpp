// Options menu (the sound switch and its help) and the diagnostic commands typed as "$"
// followed at once by a letter.
#include "core/options.h"

#include <cstdint>
#include <string>

#include "context/frame.h"
#include "context/menu.h"
#include "context/reader.h"
#include "notes/notes_menu.h"
#include "notes/reference_expansion.h"
#include "screen/areas.h"

namespace quorin {
namespace {

constexpr int kMenuRows = 2, kMenuColumns = 65;
// The letter must follow "$" within this pause, or be waiting already.
constexpr int kLetterPauseMs = 120;

void ShowConfiguration(Reader& r) {
  const ReaderConfiguration& c = r.config;
  // Long file names would run on into the bottom line, which nothing clears: one row.
  const std::string line = "Imp=" + std::string(1, c.printer_kind) + " Dic=" + c.dictionary_file +
                           " Ver=" + c.verse_file + " Cod=" + c.coded_text_file;
  ShowStatusTimed(r.scr, line.substr(0, static_cast<size_t>(r.scr.Cols())), 5000, false);
}

void ShowStackAndMemory(Reader& r) {
  // Any local lies near the top of the stack: its address tells how deep the call is.
  int here = 0;
  const auto stack = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&here) & 0xFFFF);
  ShowStatusTimed(r.scr,
                  r.Msg("MDGP") + HexText(stack, 2) + r.Msg("MDGM") +
                      HexText(static_cast<uint32_t>(r.pool.FreeBytes()), 4),
                  5000, false);
}

void SwitchAuthorMode(Reader& r) {
  r.core.author_mode = !r.core.author_mode;
  // Heard even with the status beeps off: the switch shows nothing else.
  if (r.core.author_mode) Beep(r.pf);
}

void DrawOptionsMenu(Reader& r) {
  OpenWindow(r.scr, kMenuRows, kMenuColumns, 0, r.Msg("M90"));
  r.page().Write(r.Msg("M89"));
}

const MenuCommand kOptionsCommands[] = {
    {'S', 0, [](Reader& r) { r.scr.sound_enabled = !r.scr.sound_enabled; }, false},
};

const Menu kOptionsMenu = {'O', "MMOT", "MMOF", 'O', kOptionsCommands, DrawOptionsMenu};

}  // namespace

void OptionsMenu(Reader& r) {
  RunMenu(r, kOptionsMenu);
}

void DiagnosticMenu(Reader& r) {
  uint8_t letter = ' ';
  r.pf.Delay(kLetterPauseMs);
  if (r.pf.KeyPressed()) letter = UpCase(r.pf.ReadKey());
  switch (letter) {
    case 'C':
      ShowConfiguration(r);
      break;
    case 'D':
      ShowStatusTimed(r.scr, "07/08/93", kNoticeMs, true);
      break;
    case 'H':
      ShowStatusTimed(r.scr, r.Msg("MDGH"), 8000, false);
      break;
    case 'N':
      NotesMenu(r);  // even with no notes file in slot 1
      break;
    case 'P':
      ShowStackAndMemory(r);
      break;
    case 'R':
      ExpandReferences(r);
      break;
    case 'X':
      SwitchAuthorMode(r);
      break;
    default:
      break;
  }
}

}  // namespace quorin
