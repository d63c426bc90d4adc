// The menus of the reader, whole program: in each of them a key or a click reaches its
// command through the menu's pair, F1 opens the menu's own help and comes back to the
// menu, and "$" followed by a letter runs the diagnostic command and closes the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/session_fixture.h"

namespace quorin::test {
namespace {

// Typed keys differ from the command letters, so that only a translated key can work.
const std::vector<std::pair<std::string, std::string>> kMenuMessages = {
    {"M10", "Aide - rubrique "},
    {"M11", "-- suite --"},
    {"MAIT", "GIRO"},
    {"MAIF", "GIRO"},
    {"M55", "Index"},
    {"M56", "a Ajouter\r\nd Detruire"},
    {"M61", "Liste a detruire : "},
    {"MMIT", "AD"},
    {"MMIF", "AD"},
    {"M73", "Recherche"},
    {"M74", "u Liste, "},
    {"M74B", "de "},
    {"M75", "a "},
    {"M76", "unite "},
    {"M77", "liste "},
    {"M78", "oui"},
    {"M79", "non"},
    {"MMRT", "U"},
    {"MMRF", "F"},
    {"MVCT", "VC"},
    {"MVCF", "VC"},
    {"M90", "Options"},
    {"M89", "b Bips"},
    {"MMOT", "B"},
    {"MMOF", "S"},
};

// Session::Run types the script a minute after the program started.
constexpr int64_t kTypingStartsMs = 60000;

struct MenuSession : Session {
  MenuSession() : Session(kMenuMessages) {
    WriteFile(dir / "QUORIN.HLP",
              "#G\r\nAide generale\r\n#I\r\nAide des listes\r\n#R\r\nAide de la recherche\r\n"
              "#O\r\nAide des options\r\n");
    pf.on_delay = [this](int ms) {
      if (ms >= 2000 && pf.NowMs() >= kTypingStartsMs) {
        notices += Row(24) + " bips=" + std::to_string(pf.BeepCount()) + "\n";
      }
    };
  }
  // The status notices of the typed commands, each with the beeps sounded by then (the
  // start sounds none).
  std::string notices;
};

// A click at a column and row, released at once.
std::string Click(int column, int row) {
  return "<Click " + std::to_string(column) + "," + std::to_string(row) + "><Wait 100>";
}

// The centred windows of the menus: their first lines are rows 10 (list), 8 (search)
// and 12 (options); column 40 lies inside each.
const std::string kListLine2 = Click(40, 10);
const std::string kSearchLine1 = Click(40, 8);
const std::string kOptionsLine1 = Click(40, 12);

TEST(MenuDispatchSession, EachMenuTakesItsKeysClicksF1AndDollar) {
  struct Case {
    std::string keys;
    std::string shows;   // on the screen when the script ran dry, or among the notices
    std::string absent;  // on neither
  } cases[] = {
      // The main loop: F1, its bar word, and "$".
      {"<F1>", "Aide generale", ""},
      {Click(2, 1), "Aide generale", ""},
      {"<F1><Esc>", "GEN  1:  1", "Aide generale"},
      {"$d", "07/08/93 bips=1", ""},
      // The list menu: a typed key and a click through its pair, F1 and back, "$".
      {"id", "Liste a detruire :", ""},
      {"i" + kListLine2, "Liste a detruire :", ""},
      {"i<F1>", "Aide des listes", ""},
      {"i<F1><Esc>", "d Detruire", "Aide des listes"},
      {"i$d", "07/08/93 bips=1", "d Detruire"},
      {"i" + Click(1, 20), "GEN  1:  1", "d Detruire"},  // beside the window: nothing
      // The search menu: "u" stands for the collect switch, which keeps the menu open.
      {"ru", "liste oui", ""},
      {"r" + kSearchLine1, "liste oui", ""},
      {"r<F1>", "Aide de la recherche", ""},
      {"r<F1><Esc>", "liste non", "Aide de la recherche"},
      {"r$d", "07/08/93 bips=1", "liste non"},
      // The options menu: "b" stands for the sound switch.
      {"ob$d", "07/08/93 bips=0", ""},
      {"o" + kOptionsLine1 + "$d", "07/08/93 bips=0", ""},
      {"o<F1>", "Aide des options", ""},
      {"o<F1><Esc>", "b Bips", "Aide des options"},
      {"o$d", "07/08/93 bips=1", "b Bips"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    MenuSession s;
    s.Run(c.keys);
    const std::string seen = s.Screen() + "\n" + s.notices;
    EXPECT_NE(seen.find(c.shows), std::string::npos) << seen;
    if (!c.absent.empty()) {
      EXPECT_EQ(seen.find(c.absent), std::string::npos) << seen;
    }
  }
}

}  // namespace
}  // namespace quorin::test
