// Key decoder: the xterm-style escape sequences, X10 and SGR mouse reports and UTF-8 text
// of a terminal, decoded into the keys and button changes of the PC keyboard and mouse.
#include "platform/key_decoder.h"

#include <vector>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace quorin {
namespace {

constexpr size_t kMaxSequence = 32;

// The scan code of the VT220-style key "CSI n ~", or 0 for a key the PC keyboard lacks.
uint8_t TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return kHome;
    case 2:
      return kIns;
    case 3:
      return kDel;
    case 4:
    case 8:
      return kEnd;
    case 5:
      return kPgUp;
    case 6:
      return kPgDn;
    default:
      break;
  }
  if (n >= 11 && n <= 15) return static_cast<uint8_t>(kF1 + n - 11);
  if (n >= 17 && n <= 21) return static_cast<uint8_t>(kF6 + n - 17);
  return 0;
}

// The scan code of a cursor or function key named by its final letter (shared by the CSI and
// SS3 forms), or 0.
uint8_t LetterKey(uint8_t final_byte) {
  switch (final_byte) {
    case 'A':
    case 'a':
      return kUp;
    case 'B':
    case 'b':
      return kDown;
    case 'C':
    case 'c':
      return kRight;
    case 'D':
    case 'd':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return static_cast<uint8_t>(kF1 + final_byte - 'P');
    default:
      return 0;
  }
}

// Numbers separated by ';' (an empty one counts 0); false when anything else is there.
bool ParseParams(const std::string& text, std::vector<int>& out) {
  out.assign(1, 0);
  for (char c : text) {
    if (c == ';') {
      out.push_back(0);
    } else if (c >= '0' && c <= '9') {
      if (out.back() < 100000) out.back() = out.back() * 10 + (c - '0');
    } else {
      return false;
    }
  }
  return true;
}

// Report button number (0 left, 1 middle, 2 right) as a mask bit.
int ButtonBit(int b) {
  return b == 0 ? 1 : b == 1 ? 4 : 2;
}

}  // namespace

uint8_t KeyDecoder::NextKey() {
  uint8_t k = keys_.front();
  keys_.pop_front();
  return k;
}

MouseChange KeyDecoder::NextMouse() {
  MouseChange m = mouse_.front();
  mouse_.pop_front();
  return m;
}

int64_t KeyDecoder::Deadline() const {
  switch (state_) {
    case State::kGround:
      return -1;
    case State::kEsc:
      return since_ms_ + kEscDelayMs;
    default:
      return since_ms_ + kSequenceDelayMs;
  }
}

void KeyDecoder::Timeout(int64_t now_ms) {
  int64_t deadline = Deadline();
  if (deadline < 0 || now_ms < deadline) return;
  switch (state_) {
    case State::kEsc:
      Char(kEsc);
      state_ = State::kGround;
      break;
    case State::kCsi:
    case State::kSs3:
      Abandon();
      break;
    case State::kUtf8:
      Scan(kNoCharacter);  // a character cut short
      state_ = State::kGround;
      break;
    default:
      state_ = State::kGround;  // a mouse report cut short means nothing
      break;
  }
}

void KeyDecoder::Add(uint8_t byte, int64_t now_ms) {
  Timeout(now_ms);
  switch (state_) {
    case State::kGround:
      Ground(byte, now_ms);
      break;
    case State::kEsc:
      if (byte == '[') {
        Start(State::kCsi, now_ms);
        seq_ = "[";
      } else if (byte == 'O') {
        Start(State::kSs3, now_ms);
        seq_ = "O";
      } else {
        // Esc followed by anything else: the Esc was a key of its own.
        Char(kEsc);
        state_ = State::kGround;
        Ground(byte, now_ms);
      }
      break;
    case State::kCsi:
      Csi(byte, now_ms);
      break;
    case State::kSs3:
      Ss3(byte, now_ms);
      break;
    case State::kX10:
      seq_.push_back(static_cast<char>(byte));
      since_ms_ = now_ms;
      if (seq_.size() == 5) {
        FinishX10();
        state_ = State::kGround;
      }
      break;
    case State::kUtf8:
      Utf8(byte, now_ms);
      break;
  }
}

void KeyDecoder::Start(State s, int64_t now_ms) {
  state_ = s;
  since_ms_ = now_ms;
  seq_.clear();
}

std::string TypedCharacterKeys(char32_t cp) {
  const int b = UnicodeToCp437(cp);
  if (b > 0) return std::string(1, static_cast<char>(b));
  if (b == 0) return "";
  if (const char* to = Cp437Transliteration(cp)) return to;
  return std::string{'\0', static_cast<char>(kNoCharacter)};
}

void KeyDecoder::Ground(uint8_t byte, int64_t now_ms) {
  if (byte == kEsc) {
    Start(State::kEsc, now_ms);
  } else if (byte == 0) {
    // A lone NUL would read as the first byte of an extended key.
  } else if (byte == '\n') {
    Char('\r');
  } else if (byte == 0x7F) {
    Char(8);
  } else if (byte == 3) {
    Char(kEsc);  // Ctrl-C stops or cancels as Esc does, without its wait
  } else if (byte < 0x80) {
    Char(byte);
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    Start(State::kUtf8, now_ms);
    seq_.push_back(static_cast<char>(byte));
    utf8_need_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
  } else {
    Scan(kNoCharacter);  // a stray continuation byte or an impossible lead byte
  }
}

