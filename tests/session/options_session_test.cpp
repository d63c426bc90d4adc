// Options menu and diagnostic commands, whole program: the sound switch, the help and its
// return, clicks in the window, and the letters typed right after "$".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/frame.h"
#include "session/session_fixture.h"

namespace quorin::test {
namespace {

const std::vector<std::pair<std::string, std::string>> kOptionsMessages = {
    {"M90", "Options"},
    {"M89", "S  Son des avertissements : marche / arrêt\r\nF1 Aide   $ puis une lettre"},
    {"MMOT", "S"},
    {"MMOF", "S"},
    {"M10", "Aide - rubrique "},
    {"M11", "-- suite --"},
    {"MAIT", "GIRPNO"},
    {"MAIF", "GIRPNO"},
    {"MDGH", "$C config, $D date"},
    {"MDGP", "Pile : "},
    {"MDGM", ", libre : "},
};

// Session::Run types the script a minute after the program started.
constexpr int64_t kTypingStartsMs = 60000;

// A session with the options messages and a help file of two sections.
struct OptionsSession : Session {
  explicit OptionsSession(const std::vector<std::pair<std::string, std::string>>& extra = {})
      : Session(With(extra)) {
    WriteFile(dir / "QUORIN.HLP",
              "#G\r\nAide generale\r\n#O\r\nAide des options\r\nLigne deux\r\n");
    // Only the notices of the typed commands: start-up has its own waits.
    pf.on_delay = [this](int ms) {
      if (ms >= 2000 && pf.NowMs() >= kTypingStartsMs)
        notices.push_back({ms, Row(24), pf.BeepCount()});
    };
  }
  // The options messages, then the test's own in their place or after them.
  static std::vector<std::pair<std::string, std::string>> With(
      const std::vector<std::pair<std::string, std::string>>& extra) {
    auto out = kOptionsMessages;
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
  }

