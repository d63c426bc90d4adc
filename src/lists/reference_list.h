// Reference lists: the open list file, the commands that fill it, and its menu.
#pragma once

namespace quorin {
struct Reader;
void ListMenu(Reader& r);
void ChooseListFile(Reader& r);
void AddCurrentReference(Reader& r);
bool CheckListIO(Reader& r);
}  // namespace quorin
