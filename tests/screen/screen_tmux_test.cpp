// Screen input on a real terminal: the demo program under tmux, clicked on the menu bar,
// the text area, an edit field, a file listing and a help page through mouse reports.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/test_support.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;

// A click as the terminal reports it (X10 form): the press, then the release.
std::string Click(int button, int col, int row) {
  return quorin::test::X10Report(button, col, row) + quorin::test::X10Report(3, col, row);
}

class ScreenTmux : public testing::Test {
 protected:
  void SetUp() override {
    if (!quorin::test::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    fs::create_directories(dir_ / "sub");
    std::ofstream(dir_ / "sub" / "notes.not") << "x";
    std::ofstream(dir_ / "QUORIN.HLP") << "#A\r\npremi\x8are page\r\n";
    ASSERT_TRUE(tmux_.Start(80, 25));
    tmux_.Line("cd " + quorin::test::ShellQuote(dir_.string()) + " && " + SCREEN_DEMO +
               "; echo exit=$?");
  }
  void Literal(const std::string& bytes) { tmux_.Literal(bytes); }
  std::string Screen() { return tmux_.Screen(); }
  bool WaitFor(const std::string& text) { return tmux_.WaitFor(text); }
  // Sends input and waits for the report it should give, after clearing the last one.
  void Expect(const std::string& input, const std::string& report) {
    Literal("k");
    ASSERT_TRUE(WaitFor("touche 75\n"));  // K stands for nothing: a report to wait past
    Literal(input);
    EXPECT_TRUE(WaitFor(report)) << report;
  }

  quorin::test::TempDir temp_{quorin::test::TempDir::Enter::kNo};
  fs::path dir_ = temp_.path();
  quorin::test::TmuxSession tmux_{"screen"};
};

TEST_F(ScreenTmux, ClicksAndKeysBecomeCommandsEditsChoicesAndPages) {
  ASSERT_TRUE(WaitFor("prêt"));
  Expect(Click(0, 8, 1), "touche 88\n");    // Quitter: typed as X
  Expect(Click(0, 2, 1), "touche 0,59");    // Aide: F1
  Expect(Click(0, 71, 1), "touche 45\n");   // +- with the left button: minus
  Expect(Click(2, 71, 1), "touche 43\n");   // and with the right one: plus
  Expect(Click(0, 40, 12), "touche 0,75");  // text area: previous
  Expect(Click(2, 40, 12), "touche 0,77");  // and next
  Expect("\x1b[B", "touche 0,80");          // a key still comes as typed

  // The field starts at column 7 of row 24: a click on column 8 puts the cursor on E.
  Expect("e", "Ref ? GEN");
  Literal(Click(0, 8, 24));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Literal("x\r");
  EXPECT_TRUE(WaitFor("edit GXEN 13"));
  Expect("u", "Ref ? GEN");
  Literal(Click(0, 20, 1));  // the menu bar asks for help
  EXPECT_TRUE(WaitFor("edit GEN 59"));

  // The listing: the parent, sub\ and QUORIN.HLP; a click on sub\, then one on its file.
  Expect("f", "║..           sub");
  EXPECT_TRUE(WaitFor("sub\\"));
  Literal(Click(0, 22, 3));
  EXPECT_TRUE(WaitFor("notes.not"));
  Literal(Click(0, 22, 3));
  EXPECT_TRUE(WaitFor("fichier " + fs::canonical(dir_).string() + "/sub/notes.not 13"));

  Expect("h", "première page");
  Literal(Click(0, 40, 12));
  EXPECT_TRUE(WaitFor("aide finie"));

  Literal("z");
  EXPECT_TRUE(WaitFor("exit=0"));
}

}  // namespace
