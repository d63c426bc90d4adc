// The search menu and its editors: what the menu shows, which commands keep it open, and
// how the unit editor reads its answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/search_session.h"

namespace quorin::test {
namespace {

std::vector<mk::Verse> Verses() {
  return {
      {1, 1, 1, "Au commencement, Dieu créa les cieux et la terre."},
      {1, 1, 2, "La terre était informe et vide."},
      {1, 1, 3, "Dieu dit: Que la lumière soit!"},
      {1, 2, 1, "Ainsi furent achevés les cieux et la terre."},
      {2, 1, 1, "Voici les noms des fils d'Israël."},
      {2, 1, 2, "Ruben, Siméon, Lévi et Juda."},
  };
}

// The first line of the menu window, when the screen shows the menu.
std::string MenuLine(const std::string& screen) {
  std::string row = RowOf(screen, 8);
  const std::string frame = "    ║";
  if (row.rfind(frame + "E I S P F", 0) != 0) return "";
  row = row.substr(frame.size());
  row = row.substr(0, row.rfind("║"));
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

// The menus on the screen as each key was typed; an extended key's scan code comes with
// its first byte, so the screen before it counts once.
std::vector<std::string> MenusShown(const SearchRun& s) {
  std::vector<std::string> out;
  bool scan_code = false;
  for (const Seen& seen : s.pf.before_key) {
    const std::string line = MenuLine(seen.screen);
    if (!line.empty() && !scan_code) out.push_back(line);
    scan_code = !scan_code && seen.key == 0;
  }
  return out;
}

TEST(SearchMenu, ShowsTheSettingsAgainAfterEachSettingCommand) {
  SearchRun s(Verses());
  s.Run(
      "RF"
      "P3<Enter>"
      "PC<Enter>"
      "P12" /* a full field ends by itself */
      "P0<Enter>"
      "Igen 2 1<Enter>"
      "Sexo 1 1<Enter>"
      "<F7>gen 1 3<Enter>"
      "<F8>xyz<Enter>"
      "<Esc>");
  const std::string head = "E I S P F, R A L C : ";
  EXPECT_EQ(MenusShown(s), (std::vector<std::string>{
                               head + "de GEN  1:  1, à EXO  1:  2, unité 1V, liste non",
                               head + "de GEN  1:  1, à EXO  1:  2, unité 1V, liste oui",
                               head + "de GEN  1:  1, à EXO  1:  2, unité 3V, liste oui",
                               head + "de GEN  1:  1, à EXO  1:  2, unité 1C, liste oui",
                               head + "de GEN  1:  1, à EXO  1:  2, unité 7V, liste oui",
                               head + "de GEN  1:  1, à EXO  1:  2, unité 1V, liste oui",
                               head + "de GEN  2:  1, à EXO  1:  2, unité 1V, liste oui",
                               head + "de GEN  2:  1, à EXO  1:  1, unité 1V, liste oui",
                               head + "de GEN  1:  3, à EXO  1:  1, unité 1V, liste oui",
                               // An unknown reference leaves the range as it was.
                               head + "de GEN  1:  3, à EXO  1:  1, unité 1V, liste oui",
                           }));
  EXPECT_EQ(s.r.search().unit_field, "0");
  // Esc closed the menu and gave the screen back.
  EXPECT_EQ(s.Row(8), "");
  EXPECT_EQ(s.Row(2), "GEN  1:  1  Au commencement, Dieu créa les cieux et la terre.");
}

TEST(SearchMenu, SearchesAndOtherKeysCloseTheMenu) {
  struct Case {
    const char* keys;
    bool open;
  };
  const Case cases[] = {
      {"x", false},     {"<Esc>", false}, {"$", false},        {"R", false},        {"<F5>", false},
      {"<F10>", false}, {"<F2>", false},  {"E<Esc>", true},    {"P<Esc>", true},    {"F", true},
      {"I<Esc>", true}, {"S<Esc>", true}, {"<F7><Esc>", true}, {"<F8><Esc>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    SearchRun s(Verses());
    s.Run(std::string("R") + c.keys);
    EXPECT_EQ(MenuLine(s.Screen()).empty(), !c.open);
  }
}

TEST(SearchMenu, TheUnitLetterIsTypedAsTheUserSpellsIt) {
  // "M" stands for the chapter unit, in both directions.
  SearchRun s(Verses());
  test::WriteMessageFile(s.dir / "QUORIN.MES", [] {
    auto m = SearchMessages();
    for (auto& [code, text] : m)
      if (code == "MVCT") text = "VM";
    return m;
  }());
  s.Run("RPM<Enter>");
  EXPECT_EQ(MenuLine(s.Screen()),
            "E I S P F, R A L C : de GEN  1:  1, à EXO  1:  2, unité 1M, liste non");
  EXPECT_EQ(s.r.search().unit, 'C');
}

}  // namespace
}  // namespace quorin::test
