// Session fixture: the standard small data set and the whole-program run helper.
#include "session/session_fixture.h"

#include <stdexcept>

#include "core/startup.h"

namespace quorin::test {

std::vector<std::string> StandardBooks() {
  return {"GEN", "EXO", "1RO", "JUD"};
}

int StandardVerseLines(int verse_number) {
  return verse_number > 0 && verse_number % 4 == 0 ? 3 : 1;
}

std::string NumberWord(int n) {
  static const char* const kWords[] = {
      "zéro",         "un",          "deux",      "trois",       "quatre",     "cinq",
      "six",          "sept",        "huit",      "neuf",        "dix",        "onze",
      "douze",        "treize",      "quatorze",  "quinze",      "seize",      "dix-sept",
      "dix-huit",     "dix-neuf",    "vingt",     "vingt-et-un", "vingt-deux", "vingt-trois",
      "vingt-quatre", "vingt-cinq",  "vingt-six", "vingt-sept",  "vingt-huit", "vingt-neuf",
      "trente",       "trente-et-un"};
  return n >= 0 && n < 32 ? kWords[n] : "beaucoup";
}

std::vector<mk::Verse> StandardVerses() {
  const std::vector<std::string> books = StandardBooks();
  std::vector<mk::Verse> out;
  auto chapter = [&](int b, int c, int from, int to) {
    for (int v = from; v <= to; ++v) {
      // Digits would be stored one by one; the verse number is spelt out instead.
      std::string text = "Verset " + NumberWord(v) + " de " + books[b - 1] + ".";
      // About 170 more characters: with the 12-column reference, three screen lines.
      if (StandardVerseLines(v) == 3)
        for (int k = 0; k < 4; ++k) text += " Et la terre était informe et vide, dit-il;";
      out.push_back({b, c, v, text});
    }
  };
  chapter(1, 1, 1, kGen1Verses);
  for (int c = 2; c <= 50; ++c) chapter(1, c, 1, 5);
  chapter(2, 1, 0, 6);
  chapter(2, 2, 1, 5);
  chapter(2, 3, 1, 5);
  for (int c = 1; c <= 4; ++c) chapter(3, c, 1, 5);
  chapter(4, 1, 1, 3);
  return out;
}

bool WatchedPlatform::KeyPressed() {
  if (jump_armed_) {
    AdvanceMs(jump_ms);
    jump_armed_ = false;
  }
  NoteStatus();
  return ScriptedPlatform::KeyPressed();
}

void WatchedPlatform::Delay(int ms) {
  NoteStatus();
  ScriptedPlatform::Delay(ms);
}

void WatchedPlatform::Present() {
  NoteStatus();
}

void WatchedPlatform::NoteStatus() {
  std::string row = RowText(Page(), Page().Rows() - 1);
  if (status_rows.empty() || status_rows.back() != row) status_rows.push_back(row);
}

uint8_t WatchedPlatform::ReadKey() {
  Seen seen{RowText(Page(), Page().Rows() - 1), Page().RowText(Page().Rows()), ScreenText(Page())};
  uint8_t k = ScriptedPlatform::ReadKey();
  seen.key = k;
  before_key.push_back(seen);
  if (k == 0) before_extended.push_back(std::move(seen));
  if (jump_ms > 0 && previous_ == 0 && k >= 63 && k <= 68) jump_armed_ = true;
  previous_ = k;
  return k;
}

std::vector<std::pair<std::string, std::string>> MessagesWith(
    const std::vector<std::pair<std::string, std::string>>& replace) {
  auto messages = BasicMessages();
  for (const auto& [code, text] : replace) {
    bool swapped = false;
    for (auto& m : messages)
      if (m.first == code) m.second = text, swapped = true;
    if (!swapped) messages.emplace_back(code, text);
  }
  return messages;
}

Session::Session(const std::vector<std::pair<std::string, std::string>>& messages,
                 std::vector<mk::Verse> verses, mk::BuildOptions options,
                 std::unique_ptr<WatchedPlatform> platform)
    : platform_(platform ? std::move(platform) : std::make_unique<WatchedPlatform>()),
      pf(*platform_),
      r(pf) {
  if (verses.empty()) return;
  if (options.books.empty()) options.books = StandardBooks();
  std::string error;
  if (!mk::BuildDataSet(verses, options, dir.path(), &error))
    throw std::runtime_error("building the session data set: " + error);
  WriteMessageFile(dir / "QUORIN.MES", MessagesWith(messages));
}

int Session::Run(std::string_view keys, int start_after_ms) {
  // The loaders read (and drop) keys typed while they run, as the keyboard buffer would
  // lose them: the script starts once start-up is surely over.
  pf.Keys("<Wait " + std::to_string(start_after_ms) + ">");
  pf.Keys(keys);
  try {
    return RunQuorin(r);
  } catch (const ScriptEnded&) {
    return kScriptEnded;
  }
}

}  // namespace quorin::test
