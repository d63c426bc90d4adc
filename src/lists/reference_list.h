// Reference lists: the open list file, the commands that fill it, and its menu.
#pragma once

namespace quorin {
struct Reader;
void ListMenu(Reader& r);
void ChooseListFile(Reader& r);
void AddCurrentReference(Reader& r);
bool CheckListIO(Reader& r);
// Starts holding the lines added (a collecting search), or ends it: the lines held are
// written, and a failure is shown ("M51").
void HoldListLines(Reader& r, bool hold);
// Writes the lines held so far; a failure is shown ("M51"). False when it failed.
bool FlushListLines(Reader& r);
// The same without a word on the screen, for a search left by a failure.
void WriteHeldListLines(Reader& r);
// Shows the last line held in the added field, when it is not shown yet.
void ShowLastHeldLine(Reader& r);
}  // namespace quorin
