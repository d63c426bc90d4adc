// Line editor: the one-line field editor that every typed answer longer than one key
// goes through, with its default text, fill character, numeric mode and mouse.
#include "screen/line_editor.h"

#include <algorithm>

#include "platform/keys.h"
#include "screen/areas.h"
#include "screen/hotkeys.h"

namespace quorin {
namespace {

// A held button moves the cursor again after this long.
constexpr int kButtonRepeatMs = 200;

struct EditOptions {
  bool numeric = false;      // /N
  bool upper = false;        // /U
  bool blank_after = false;  // /A-
  bool no_auto_end = false;  // /S-
  bool mouse = false;        // /M
  uint8_t fill = '_';        // /R followed by the character
};

EditOptions ReadOptions(const std::string& options) {
  std::string o;
  for (char c : options) o.push_back(static_cast<char>(UpCase(static_cast<uint8_t>(c))));
  EditOptions e;
  e.numeric = o.find("/N") != std::string::npos;
  e.upper = o.find("/U") != std::string::npos;
  e.blank_after = o.find("/A-") != std::string::npos;
  e.no_auto_end = o.find("/S-") != std::string::npos;
  e.mouse = o.find("/M") != std::string::npos;
  size_t r = o.find("/R");
  if (r != std::string::npos) e.fill = r + 2 < o.size() ? static_cast<uint8_t>(o[r + 2]) : ' ';
  return e;
}

class Editor {
 public:
  Editor(Screen& s, int max_length, const std::string& default_text, const EditOptions& o)
      : s_(s),
        p_(s.page()),
        o_(o),
        max_(std::clamp(max_length, 1, 255)),
        default_(default_text.substr(0, 255)),
        text_(default_),
        x0_(p_.WhereX()),
        y0_(p_.WhereY()) {}

  uint8_t Run(std::string& result);

 private:
  enum class State { kEditing, kEnter, kEsc };

  int Length() const { return static_cast<int>(text_.size()); }
  void Cursor(int x) { p_.GotoXY(x, y0_); }
  void WriteFill(int n) {
    for (int i = 0; i < n; ++i) p_.WriteChar(o_.fill);
  }
  void Refuse() { Beep(s_.pf); }
  bool UseMouse() const { return o_.mouse && s_.mouse_present; }

  // True when the click ended the editing.
  bool Click(const MouseReading& m);
  void Printable(uint8_t k);
  void Control(uint8_t k);
  void Extended();
  void DeleteAtPosition();
  void NoCharacter();