void KeyDecoder::Utf8(uint8_t byte, int64_t now_ms) {
  if ((byte & 0xC0) != 0x80) {
    Scan(kNoCharacter);
    state_ = State::kGround;
    Ground(byte, now_ms);
    return;
  }
  seq_.push_back(static_cast<char>(byte));
  since_ms_ = now_ms;
  if (--utf8_need_ > 0) return;
  state_ = State::kGround;
  size_t pos = 0;
  char32_t cp = 0;
  if (!DecodeUtf8(seq_, pos, cp) || pos != seq_.size()) {
    Scan(kNoCharacter);
    return;
  }
  for (char k : TypedCharacterKeys(cp)) keys_.push_back(static_cast<uint8_t>(k));
}

void KeyDecoder::Csi(uint8_t byte, int64_t now_ms) {
  since_ms_ = now_ms;
  if (seq_ == "[" && byte == 'M') {
    state_ = State::kX10;
    seq_.push_back('M');
    return;
  }
  if (seq_ == "[" && byte == '[') {
    seq_.push_back('[');  // the Linux console's F1..F5: ESC [ [ A..E
    return;
  }
  if (seq_ == "[[") {
    if (byte >= 'A' && byte <= 'E') {
      Scan(static_cast<uint8_t>(kF1 + byte - 'A'));
      state_ = State::kGround;
    } else {
      Abandon();
      if (byte < 0x40 || byte > 0x7E) Ground(byte, now_ms);
    }
    return;
  }
  if (byte >= 0x20 && byte <= 0x3F) {
    seq_.push_back(static_cast<char>(byte));
    if (seq_.size() > kMaxSequence) state_ = State::kGround;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::kGround;
    FinishCsi(byte);
  } else {
    Abandon();
    Ground(byte, now_ms);
  }
}

void KeyDecoder::Ss3(uint8_t byte, int64_t now_ms) {
  since_ms_ = now_ms;
  if ((byte >= '0' && byte <= '9') || byte == ';') {
    seq_.push_back(static_cast<char>(byte));  // modifiers, ignored
    if (seq_.size() > kMaxSequence) state_ = State::kGround;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::kGround;
    FinishSs3(byte);
  } else {
    Abandon();
    Ground(byte, now_ms);
  }
}

void KeyDecoder::Abandon() {
  // Esc and one more byte typed quickly stay what was typed; a longer unknown sequence
  // came from the terminal and is dropped.
  if (seq_.size() <= 1) {
    Char(kEsc);
    for (char c : seq_) Char(static_cast<uint8_t>(c));
  }
  state_ = State::kGround;
}

void KeyDecoder::FinishCsi(uint8_t final_byte) {
  std::string params = seq_.substr(1);
  if (!params.empty() && params[0] == '<') {
    if (final_byte == 'M' || final_byte == 'm') {
      seq_ = params.substr(1);
      FinishSgrMouse(final_byte == 'M');
    }
    return;
  }
  std::vector<int> nums;
  if (!ParseParams(params, nums)) return;  // private or unknown forms
  switch (final_byte) {
    case '~':
    case '^':  // rxvt's Ctrl and Shift forms of the same keys
    case '$':
    case '@':
      if (uint8_t scan = TildeKey(nums[0])) Scan(scan);
      return;
    case 'Z':
      Scan(kShiftTab);
      return;
    default:
      if (uint8_t scan = LetterKey(final_byte)) Scan(scan);
      return;
  }
}

void KeyDecoder::FinishSs3(uint8_t final_byte) {
  if (uint8_t scan = LetterKey(final_byte)) {
    Scan(scan);
    return;
  }
  // The numeric keypad in application mode.
  if (final_byte == 'M') {
    Char('\r');
  } else if (final_byte >= 'p' && final_byte <= 'y') {
    Char(static_cast<uint8_t>('0' + final_byte - 'p'));
  } else if (final_byte >= 'j' && final_byte <= 'o') {
    Char(static_cast<uint8_t>("*+,-./"[final_byte - 'j']));
  }
}

void KeyDecoder::FinishX10() {
  int b = static_cast<uint8_t>(seq_[2]) - 32;
  int col = static_cast<uint8_t>(seq_[3]) - 32;
  int row = static_cast<uint8_t>(seq_[4]) - 32;
  if (b >= 0 && (b & 96) == 64) return Wheel(b);
  if (b < 0 || (b & 96) != 0) return;  // motion reports change no button
  if ((b & 3) == 3) {
    buttons_ = 0;  // this form does not say which button went up
  } else {
    buttons_ |= ButtonBit(b & 3);
  }
  mouse_.push_back({buttons_, col < 1 ? 1 : col, row < 1 ? 1 : row});
}

void KeyDecoder::FinishSgrMouse(bool press) {
  std::vector<int> nums;
  if (!ParseParams(seq_, nums) || nums.size() != 3) return;
  int b = nums[0];
  if ((b & 96) == 64) {
    if (press) Wheel(b);
    return;
  }
  if ((b & 96) != 0) return;
  if ((b & 3) == 3) {
    if (press) return;
    buttons_ = 0;
  } else if (press) {
    buttons_ |= ButtonBit(b & 3);
  } else {
    buttons_ &= ~ButtonBit(b & 3);
  }
  mouse_.push_back({buttons_, nums[1] < 1 ? 1 : nums[1], nums[2] < 1 ? 1 : nums[2]});
}

void KeyDecoder::Wheel(int b) {
  // Buttons 4 and 5 are the wheel turned up and down; Shift (4) makes it go by pages.
  if ((b & 3) > 1) return;
  const bool down = (b & 1) != 0, page = (b & 4) != 0;
  Scan(page ? (down ? kPageWheelDown : kPageWheelUp) : (down ? kWheelDown : kWheelUp));
}

void KeyDecoder::Char(uint8_t c) {
  keys_.push_back(c);
}

void KeyDecoder::Scan(uint8_t scan) {
  keys_.push_back(0);
  keys_.push_back(scan);
}

}  // namespace quorin
