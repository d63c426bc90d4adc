// Reference list file: the open list's file operations and the commands of the list menu,
// shared by the files of this folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorin {
struct Reader;

inline constexpr char kListExtension[] = "IND";
inline constexpr int kListNameLength = 30;
inline constexpr const char* kNameEditOptions = "/u/r /a-/m";
// Bottom-line fields: the list's name and extension, and the reference added last.
inline constexpr int kNameField = 2;
inline constexpr int kNameFieldWidth = 12;
inline constexpr int kAddedField = 3;
inline constexpr int kAddedFieldWidth = 10;
inline constexpr int kAddedFieldClearWidth = 11;

// Asks for a list file name after the prompt, completes it with the list extension and
// offers the file selector for a name that calls for a choice; repeats until Enter or Esc.
// Gives that key; name holds the answer.
uint8_t AskListFileName(Reader& r, const std::string& prompt, const std::string& default_name,
                        std::string& name);
// Closes the list file, written out first; the list stays named and open.
void CloseListFile(Reader& r);
// Opens the list file again for appending (after a read or a rewrite); records the outcome
// for CheckListIO.
bool ReopenListForAppend(Reader& r);

// Opens the list file at `path` (absolute) again, as a run before left it open: only an
// existing regular file, without a word on the status line; `name` is what the name field
// and the list menu show. False, and no list open, when it cannot be.
bool OpenKeptListFile(Reader& r, const std::string& name, const std::string& path);

// The lines of the open list, read from its first one; the list is open for appending
// again after. False (a failure recorded for CheckListIO) when none is open or it cannot
// be read whole.
bool ReadListLines(Reader& r, std::vector<std::string>& lines);

// Whether a text for people may be written at `path` (named `name`): not one of the
// reader's own files (said with "M97"), and an existing file only when the user agrees.
bool MayWriteUserFile(Reader& r, const std::string& name, const std::string& path);

// The menu commands: save, show/print/write, remove a reference, delete a list file.
void SaveList(Reader& r);
void ShowList(Reader& r);
void RemoveReference(Reader& r);
void DeleteListFile(Reader& r);
// Combines the open list with another list file by ET, OU or NON into a list file named
// next, which becomes the open list.
void CombineLists(Reader& r);

}  // namespace quorin