  Screen& s_;
  TextPage& p_;
  const EditOptions o_;
  const int max_;
  const std::string default_;
  std::string text_;
  const int x0_, y0_;
  int pos_ = 1;  // where the next character goes, 1 .. length + 1
  bool insert_ = true;
  bool fresh_ = true;  // the first accepted character replaces the whole default
  bool point_ = false;
  uint8_t last_ = ' ';
  State state_ = State::kEditing;
};

uint8_t Editor::Run(std::string& result) {
  p_.Write(default_);
  WriteFill(max_ - Length());
  Cursor(x0_);
  if (UseMouse()) MouseShow(s_);

  uint64_t shown = 0;
  while (state_ == State::kEditing) {
    if (UseMouse()) {
      MouseReading m = MouseStatus(s_);
      if (m.buttons > 0 && Click(m)) break;
    }
    if (!s_.pf.KeyPressed()) {
      if (p_.Generation() != shown) {
        s_.pf.Present();
        shown = p_.Generation();
      }
      s_.pf.WaitInput();
      continue;
    }
    if (UseMouse()) MouseHide(s_);
    const uint8_t k = s_.pf.ReadKey();
    last_ = k;
    if (k >= 32) {
      Printable(k);
    } else if (k == 0) {
      Extended();
    } else {
      Control(k);
    }
    if (Length() >= max_ && !o_.no_auto_end) {
      last_ = k;
      if (state_ == State::kEditing) state_ = State::kEnter;
    }
    if (UseMouse()) MouseShow(s_);
  }

  if (UseMouse()) MouseHide(s_);
  result = text_.empty() ? default_ : text_;
  Cursor(x0_);
  const int n = static_cast<int>(result.size());
  if (!o_.blank_after) {
    p_.Write(result);
    for (int i = n; i < max_; ++i) p_.WriteChar(' ');
    Cursor(x0_ + n);
  } else {
    for (int i = 0; i < max_; ++i) p_.WriteChar(' ');
    Cursor(x0_);
  }
  return last_;
}

bool Editor::Click(const MouseReading& m) {
  const int row = m.y / 8 + 1;
  const int col = m.x / 8 + 1;
  const int field_row = p_.WindowTop() + y0_ - 1;
  if (row == field_row) {
    const int c = col - p_.WindowLeft() + 1;
    fresh_ = false;
    if (c < x0_ || c > x0_ + Length()) {
      Refuse();
    } else {
      Cursor(c);
      pos_ = c - x0_ + 1;
    }
    s_.pf.Delay(kButtonRepeatMs);
    return false;
  }
  if (field_row > 2 && row == 1) {
    // The menu bar asks for help, as F1 would; the text stays as edited. The press is
    // used up here, so that the help page does not take it for its own key.
    last_ = kF1;
    state_ = State::kEsc;
    while (MouseStatus(s_).buttons != 0) s_.pf.WaitInput();
    return true;
  }
  return false;
}

void Editor::Printable(uint8_t k) {
  if (o_.numeric && !(k >= '0' && k <= '9') && !(k == '-' && pos_ == 1) && !(k == '.' && !point_)) {
    Refuse();
    return;
  }
  if (pos_ >= max_ + 1) {
    Refuse();
    return;
  }
  if (fresh_) {
    Cursor(x0_);
    WriteFill(Length());
    text_.clear();
    fresh_ = false;
    pos_ = 1;
    Cursor(x0_);
  }
  if (k == '.') point_ = true;
  if (o_.upper) k = UpCase(k);
  if (insert_ || pos_ > Length()) {
    // A full text (possible only without the automatic end) takes no more characters.
    if (Length() >= max_) {
      Refuse();
      return;
    }
    text_.insert(static_cast<size_t>(pos_ - 1), 1, static_cast<char>(k));
    p_.Write(std::string_view(text_).substr(static_cast<size_t>(pos_ - 1)));
    Cursor(x0_ + pos_);
  } else {
    text_[static_cast<size_t>(pos_ - 1)] = static_cast<char>(k);
    p_.WriteChar(k);
  }
  ++pos_;
}

// A typed character that the text's code page cannot hold: said on the status line, and
// left out, so that the field never holds a stand-in that would mean something else.
void Editor::NoCharacter() {
  const int left = p_.WindowLeft(), top = p_.WindowTop(), right = p_.WindowRight(),
            bottom = p_.WindowBottom();
  const int x = p_.WhereX(), y = p_.WhereY();
  const uint8_t attr = p_.Attr();
  ShowStatusTimed(s_, s_.Msg("M71B"), kNoticeMs, true);
  p_.SetWindow(left, top, right, bottom);
  p_.SetAttr(attr);
  p_.GotoXY(x, y);
}

void Editor::DeleteAtPosition() {
  if (text_[static_cast<size_t>(pos_ - 1)] == '.') point_ = false;
  text_.erase(static_cast<size_t>(pos_ - 1), 1);
  Cursor(x0_ + pos_ - 1);
  p_.Write(std::string_view(text_).substr(static_cast<size_t>(pos_ - 1)));
  WriteFill(1);
  Cursor(x0_ + pos_ - 1);
}

void Editor::Control(uint8_t k) {
  switch (k) {
    case kEnter:
      state_ = State::kEnter;
      break;
    case kEsc:
      state_ = State::kEsc;
      text_ = default_;
      break;
    case kBackspace:
      if (pos_ > 1) {
        --pos_;
        DeleteAtPosition();
      } else {
        Refuse();
      }
      break;
    default:
      break;
  }
}

void Editor::Extended() {
  if (!s_.pf.KeyPressed()) return;
  const uint8_t scan = s_.pf.ReadKey();
  last_ = scan;
  switch (scan) {
    case kF3:  // the default again
      Cursor(x0_);
      p_.Write(default_);
      text_ = default_;
      fresh_ = true;
      point_ = false;
      WriteFill(max_ - Length());
      Cursor(x0_);
      pos_ = 1;
      break;
    case kHome:
      fresh_ = false;
      pos_ = 1;
      Cursor(x0_);
      break;
    case kLeft:
      fresh_ = false;
      if (pos_ > 1) {
        --pos_;
        Cursor(x0_ + pos_ - 1);
      } else {
        Refuse();
      }
      break;
    case kRight:
      fresh_ = false;
      if (pos_ <= Length()) {
        Cursor(x0_ + pos_);
        ++pos_;
      } else {
        Refuse();
      }
      break;
    case kEnd:
      fresh_ = false;
      pos_ = Length() + 1;
      Cursor(x0_ + Length());
      break;
    case kIns:
      insert_ = !insert_;
      break;
    case kNoCharacter:
      NoCharacter();
      break;
    case kDel:
      fresh_ = false;
      if (pos_ <= Length()) {
        DeleteAtPosition();
      } else {
        Refuse();
      }
      break;
    default:  // any other extended key ends the editing and is handed to the caller
      state_ = State::kEnter;
      break;
  }
}

}  // namespace

uint8_t EditLine(Screen& s, std::string& result, int max_length, const std::string& default_text,
                 const std::string& options) {
  Editor editor(s, max_length, default_text, ReadOptions(options));
  return editor.Run(result);
}

}  // namespace quorin
