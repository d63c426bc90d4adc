// File selector: name completion, and the directory window walked with scripted keys and
// clicks over directories made in the test.
#include "screen/file_selector.h"

#include <sys/stat.h>

#include <filesystem>

#include "screen_fixture.h"

namespace quorin::test {
namespace {

namespace fs = std::filesystem;

TEST(NormaliseFileName, CompletesTheTypedName) {
  struct Case {
    const char* in;
    const char* ext;
    const char* out;
  } cases[] = {
      {"MY NOTES,;.NOT", "NOT", "MYNOTES.NOT"},
      {"", "NOT", "*.NOT"},
      {"", "", "*.*"},
      {" , ", "IND", "*.IND"},
      {"C:", "NOT", "C:*.NOT"},
      {"C:\\", "NOT", "C:\\*.NOT"},
      {"DIR/", "IND", "DIR/*.IND"},
      {"..\\MINE", "NOT", "..\\MINE.NOT"},
      {"C:\\DIR.X\\MINE", "NOT", "C:\\DIR.X\\MINE"},
      {"MINE", "", "MINE.*"},
      {"MINE", "IND", "MINE.IND"},
      {"MINE.TXT", "IND", "MINE.TXT"},
      {"..\\..\\LIST.IND", "IND", "..\\..\\LIST.IND"},
  };
  for (const Case& c : cases) {
    std::string name = c.in;
    NormaliseFileName(name, c.ext);
    EXPECT_EQ(name, c.out) << '"' << c.in << '"';
  }
}

TEST(HasWildcard, AsksForAChoiceWhenTheNameIsOpen) {
  for (const char* yes : {"", "C:", "A:\\", "*.NOT", "MIN?.NOT", "DIR/"})
    EXPECT_TRUE(HasWildcard(yes)) << yes;
  for (const char* no : {"MINE.NOT", "C:\\DIR\\MINE.NOT", "MINE"})
    EXPECT_FALSE(HasWildcard(no)) << no;
}

// The window's interior over the main area: columns 9..73, rows 3..22.
constexpr int kLeft = 9, kRight = 73, kTop = 3;

class SelectFileTest : public ScreenTest {
 protected:
  SelectFileTest() { here = fs::canonical(dir.path()).string(); }

  void Touch(const std::string& path) { WriteFile(dir / path, "x"); }
  void MakeDir(const std::string& path) { fs::create_directories(dir / path); }

  uint8_t Select(const std::string& keys) {
    pf.Keys(keys);
    return SelectFile(s, name);
  }
  // Runs the selector until the script runs out and gives the page it left.
  const TextPage& SelectUntilScriptEnds(const std::string& keys) {
    EXPECT_THROW(Select(keys), ScriptEnded);
    return s.page();
  }
  // Interior row r (from 1) of a page.
  static std::string WindowRow(const TextPage& p, int r) {
    return Cells(p, kTop + r - 1, kLeft, kRight);
  }
  // The entry shown highlighted, 0 when none.
  static int Highlighted(const TextPage& p) {
    for (int i = 1; i <= 100; ++i) {
      int col = kLeft + (i - 1) % 5 * 13, row = kTop + (i - 1) / 5;
      if (p.At(col, row).attr != kAttrWindow) return i;
    }
    return 0;
  }
  static std::string Columns(const std::vector<std::string>& entries) {
    std::string out;
    for (const std::string& e : entries) {
      if (!out.empty()) out.append(13 - (out.size() - out.rfind('|') - 1), ' ');
      out += e;
    }
    return out;
  }