  struct Notice {
    int ms;
    std::string text;
    int beeps;  // beeps sounded by the time the notice began its wait
    bool operator==(const Notice&) const = default;
  };
  std::vector<Notice> notices;
};

std::string StartScreen() {
  OptionsSession s;
  s.Run("");
  return s.Screen();
}

TEST(OptionsSession, MenuWindowIsCentredWithItsTitleAndText) {
  OptionsSession s;
  s.Run("o");  // the script ends while the menu waits
  // Interior columns 9 to 73, rows 12 and 13: the frame at column 8, the title above.
  EXPECT_EQ(s.Row(11).find("╔"), 7u);
  EXPECT_NE(s.Row(11).find("═ Options ═"), std::string::npos);
  EXPECT_EQ(s.Row(12).find("║S  Son des avertissements : marche / arrêt"), 7u);
  EXPECT_EQ(s.Row(13).find("║F1 Aide   $ puis une lettre"), 7u);
  EXPECT_EQ(s.Row(14).find("╚"), 7u);
}

TEST(OptionsSession, SoundSwitchSilencesTheStatusBeepsUntilSwitchedBack) {
  struct Case {
    const char* keys;
    int beeps;
  } cases[] = {
      {"$d", 1},                          // the date notice beeps
      {"os$d", 0},                        // switched off
      {"osos$d", 1},                      // and on again
      {"o<Click 20,12><Wait 100>$d", 0},  // the window's first line is its first letter
      {"o<Click 20,13><Wait 100>$d", 1},  // its second line stands for no letter
      {"o<Click 5,12><Wait 100>$d", 1},   // outside the window's columns
      {"ox$d", 1},                        // other keys leave the switch alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    OptionsSession s;
    s.Run(c.keys);
    ASSERT_EQ(s.notices.size(), 1u);
    EXPECT_EQ(s.notices[0].text, "07/08/93");
    EXPECT_EQ(s.notices[0].ms, 2000);
    EXPECT_EQ(s.pf.BeepCount(), c.beeps);
    EXPECT_EQ(s.Row(24), "");
  }
}

TEST(OptionsSession, MenuLettersGoThroughItsOwnKeyPair) {
  // Typed X stands for S; typed S stands for a letter the menu does not know.
  const std::vector<std::pair<std::string, std::string>> pair = {{"MMOT", "XS"}, {"MMOF", "SZ"}};
  OptionsSession typed_x(pair);
  typed_x.Run("ox");
  EXPECT_FALSE(typed_x.r.scr.sound_enabled);
  OptionsSession typed_s(pair);
  typed_s.Run("os");
  EXPECT_TRUE(typed_s.r.scr.sound_enabled);
}

TEST(OptionsSession, DollarWithNoLetterInTimeDoesNothingAndTheMenuIsGone) {
  const std::string start = StartScreen();
  for (const char* keys : {"o$", "o$<Wait 200>c", "$<Wait 200>c", "$z", "o$z"}) {
    SCOPED_TRACE(keys);
    OptionsSession s;
    s.Run(keys);
    EXPECT_EQ(s.Screen(), start);
    EXPECT_TRUE(s.notices.empty());
    EXPECT_EQ(s.pf.BeepCount(), 0);
  }
  // A letter typed within the pause still counts.
  OptionsSession late;
  late.Run("$<Wait 100>c");
  ASSERT_EQ(late.notices.size(), 1u);
  EXPECT_EQ(late.notices[0].ms, 5000);
}

TEST(OptionsSession, AuthorModeSwitchBeepsOnlyWhenItComesOn) {
  struct Case {
    const char* keys;
    bool author;
    int beeps;
  } cases[] = {
      {"$x", true, 1},  {"$X", true, 1},   {"$x$x", false, 1},
      {"o$x", true, 1}, {"os$x", true, 1},  // whatever the status beeps say
      {"r$x", true, 1},                     // the search menu reaches the same commands
      {"i$x", true, 1},                     // and so does the list menu
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    OptionsSession s;
    s.Run(c.keys);
    EXPECT_EQ(s.r.core.author_mode, c.author);
    EXPECT_EQ(s.pf.BeepCount(), c.beeps);
  }
}

TEST(OptionsSession, ConfigurationLineNamesThePrinterAndTheDataFiles) {
  for (const char* keys : {"$C", "$c", "o$c"}) {
    SCOPED_TRACE(keys);
    OptionsSession s;
    s.Run(keys);
    const std::vector<OptionsSession::Notice> expected = {
        {5000, "Imp=P Dic=QUORIN.DIC Ver=QUORIN.VER Cod=QUORIN.COD", 0}};
    EXPECT_EQ(s.notices, expected);
    EXPECT_EQ(s.Row(24), "");
  }
  OptionsSession epson;
  WriteFile(epson.dir / "QUORIN.CFG", "IMP EPSON\r\nHLP AIDE.HLP\r\n");
  epson.Run("$c");
  ASSERT_EQ(epson.notices.size(), 1u);
  EXPECT_EQ(epson.notices[0].text, "Imp=E Dic=QUORIN.DIC Ver=QUORIN.VER Cod=QUORIN.COD");
}

TEST(OptionsSession, ReminderDateAndMemoryNotices) {
  OptionsSession reminder;
  reminder.Run("$h");
  const std::vector<OptionsSession::Notice> words = {{8000, "$C config, $D date", 0}};
  EXPECT_EQ(reminder.notices, words);

  OptionsSession memory;
  memory.Run("$p");
  ASSERT_EQ(memory.notices.size(), 1u);
  EXPECT_EQ(memory.notices[0].ms, 5000);
  EXPECT_EQ(memory.notices[0].beeps, 0);
  const std::string& text = memory.notices[0].text;
  // "Pile : " 4 hex digits ", libre : " 8 hex digits.
  ASSERT_EQ(text.size(), 7u + 4u + 10u + 8u) << text;
  EXPECT_EQ(text.substr(0, 7), "Pile : ") << text;
  EXPECT_EQ(text.substr(11, 10), ", libre : ") << text;
  const std::string digits = text.substr(7, 4) + text.substr(21, 8);
  EXPECT_EQ(digits.find_first_not_of("0123456789ABCDEF"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 8),
            HexText(static_cast<uint32_t>(memory.r.pool.FreeBytes()), 4));
}

TEST(OptionsSession, F1ShowsTheOptionsHelpThenTheMenuAgain) {
  // F1 typed, and a click on the first menu bar word, which stands for it.
  for (const char* f1 : {"<F1>", "<Click 2,1>"}) {
    SCOPED_TRACE(f1);
    OptionsSession help;
    help.Run(std::string("o") + f1);  // the script ends while the help waits
    const std::string screen = help.Screen();
    EXPECT_NE(screen.find(" Aide - rubrique O "), std::string::npos);
    EXPECT_NE(screen.find("Aide des options"), std::string::npos);
    EXPECT_NE(screen.find("Ligne deux"), std::string::npos);
    EXPECT_EQ(screen.find("Aide generale"), std::string::npos);
    EXPECT_EQ(screen.find("═ Options ═"), std::string::npos);

    OptionsSession back;
    back.Run(std::string("o") + f1 + "<Wait 100>x");  // a key closes the help
    EXPECT_EQ(back.Row(12).find("║S  Son des avertissements"), 7u);
    EXPECT_EQ(back.Screen().find("Aide des options"), std::string::npos);

    OptionsSession then_s;  // and the menu that came back still acts
    then_s.Run(std::string("o") + f1 + "<Wait 100>x<Wait 100>s");
    EXPECT_FALSE(then_s.r.scr.sound_enabled);
    EXPECT_EQ(then_s.Screen(), StartScreen());
  }
}

}  // namespace
}  // namespace quorin::test
