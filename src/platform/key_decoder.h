// Key decoder: turns the bytes a terminal sends into PC keys (a character, or 0 then a
// scan code; Ctrl-C gives Esc, the wheel the scan codes of keys.h) and mouse button
// changes. Pure: the caller passes the time in.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace quorin {

// The buttons held after a mouse report, at a 1-based screen cell.
struct MouseChange {
  int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int col = 1;
  int row = 1;
  bool operator==(const MouseChange&) const = default;
};

// The keys a typed character gives: its cp437 byte, else its transliteration as the text's
// conversion has it (’ gives ', œ gives o then e), else 0 and kNoCharacter. Nothing for a
// character that stands for nothing (a zero-width space) or for NUL.
std::string TypedCharacterKeys(char32_t cp);

class KeyDecoder {
 public:
  // A lone Esc is given once this long has passed with no byte after it.
  static constexpr int64_t kEscDelayMs = 30;
  // The rest of a sequence a terminal sends in one go; waiting longer costs nothing, since
  // a typed Esc has by then been delivered.
  static constexpr int64_t kSequenceDelayMs = 250;

  // Takes one byte read from the terminal at now_ms.
  void Add(uint8_t byte, int64_t now_ms);
  // Settles an unfinished sequence whose delay has run out by now_ms.
  void Timeout(int64_t now_ms);
  // When Timeout would settle the unfinished sequence, or -1 when none is waiting.
  int64_t Deadline() const;

  bool HasKey() const { return !keys_.empty(); }
  uint8_t PeekKey() const { return keys_.front(); }
  uint8_t NextKey();
  bool HasMouse() const { return !mouse_.empty(); }
  MouseChange NextMouse();

 private:
  enum class State { kGround, kEsc, kCsi, kSs3, kX10, kUtf8 };

  void Ground(uint8_t byte, int64_t now_ms);
  void Csi(uint8_t byte, int64_t now_ms);
  void Ss3(uint8_t byte, int64_t now_ms);
  void Utf8(uint8_t byte, int64_t now_ms);
  void FinishCsi(uint8_t final_byte);
  void FinishSs3(uint8_t final_byte);
  void FinishX10();
  void FinishSgrMouse(bool press);
  // Gives up an escape sequence that a byte cannot continue: what came so far was typed.
  void Abandon();
  void Start(State s, int64_t now_ms);

  void Char(uint8_t c);
  void Scan(uint8_t scan);
  void Wheel(int report_button);

  State state_ = State::kGround;
  std::string seq_;  // bytes after ESC (escape sequences) or of the UTF-8 character so far
  int utf8_need_ = 0;
  int64_t since_ms_ = 0;
  int buttons_ = 0;
  std::deque<uint8_t> keys_;
  std::deque<MouseChange> mouse_;
};

}  // namespace quorin
