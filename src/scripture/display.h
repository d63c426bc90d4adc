// Verse rendering and display: the current verse laid out for the screen, a file, the
// printer or the search text, or only counted; the caller names the destination.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace quorin {
struct Reader;

// Where ShowVerse sends the verse.
struct VerseOut {
  enum class Kind : uint8_t {
    kScreen,   // at the cursor of the current window, notes marked after the reference
    kFile,     // reference, two spaces, the text with CR LF line ends
    kPrinter,  // as a file, to the printer
    kText,     // the search text: no line ends, the verse whole however long
    kCount,    // nothing written: the position is not normalised nor the reference formed
  };
  Kind kind = Kind::kCount;
  bool with_note = false;       // kScreen: the note chosen to show by itself follows
  std::FILE* file = nullptr;    // kFile: the stream written to, or
  std::string* text = nullptr;  // kFile, kText: the string appended to

  static VerseOut Screen() { return {Kind::kScreen, true, nullptr, nullptr}; }
  static VerseOut ScreenWithoutNote() { return {Kind::kScreen, false, nullptr, nullptr}; }
  static VerseOut File(std::FILE* f) { return {Kind::kFile, false, f, nullptr}; }
  static VerseOut File(std::string& into) { return {Kind::kFile, false, nullptr, &into}; }
  static VerseOut Printer() { return {Kind::kPrinter, false, nullptr, nullptr}; }
  static VerseOut Text(std::string& into) { return {Kind::kText, false, nullptr, &into}; }
  static VerseOut Count() { return {}; }
};

// Renders the current verse to `out` and gives the number of line breaks it wrote (the
// screen rows the verse takes).
int ShowVerse(Reader& r, VerseOut out);

// The note the user chose to see by itself, of the verse just shown on the screen (what
// VerseOut::Screen() adds after the verse).
void ShowNoteByItself(Reader& r);

// The current verse as a file receives it (reference, two spaces, text, CR LF line ends).
std::string VerseFileText(Reader& r);

// What ShowVerse does for the search text besides rendering it: the verse's reference
// formed and made current, and shown on the bottom line at a new chapter. False, with
// nothing done, when there is no text to render. For a code scan whose match alone settles
// the verse.
bool ShowSearchedReference(Reader& r);
}  // namespace quorin
