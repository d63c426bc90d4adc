// List menu: the framed window of the reference-list commands, and the deletion of a list
// file.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/reader.h"
#include "lists/list_file.h"
#include "lists/reference_list.h"
#include "platform/host_files.h"
#include "screen/areas.h"
#include "screen/help.h"
#include "screen/hotkeys.h"

namespace quorin {
namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kF1 = 59, kF2 = 60;
constexpr int kMenuRows = 6, kMenuColumns = 40;

// Whether two list names lead to the same file: the same text, or one file reached by
// two spellings (the host matches names without regard to case).
bool SameListFile(Reader& r, const std::string& name) {
  if (name == r.list.name) return true;
  std::error_code ec;
  return std::filesystem::equivalent(HostPath(name, r.pf.dos_root), r.list.path, ec) && !ec;
}

struct MenuCommand {
  uint8_t letter;
  void (*run)(Reader&);
};

void Diagnostics(Reader& r) {
  if (r.diagnostic_menu) r.diagnostic_menu(r);
}

const MenuCommand kMenuCommands[] = {
    {'A', AddCurrentReference}, {'O', ChooseListFile}, {'S', SaveList},    {'I', ShowList},
    {'E', RemoveReference},     {'D', DeleteListFile}, {'$', Diagnostics},
};

}  // namespace

void DeleteListFile(Reader& r) {
  ReferenceList& list = r.list;
  const uint8_t key = AskListFileName(r, r.Msg("M61"), list.name, list.second_name);
  const std::string& name = list.second_name;
  if (key == kEsc) return;
  if (list.open && SameListFile(r, name)) {
    CloseListFile(r);
    list.open = false;
    WriteBottomField(r.scr, kNameField, "", kNameFieldWidth);
    WriteBottomField(r.scr, kAddedField, "", kAddedFieldClearWidth);
  }
  if (name.empty()) return;
  const std::string accepted = r.Msg("MNOT") + static_cast<char>(kEsc);
  const uint8_t answer =
      AskOnStatusLine(r.scr, r.Msg("M12") + name + r.Msg("M62"), accepted, 300, true);
  if (TranslateKey(answer, r.Msg("MNOT"), r.Msg("MNOF")) != 'O') return;
  if (std::remove(HostPath(name, r.pf.dos_root).c_str()) != 0)
    ShowStatusTimed(r.scr, r.Msg("M12") + name + " " + r.Msg("M79") + " " + r.Msg("M54"), 2000,
                    true);
}

void ListMenu(Reader& r) {
  for (;;) {
    OpenWindow(r.scr, kMenuRows, kMenuColumns, 0, r.Msg("M55"));
    r.page().Write(r.Msg("M56"));
    const uint8_t key = WaitKeyOrClick(r.scr, 'I', true);
    CloseWindow(r.scr);
    const uint8_t command = TranslateKey(key, r.Msg("MMIT"), r.Msg("MMIF"));
    if (command != 0) {
      for (const MenuCommand& c : kMenuCommands)
        if (c.letter == command) c.run(r);
      return;
    }
    uint8_t scan;
    if (r.scr.pending_extended) {
      scan = r.scr.pending_scan;
      r.scr.pending_extended = false;
    } else {
      scan = r.pf.ReadKey();
    }
    if (scan == kF2) AddCurrentReference(r);
    if (scan != kF1) return;
    ShowHelp(r.scr, 'I', r.config.help_file);
  }
}

}  // namespace quorin
