// List menu: the framed window of the reference-list commands, and the deletion of a list
// file.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "context/menu.h"
#include "context/reader.h"
#include "lists/list_file.h"
#include "lists/list_state.h"
#include "lists/reference_list.h"
#include "platform/host_files.h"
#include "platform/keys.h"
#include "screen/areas.h"
#include "screen/hotkeys.h"

namespace quorin {
namespace {

constexpr int kMenuRows = 8, kMenuColumns = 40;

// Whether two list names lead to the same file: the same text, or one file reached by
// two spellings (the host matches names without regard to case).
bool SameListFile(Reader& r, const std::string& name) {
  if (name == r.list().name) return true;
  std::error_code ec;
  return std::filesystem::equivalent(HostPath(name, r.pf.dos_root), r.list().path, ec) && !ec;
}

void DrawListMenu(Reader& r) {
  OpenWindow(r.scr, kMenuRows, kMenuColumns, 0, r.Msg("M55"));
  r.page().Write(r.Msg("M56"));
}

const MenuCommand kListCommands[] = {
    {'A', 0, AddCurrentReference, false},
    {'O', 0, ChooseListFile, false},
    {'S', 0, SaveList, false},
    {'I', 0, ShowList, false},
    {'E', 0, RemoveReference, false},
    {'D', 0, DeleteListFile, false},
    {'V', 0,
     [](Reader& r) {
       if (r.results_view) r.results_view(r);
     },
     false},
    {'C', 0, CombineLists, false},
    {0, kF2, AddCurrentReference, false},
};

const Menu kListMenu = {'I', "MMIT", "MMIF", 'I', kListCommands, DrawListMenu};

}  // namespace

void DeleteListFile(Reader& r) {
  ReferenceList& list = r.list();
  const uint8_t key = AskListFileName(r, r.Msg("M61"), list.name, list.second_name);
  const std::string& name = list.second_name;
  if (key == kEsc) return;
  if (list.open && SameListFile(r, name)) {
    CloseListFile(r);
    list.open = false;
    WriteBottomField(r.scr, kNameField, "", kNameFieldWidth);
    WriteBottomField(r.scr, kAddedField, "", kAddedFieldClearWidth);
    if (r.file_choice_changed) r.file_choice_changed(r);
  }
  if (name.empty()) return;
  if (!AskYesNo(r.scr, r.Msg("M12") + name + r.Msg("M62"))) return;
  if (std::remove(HostPath(name, r.pf.dos_root).c_str()) != 0)
    ShowStatusTimed(r.scr, r.Msg("M12") + name + " " + r.Msg("M79") + " " + r.Msg("M54"), kNoticeMs,
                    true);
}

void ListMenu(Reader& r) {
  RunMenu(r, kListMenu);
}

}  // namespace quorin