  TempDir dir;
  std::string here;
  std::string name;
};

TEST_F(SelectFileTest, ListsDirectoriesThenMatchingFilesByNameWithoutHiddenOnes) {
  for (const char* d : {"sub", "Alpha", ".git"}) MakeDir(d);
  for (const char* f : {"b.ind", "A.IND", "c.txt", ".hidden.ind", "noext", "list.index"}) Touch(f);
  name = "*.ind";
  const TextPage& p = SelectUntilScriptEnds("");
  EXPECT_EQ(WindowRow(p, 1), ".. remonter  Alpha\\       sub\\         A.IND        b.ind");
  EXPECT_EQ(WindowRow(p, 2), "");
  EXPECT_EQ(Highlighted(p), 1);
  EXPECT_EQ(p.At(kLeft, kTop).attr, 0x64);  // red on brown: the window's colours exchanged
  EXPECT_EQ(p.At(kLeft + 12, kTop).attr, kAttrWindow);
  EXPECT_NE(Cells(p, 2, 1, 80).find(" Choix du fichier "), std::string::npos);
}

// Asked from the status line, with the whole screen as the current window: the frame stays
// above the status line, whose prompt stays readable, on the shortest terminal too.
TEST_F(SelectFileTest, TheFrameLeavesTheStatusLinesPromptVisible) {
  for (int rows : {25, 24}) {
    SCOPED_TRACE(rows);
    pf.SetSize(80, rows);
    s.page().SetWindow(1, 1, 80, rows);
    s.page().ClrScr();
    s.page().GotoXY(1, rows - 1);
    s.page().Write("Liste (.IND) : *.ind");
    name = "*.ind";
    const TextPage& p = SelectUntilScriptEnds("");
    EXPECT_EQ(Cells(p, rows - 1, 1, 80), "Liste (.IND) : *.ind");
    EXPECT_EQ(WindowRow(p, 1).substr(0, 2), "..");
    EXPECT_EQ(Cells(p, rows - 2, kLeft - 1, kLeft - 1), "╚") << "the frame's corner";
  }
}

TEST_F(SelectFileTest, StarDotStarListsNamesWithoutExtensionToo) {
  for (const char* f : {"noext", "z.txt"}) Touch(f);
  name = "*.*";
  EXPECT_EQ(WindowRow(SelectUntilScriptEnds(""), 1), ".. remonter  noext        z.txt");
}

TEST_F(SelectFileTest, EscLeavesTheMaskAndPutsEverythingBack) {
  MakeDir("sub");
  Touch("sub/a.not");
  const std::string before = ScreenText(s.page());
  name = "sub\\*.not";
  EXPECT_EQ(Select("<Down><Esc>"), 27);
  EXPECT_EQ(name, "*.NOT");
  EXPECT_EQ(fs::current_path().string(), here);
  EXPECT_EQ(ScreenText(s.page()), before);
}

TEST_F(SelectFileTest, WalksIntoASubdirectoryAndBackOutThroughTheParentEntry) {
  MakeDir("sub");
  Touch("sub/inner.ind");
  Touch("top.ind");
  name = "*.IND";
  EXPECT_EQ(Select("<Right><Enter><Enter><Right><Right><Enter>"), 13);
  EXPECT_EQ(name, here + "/top.ind");
  EXPECT_EQ(fs::current_path().string(), here);
  // What the user saw at each wait: the top, the subdirectory, the top again.
  std::vector<std::string> listings;
  for (const TextPage& f : pf.frames) {
    std::string row = WindowRow(f, 1);
    if (listings.empty() || listings.back() != row) listings.push_back(row);
  }
  EXPECT_EQ(listings, (std::vector<std::string>{".. remonter  sub\\         top.ind",
                                                ".. remonter  inner.ind",
                                                ".. remonter  sub\\         top.ind"}));
}

TEST_F(SelectFileTest, ChoosesAFileInAnotherDirectoryWhateverTheCaseAndSeparator) {
  MakeDir("Notes/old");
  Touch("Notes/old/mine.not");
  for (const char* typed : {"NOTES\\OLD\\*.NOT", "notes/old/*.not", "Notes\\old/"}) {
    name = typed;
    EXPECT_EQ(Select("<Right><Enter>"), 13) << typed;
    EXPECT_EQ(name, here + "/Notes/old/mine.not") << typed;
    EXPECT_EQ(fs::current_path().string(), here);
  }
}

TEST_F(SelectFileTest, ADirectoryNamedWholeIsListed) {
  MakeDir("sub");
  Touch("sub/x.dat");
  name = "SUB";
  EXPECT_EQ(Select("<Right><Enter>"), 13);
  EXPECT_EQ(name, here + "/sub/x.dat");
}

TEST_F(SelectFileTest, AMissingDirectoryListsTheCurrentOne) {
  Touch("top.ind");
  name = "NOPE\\*.IND";
  EXPECT_EQ(WindowRow(SelectUntilScriptEnds(""), 1), ".. remonter  top.ind");
}

TEST_F(SelectFileTest, TheRootHasNoParentEntry) {
  for (const char* typed : {"\\*.*", "C:\\", "/"}) {
    name = typed;
    EXPECT_EQ(Select("<Esc>"), 27) << typed;
    ASSERT_FALSE(pf.frames.empty());
    EXPECT_FALSE(WindowRow(pf.frames.back(), 1).starts_with("..")) << typed;
    EXPECT_EQ(fs::current_path().string(), here);
  }
  // A drive alone stands for the current directory.
  name = "C:";
  EXPECT_EQ(Select("<Esc>"), 27);
  EXPECT_TRUE(WindowRow(pf.frames.back(), 1).starts_with(".. remonter"));
}

TEST_F(SelectFileTest, LongNamesAreShownCutAndChosenWhole) {
  Touch("a-very-long-file-name.ind");
  Touch("exactly12.in");
  ::chmod((dir / "a-very-long-file-name.ind").c_str(), 0444);  // read-only is chosen alike
  name = "*.*";
  EXPECT_EQ(Select("<Right><Enter>"), 13);
  EXPECT_EQ(WindowRow(pf.frames.front(), 1), ".. remonter  a-very-long» exactly12.in");
  EXPECT_EQ(name, here + "/a-very-long-file-name.ind");
}

TEST_F(SelectFileTest, AClickOnAnEntryChoosesIt) {
  for (const char* f : {"a.txt", "b.txt", "c.txt"}) Touch(f);
  name = "*.TXT";
  // Entry 3 (b.txt) starts at column 35; its gap column 47 still belongs to it. A click
  // right of the last entry, below it, or outside the window does nothing.
  EXPECT_EQ(Select("<Click 70,3><Wait 10><Click 5,3><Wait 10><Click 40,4><Wait 10><Click 47,3>"),
            13);
  EXPECT_EQ(name, here + "/b.txt");
  EXPECT_EQ(pf.MouseStatus().buttons, 0);
}

class FullDirectoryTest : public SelectFileTest {
 protected:
  FullDirectoryTest() {
    MakeDir("many");
    char buf[16];
    for (int i = 0; i < 120; ++i) {
      std::snprintf(buf, sizeof buf, "f%03d.txt", i);
      Touch(std::string("many/") + buf);
    }
    name = "MANY\\*.TXT";
  }
  static std::string Repeat(const std::string& key, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += key;
    return out;
  }
};

TEST_F(FullDirectoryTest, ListsNinetyNineEntriesAndAMark) {
  const TextPage& p = SelectUntilScriptEnds("");
  // The parent, then f000 .. f097; entry 100 marks the rest.
  EXPECT_EQ(WindowRow(p, 1), ".. remonter  f000.txt     f001.txt     f002.txt     f003.txt");
  EXPECT_EQ(WindowRow(p, 20), "f094.txt     f095.txt     f096.txt     f097.txt     ...");
}

// On a 24-row terminal the window has a row less, and the mark comes a row sooner.
TEST_F(FullDirectoryTest, AShortTerminalListsARowLess) {
  pf.SetSize(80, 24);
  s.page().SetWindow(1, 1, 80, 24);
  const TextPage& p = SelectUntilScriptEnds("");
  EXPECT_EQ(WindowRow(p, 19), "f089.txt     f090.txt     f091.txt     f092.txt     ...");
  EXPECT_EQ(Cells(p, 23, 1, 80), "") << "the status line stays clear";
}

TEST_F(FullDirectoryTest, ArrowsAndTheWheelStopAtTheEdgesOfTheListing) {
  struct Case {
    std::string keys;
    int entry;
  } cases[] = {
      {"<Left>", 1},
      {"<Up>", 1},
      {"<Down><Up>", 1},
      {Repeat("<Right>", 4) + "<Up>", 5},
      {Repeat("<Right>", 5) + "<Up>", 1},
      {Repeat("<Down>", 19) + "<Right><Down>", 97},
      {Repeat("<Down>", 25), 96},
      {Repeat("<Down>", 19) + Repeat("<Right>", 6), 100},
      {Repeat("<Down>", 19) + Repeat("<Right>", 4) + "<Left>", 99},
      {"<Down><Home><F5>a", 6},  // other keys move nothing
      // The wheel moves a line of the listing as Down and Up do, a page as well.
      {"<WheelDown><WheelDown>", 11},
      {"<WheelDown><WheelDown><WheelUp>", 6},
      {"<ShiftWheelDown><Right>", 7},
      {Repeat("<WheelDown>", 25), 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(Highlighted(SelectUntilScriptEnds("<Wait 0>" + c.keys)), c.entry);
    CloseWindow(s);  // as the selector would have, to open the next one over the main area
    EXPECT_EQ(fs::current_path().string(), here);  // put back even when the run broke off
  }
}

TEST_F(FullDirectoryTest, EnterOnTheMarkListsAgain) {
  const TextPage& p =
      SelectUntilScriptEnds(Repeat("<Down>", 19) + Repeat("<Right>", 4) + "<Enter>");
  EXPECT_EQ(Highlighted(p), 1);
  EXPECT_EQ(WindowRow(p, 20), "f094.txt     f095.txt     f096.txt     f097.txt     ...");
}

}  // namespace
}  // namespace quorin::test
