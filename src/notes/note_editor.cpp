// Note editor: cursor moves, insert and overwrite, splitting and joining lines, the line
// store (F7/F8), cutting and putting back (Ctrl-Y/F3), help and mouse positioning, all
// inside the 8 by 76 note window, which never scrolls.
#include "notes/note_editor.h"

#include <algorithm>

#include "context/reader.h"
#include "platform/keys.h"
#include "screen/areas.h"
#include "screen/help.h"
#include "screen/hotkeys.h"

namespace quorin {
namespace {

constexpr uint8_t kTab = 9, kCtrlY = 25;
// "#" starts a note header in the notes file: inside a note it would end the note there.
constexpr uint8_t kHeaderMark = '#';
constexpr int kHelpColumns = 8;  // the first menu-bar columns that stand for F1

int Len(const NoteBuffer& b, int row) {
  return static_cast<int>(b.Line(row).size());
}

// The most characters a line may hold on a row: row 8 keeps its last cell blank.
int RowLimit(int row) {
  return row == kNoteLines ? kLastRowColumns : kNoteColumns;
}

int EndColumn(const NoteBuffer& b, int row) {
  return std::min(Len(b, row) + 1, kNoteColumns);
}

void Refuse(Reader& r) {
  Beep(r.pf);
}

void CursorRight(Reader& r, NoteBuffer& b) {
  if (b.column < kNoteColumns && b.column <= Len(b, b.row)) {
    ++b.column;
  } else if (b.row < kNoteLines && b.row < b.line_count) {
    ++b.row;
    b.column = 1;
    b.cut_valid = false;
  } else {
    Refuse(r);
  }
}

void CursorLeft(Reader& r, NoteBuffer& b) {
  if (b.column >= 2) {
    --b.column;
  } else if (b.row >= 2) {
    --b.row;
    b.column = EndColumn(b, b.row);
    b.cut_valid = false;
  } else {
    Refuse(r);
  }
}

void TypeChar(Reader& r, NoteBuffer& b, uint8_t c) {
  std::string& line = b.Line(b.row);
  const bool last_cells = b.row == kNoteLines && b.column >= kLastRowColumns;
  if (c == kHeaderMark || last_cells ||
      (b.insert_mode && static_cast<int>(line.size()) >= RowLimit(b.row))) {
    Refuse(r);
    return;
  }
  const size_t at = static_cast<size_t>(b.column - 1);
  if (b.insert_mode)
    line.insert(at, 1, static_cast<char>(c));
  else if (at < line.size())
    line[at] = static_cast<char>(c);
  else
    line.push_back(static_cast<char>(c));
  CursorRight(r, b);
  b.line_count = std::max(b.line_count, b.row);
}

void RemoveLine(NoteBuffer& b, int k) {
  for (int i = k; i < kNoteLines; ++i) b.Line(i) = std::move(b.Line(i + 1));
  b.Line(kNoteLines).clear();
  --b.line_count;
}

// Opens an empty line at row k, pushing k and the lines below it down one row.
void OpenLine(NoteBuffer& b, int k) {
  for (int i = kNoteLines; i > k; --i) b.Line(i) = std::move(b.Line(i - 1));
  b.Line(k).clear();
  ++b.line_count;
}

void DeleteAtCursor(NoteBuffer& b) {
  std::string& line = b.Line(b.row);
  if (b.column <= static_cast<int>(line.size())) {
    line.erase(static_cast<size_t>(b.column - 1), 1);
  } else if (b.row < b.line_count) {
    std::string& next = b.Line(b.row + 1);
    const size_t take = std::min(static_cast<size_t>(kNoteColumns + 1 - b.column), next.size());
    line += next.substr(0, take);
    next.erase(0, take);
    if (next.empty()) RemoveLine(b, b.row + 1);
  }
}

void Backspace(Reader& r, NoteBuffer& b) {
  if (b.column <= 1 && (b.row <= 1 || Len(b, b.row - 1) >= kNoteColumns)) {
    Refuse(r);
    return;
  }
  CursorLeft(r, b);
  if (b.insert_mode) DeleteAtCursor(b);
}

// An empty note has no line in use; a key that adds a line below the cursor puts the
// cursor's own line in use first, so that the cursor stays on a line that is saved.
void UseCursorLine(NoteBuffer& b) {
  b.line_count = std::max(b.line_count, 1);
}

// Whether pushing the lines from row k down one row would bring a full line onto row 8.
bool PushFillsLastRow(const NoteBuffer& b, int k) {
  return b.line_count == kNoteLines - 1 && k <= kNoteLines - 1 &&
         Len(b, kNoteLines - 1) > kLastRowColumns;
}

void SplitLine(Reader& r, NoteBuffer& b) {
  UseCursorLine(b);
  std::string& line = b.Line(b.row);
  const size_t at = static_cast<size_t>(b.column - 1);
  const bool tail_too_long =
      b.row == kNoteLines - 1 && static_cast<int>(line.size() - at) > kLastRowColumns;
  if (b.line_count >= kNoteLines || tail_too_long || PushFillsLastRow(b, b.row + 1)) {
    Refuse(r);
    return;
  }
  std::string tail = line.substr(at);
  line.erase(at);
  OpenLine(b, b.row + 1);
  ++b.row;
  b.Line(b.row) = std::move(tail);
  b.column = 1;
  b.cut_valid = false;
}

void CutRest(NoteBuffer& b) {
  std::string& line = b.Line(b.row);
  const size_t at = static_cast<size_t>(b.column - 1);
  b.cut_text = line.substr(at);
  line.erase(at);
  b.cut_valid = true;
}

void PutBack(NoteBuffer& b) {
  if (!b.cut_valid) return;
  std::string& line = b.Line(b.row);
  line.insert(static_cast<size_t>(b.column - 1), b.cut_text);
  if (static_cast<int>(line.size()) > RowLimit(b.row))
    line.resize(static_cast<size_t>(RowLimit(b.row)));
  if (!line.empty()) b.line_count = std::max(b.line_count, b.row);
}

void InsertStore(Reader& r, NoteBuffer& b) {
  if (b.line_count >= kNoteLines || b.line_store.empty()) {
    Refuse(r);
    return;
  }
  UseCursorLine(b);
  if (b.line_count >= kNoteLines || PushFillsLastRow(b, b.row)) {
    Refuse(r);
    return;
  }
  OpenLine(b, b.row);
  b.Line(b.row) = b.line_store;
  b.column = 1;
  if (b.row < kNoteLines) {
    ++b.row;
    b.cut_valid = false;
  }
}

void LineUp(Reader& r, NoteBuffer& b) {
  if (b.row <= 1) {
    Refuse(r);
    return;
  }
  --b.row;
  b.column = std::min(b.column, EndColumn(b, b.row));
  b.cut_valid = false;
}

void LineDown(Reader& r, NoteBuffer& b) {
  if (b.row >= b.line_count) {
    Refuse(r);
    return;
  }
  ++b.row;
  b.column = std::min(b.column, EndColumn(b, b.row));
  b.cut_valid = false;
}

void EditorHelp(Reader& r, NoteBuffer& b) {
  CloseWindow(r.scr);
  ShowHelp(r.scr, 'N', r.config.help_file);
  OpenWindow(r.scr, kNoteLines, kNoteColumns, 1, r.Msg("M24"));
  DrawNoteBuffer(r, b);
}

void ExtendedKey(Reader& r, NoteBuffer& b, uint8_t scan) {
  switch (scan) {
    case kF1:
      EditorHelp(r, b);
      break;
    case kF3:
      PutBack(b);
      break;
    case kF7:
      b.line_store = b.Line(b.row);
      break;
    case kF8:
      InsertStore(r, b);
      break;
    case kHome:
      b.column = 1;
      break;
    case kUp:
      LineUp(r, b);
      break;
    case kPgUp:
      b.row = b.column = 1;
      b.cut_valid = false;
      break;
    case kLeft:
      CursorLeft(r, b);
      break;
    case kRight:
      CursorRight(r, b);
      break;
    case kEnd:
      b.column = EndColumn(b, b.row);
      break;
    case kDown:
      LineDown(r, b);
      break;
    case kPgDn:
      b.row = std::max(b.line_count, 1);
      b.column = EndColumn(b, b.row);
      break;
    case kIns:
      b.insert_mode = !b.insert_mode;
      break;
    case kDel:
      DeleteAtCursor(b);
      break;
    case kNoCharacter:  // a typed character the notes' code page cannot hold
      Refuse(r);
      break;
    default:
      break;
  }
}

void CharacterKey(Reader& r, NoteBuffer& b, uint8_t c) {
  if (c >= 32) {
    TypeChar(r, b, c);
    return;
  }
  switch (c) {
    case kTab:
      for (int i = 0; i < 3; ++i) TypeChar(r, b, ' ');
      break;
    case kBackspace:
      Backspace(r, b);
      break;
    case kEnter:
      SplitLine(r, b);
      break;
    case kCtrlY:
      CutRest(b);
      break;
    default:
      break;  // Esc ends the editing in the caller; other control characters mean nothing
  }
}

// A press in the text area places the cursor; one on the first columns of the menu bar
// is F1. Gives true when the press stood for F1.
bool Click(Reader& r, NoteBuffer& b, const MouseReading& press) {
  const int column = press.x / 8 + 1, row = press.y / 8 + 1;
  const Screen::Window& w = r.scr.window;
  if (row == 1 && column <= kHelpColumns) return true;
  if (column < w.left || column > w.right || row < w.top || row > w.bottom) return false;
  b.row = std::clamp(row - w.top + 1, 1, std::max(b.line_count, 1));
  b.column = std::min({column - w.left + 1, kNoteColumns, Len(b, b.row) + 1});
  return false;
}

}  // namespace

void NoteBuffer::Load(const std::vector<std::string>& loaded) {
  *this = NoteBuffer{};
  for (const std::string& l : loaded) {
    if (line_count == kNoteLines) break;
    ++line_count;
    Line(line_count) = l.substr(0, static_cast<size_t>(RowLimit(line_count)));
  }
}

void DrawNoteBuffer(Reader& r, const NoteBuffer& b) {
  TextPage& p = r.page();
  for (int k = 1; k <= kNoteLines; ++k) {
    std::string text = b.Line(k);
    text.resize(static_cast<size_t>(RowLimit(k)), ' ');
    p.GotoXY(1, k);
    p.Write(text);
  }
  p.GotoXY(b.column, b.row);
}

void EditorKey(Reader& r, NoteBuffer& b) {
  Screen& s = r.scr;
  const MouseReading press = WaitKeyOrPress(s);
  MouseHide(s);
  b.last_key = 0;
  b.extended_key = 0;
  if (press.buttons != 0) {
    const bool help = Click(r, b, press);
    while (MouseStatus(s).buttons != 0) r.pf.WaitInput();
    if (help) {
      b.extended_key = kF1;
      EditorHelp(r, b);
    }
  } else {
    const Key key = ReadKeyValue(r.pf);
    b.last_key = key.ch;
    b.extended_key = key.scan;
    if (key.extended())
      ExtendedKey(r, b, key.scan);
    else if (!key.Is(kEsc))
      CharacterKey(r, b, key.ch);
  }
  DrawNoteBuffer(r, b);
}

}  // namespace quorin
