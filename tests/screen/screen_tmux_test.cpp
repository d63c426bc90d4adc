// Screen input on a real terminal: the demo program under tmux, clicked on the menu bar,
// the text area, an edit field, a file listing and a help page through mouse reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string Capture(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

// A click as the terminal reports it (X10 form): the press, then the release.
std::string Click(int button, int col, int row) {
  auto report = [&](int b) {
    return std::string("\x1b[M") + static_cast<char>(32 + b) + static_cast<char>(32 + col) +
           static_cast<char>(32 + row);
  };
  return report(button) + report(3);
}

class ScreenTmux : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    fs::create_directories(dir_ / "sub");
    std::ofstream(dir_ / "sub" / "notes.not") << "x";
    std::ofstream(dir_ / "QUORIN.HLP") << "#A\r\npremi\x8are page\r\n";
    tmux_ = "tmux -L quorin-screen-" + std::to_string(::getpid()) + " -f /dev/null ";
    ASSERT_EQ(
        Run("new-session -d -s t -x 80 -y 25 " + Quote("env TERM=tmux-256color PS1='$ ' /bin/sh")),
        0);
    Literal("cd " + Quote(dir_.string()) + " && " + SCREEN_DEMO + "; echo exit=$?");
    Run("send-keys -t t Enter");
  }
  void TearDown() override {
    if (!tmux_.empty()) Run("kill-server");
  }
  int Run(const std::string& args) {
    return std::system((tmux_ + args + " >/dev/null 2>&1").c_str());
  }
  void Literal(const std::string& bytes) { Run("send-keys -t t -l " + Quote(bytes)); }
  std::string Screen() { return Capture(tmux_ + "capture-pane -p -t t"); }
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "never saw \"" << text << "\" on:\n" << Screen();
    return false;
  }
  // Sends input and waits for the report it should give, after clearing the last one.
  void Expect(const std::string& input, const std::string& report) {
    Literal("k");
    ASSERT_TRUE(WaitFor("touche 75\n"));  // K stands for nothing: a report to wait past
    Literal(input);
    EXPECT_TRUE(WaitFor(report)) << report;
  }

  quorin::test::TempDir temp_{quorin::test::TempDir::Enter::kNo};
  fs::path dir_ = temp_.path();
  std::string tmux_;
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
