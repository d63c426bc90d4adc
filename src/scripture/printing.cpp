// Printing: texts sent to the printer one byte at a time, the accented letters translated
// for the configured printer kind, with the readiness wait, F to force and Esc to stop.
#include "scripture/printing.h"

#include <array>
#include <cstdint>

#include "context/reader.h"
#include "platform/keys.h"
#include "screen/areas.h"
#include "scripture/scripture_state.h"

namespace quorin {
namespace {

constexpr uint8_t kForce = 'F';
// About 19.8 seconds of waiting before the user is told the printer is not ready.
constexpr uint32_t kReadyWaitTicks = 360;
// The readiness is asked again this often while a character waits.
constexpr int kReadyPollMs = 10;
// HP printers lose characters when the next line follows a line end too closely.
constexpr int kHpLineEndPauseMs = 30;

constexpr int kFirstTranslated = 128;
constexpr int kLastTranslated = 175;
using Table = std::array<uint8_t, kLastTranslated - kFirstTranslated + 1>;

// Codes 128 to 175 for an EPSON printer: its own codes for the accented letters, a plain
// letter or sign for the rest. The inverted question mark, which it lacks, prints as "?".
constexpr Table kEpson = {
    0x8F, 0x9C, 0x9E, 0x61, 0x9A, 0x80, 0x8E, 0x8F,  // Ç ü é â ä à å ç
    0x81, 0x81, 0x81, 0x84, 0x84, 0x84, 0x97, 0x8D,  // ê ë è ï î ì Ä Å
    0x9D, 0x93, 0x92, 0x83, 0x9B, 0x83, 0x82, 0x82,  // É æ Æ ô ö ò û ù
    0x79, 0x98, 0x99, 0x63, 0x86, 0x9F, 0x8C, 0x66,  // ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    0x80, 0x84, 0x83, 0x82, 0x8A, 0x89, 0x61, 0x6F,  // á í ó ú ñ Ñ ª º
    0x3F, 0x2D, 0x2D, 0x31, 0x31, 0x49, 0x22, 0x22,  // ¿ ⌐ ¬ ½ ¼ ¡ « »
};

// The same codes in HP Roman-8; ₧, which Roman-8 lacks, prints as "p".
constexpr Table kHp = {
    0xB4, 0xCF, 0xC5, 0xC0, 0xCC, 0xC8, 0xD4, 0xB5,  // Ç ü é â ä à å ç
    0xC1, 0xCD, 0xC9, 0xDD, 0xD1, 0xD9, 0xD8, 0xD0,  // ê ë è ï î ì Ä Å
    0xDC, 0xD7, 0xD3, 0xC2, 0xCE, 0xCA, 0xC3, 0xCB,  // É æ Æ ô ö ò û ù
    0xEF, 0xDA, 0xDB, 0xBF, 0xBB, 0xBC, 0x70, 0xBE,  // ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    0xC4, 0xD5, 0xC6, 0xC7, 0xB7, 0xB6, 0xF9, 0xFA,  // á í ó ú ñ Ñ ª º
    0xB9, 0xF6, 0xF6, 0xF8, 0xF7, 0xB8, 0xFB, 0xFD,  // ¿ ⌐ ¬ ½ ¼ ¡ « »
};

bool IsHp(char kind) {
  return kind == 'H' || kind == 'L';
}

std::string Translated(const std::string& text, char kind) {
  const Table* table = kind == 'E' ? &kEpson : IsHp(kind) ? &kHp : nullptr;
  if (table == nullptr) return text;
  std::string out = text;
  for (char& c : out) {
    const int code = static_cast<uint8_t>(c);
    if (code >= kFirstTranslated && code <= kLastTranslated)
      c = static_cast<char>((*table)[static_cast<size_t>(code - kFirstTranslated)]);
  }
  return out;
}

// A key typed while printing becomes the print stop key, upper-cased.
void TakeKey(Reader& r) {
  r.scripture().print_stop_key = UpCase(r.pf.ReadKey());
}

bool Stopped(const Reader& r) {
  return r.scripture().print_stop_key == kEsc;
}
bool Forced(const Reader& r) {
  return r.scripture().print_stop_key == kForce;
}

}  // namespace

bool PrinterReady(Reader& r) {
  return r.pf.PrinterReady();
}

void PrintText(Reader& r, const std::string& text) {
  const char kind = r.scripture().printer_kind;
  const std::string t = Translated(text, kind);
  if (IsHp(kind) && t == "\r\n") r.pf.Delay(kHpLineEndPauseMs);
  ShowStatus(r.scr, r.Msg("M5"), false);
  r.pf.Present();

  size_t p = 0;
  while (!Stopped(r) && p < t.size()) {
    const uint32_t t0 = r.pf.Ticks();
    // The timed wait polls on the clock, so it ends after its 360 ticks even when no
    // input ever comes.
    while (!PrinterReady(r) && !Stopped(r) && !Forced(r) &&
           !(t0 + kReadyWaitTicks < r.pf.Ticks())) {
      if (r.pf.KeyPressed())
        TakeKey(r);
      else
        r.pf.Delay(kReadyPollMs);
    }
    if (t0 + kReadyWaitTicks < r.pf.Ticks() && !Stopped(r)) {
      ShowStatus(r.scr, r.Msg("M6") + r.Msg("M7"), true);
      r.pf.Present();
      while (!PrinterReady(r) && !Stopped(r) && !Forced(r)) {
        if (r.pf.KeyPressed())
          TakeKey(r);
        else
          r.pf.WaitInput();
      }
      ShowStatus(r.scr, r.Msg("M5"), false);
      r.pf.Present();
      // This character waits for the next pass and a fresh 360-tick wait.
    } else if (!Stopped(r)) {
      if (r.pf.PrinterWrite(static_cast<uint8_t>(t[p])))
        ++p;
      else
        r.scripture().print_stop_key = kEsc;
    }
    if (r.pf.KeyPressed()) TakeKey(r);
  }
  ClearStatus(r.scr, 0);
}

}  // namespace quorin
