// Notes menu and note commands: the menu of the notes commands, showing a verse's note,
// editing a personal note, searching the notes and choosing the automatic display.
#pragma once

#include <cstdint>

namespace quorin {
struct Reader;

// The menu window; carries out one command. The position it opened on is current again
// afterwards, except after a search that found a note.
void NotesMenu(Reader& r);
// Shows a note of the current verse, from slot 1 for the marker 248 (°) when it is open,
// else from slot 2; another marker asks which slot when slot 2 is open. With
// ask_reference the verse is asked for first. The key or click that closes the note is
// left unread, for the caller to carry out.
void ShowVerseNote(Reader& r, uint8_t marker, bool ask_reference);
// Edits the note of an asked verse in slot 2 and saves it when the user says so.
void EditVerseNote(Reader& r);
// Looks for a typed text in the notes of a slot; true when a note held it (its verse is
// then current and shown).
bool SearchNotes(Reader& r);
// Asks which slot's notes show by themselves when a verse is shown.
void ChooseAutoShow(Reader& r);
}  // namespace quorin
