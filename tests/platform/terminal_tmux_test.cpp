// Terminal platform under tmux: the demo program on a real pseudo-terminal, driven by keys
// and mouse reports, and the terminal it leaves behind after a normal end and a crash.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/test_support.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using quorin::test::X10Report;

// The demo's pane: 100 x 30, with what the tests read of the terminal it leaves behind.
class TmuxSession : public quorin::test::TmuxSession {
 public:
  using quorin::test::TmuxSession::TmuxSession;
  bool Start() { return quorin::test::TmuxSession::Start(100, 30); }
  // "alternate-screen mouse-reporting" flags of the pane, "0 0" once the terminal is back.
  std::string Flags() { return Display("#{alternate_on} #{mouse_any_flag}"); }
  // Echo, canonical input and signals are back on in the shell's terminal.
  void ExpectSaneTerminal() {
    Line(
        "stty -a | grep -q -w -e -icanon -e -echo -e -isig && echo bad-$((2+2)) || echo "
        "sane-$((2+2))");
    EXPECT_TRUE(WaitFor("sane-4"));
  }
};

class TerminalTmux : public testing::Test {
 protected:
  void SetUp() override {
    if (!quorin::test::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    // The stand-in spooler keeps each job in a file.
    std::ofstream lp(dir_ / "lp");
    lp << "#!/bin/sh\ncat > \"$(dirname \"$0\")/job\"\n";
    lp.close();
    fs::permissions(dir_ / "lp", fs::perms::owner_all);
  }
  std::string DemoCommand(const std::string& args) {
    return "PATH=" + dir_.string() + ":$PATH " + TERMINAL_DEMO + args + "; echo exit=$?";
  }
  quorin::test::TempDir temp_{quorin::test::TempDir::Enter::kNo};
  fs::path dir_ = temp_.path();
};

TEST_F(TerminalTmux, KeysClicksShellPrinterAndResizeThenCleanEnd) {
  TmuxSession tmux("session");
  ASSERT_TRUE(tmux.Start());
  tmux.Line(DemoCommand(""));
  ASSERT_TRUE(tmux.WaitFor("souris: oui"));
  EXPECT_EQ(tmux.Flags(), "1 1\n");

  tmux.Keys("Up F5 NPage DC Home");
  tmux.Literal("é");
  tmux.Keys("Escape");
  for (const char* k :
       {"key 0,72", "key 0,63", "key 0,81", "key 0,83", "key 0,71", "key 130", "key 27"})
    EXPECT_TRUE(tmux.WaitFor(k));

  tmux.Literal(X10Report(0, 10, 3) + X10Report(3, 10, 3));  // press and release in one write
  EXPECT_TRUE(tmux.WaitFor("mouse 1 72,16"));
  EXPECT_TRUE(tmux.WaitFor("released"));
  tmux.Literal("\x1b[<2;1;25M\x1b[<2;1;25m");
  EXPECT_TRUE(tmux.WaitFor("mouse 2 0,192"));

  tmux.Literal("p");
  EXPECT_TRUE(tmux.WaitFor("printed"));
  std::ifstream job(dir_ / "job", std::ios::binary);
  std::stringstream bytes;
  bytes << job.rdbuf();
  EXPECT_EQ(bytes.str(), "imprim\x82\r\n");

  tmux.Run("resize-window -t t -x 60 -y 20");
  EXPECT_TRUE(tmux.WaitFor("Terminal trop petit"));
  // A key typed at a screen the user cannot see is dropped: this "q" must not end the demo.
  tmux.Literal("q");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux.Run("resize-window -t t -x 100 -y 30");
  EXPECT_TRUE(tmux.WaitFor("Démo du terminal"));
  tmux.Literal("y");
  EXPECT_TRUE(tmux.WaitFor("key 121"));
  EXPECT_EQ(tmux.Screen().find("exit="), std::string::npos) << tmux.Screen();

  tmux.Literal("s");
  tmux.Line("echo shell-$((6*7))");
  EXPECT_TRUE(tmux.WaitFor("shell-42"));
  tmux.Line("exit");
  EXPECT_TRUE(tmux.WaitFor("Démo du terminal"));
  EXPECT_TRUE(tmux.WaitFor("key 115"));  // the demo reads keys again

  tmux.Literal("q");
  ASSERT_TRUE(tmux.WaitFor("exit=0"));
  // The closing line stays on the normal screen, just above what the shell says next.
  EXPECT_NE(tmux.Screen().find("Fin du démo, temps écoulé :    0 min  1 s\nexit=0"),
            std::string::npos)
      << tmux.Screen();
  EXPECT_EQ(tmux.Flags(), "0 0\n");
  tmux.ExpectSaneTerminal();
}

TEST_F(TerminalTmux, WithoutAlternateScreenThePageStaysAndThePromptComesBelow) {
  TmuxSession tmux("noalt");
  ASSERT_TRUE(tmux.Start());
  tmux.Line("clear; TERM=linux " + DemoCommand(""));
  ASSERT_TRUE(tmux.WaitFor("souris: oui"));
  tmux.Literal("q");
  ASSERT_TRUE(tmux.WaitFor("exit=0"));
  std::string screen = tmux.Screen();
  EXPECT_EQ(screen.find("Fin du démo"), std::string(23, '\n').size()) << screen;  // row 24
  EXPECT_NE(screen.find("0 min  1 s\nexit=0"), std::string::npos) << screen;
  EXPECT_EQ(tmux.Flags(), "0 0\n");
  tmux.ExpectSaneTerminal();
}

TEST_F(TerminalTmux, CrashGivesTheTerminalBack) {
  TmuxSession tmux("crash");
  ASSERT_TRUE(tmux.Start());
  tmux.Line(DemoCommand(" abort"));
  ASSERT_TRUE(tmux.WaitFor("souris: oui"));
  tmux.Literal("a");
  ASSERT_TRUE(tmux.WaitFor("exit=134"));
  EXPECT_EQ(tmux.Flags(), "0 0\n");
  tmux.ExpectSaneTerminal();
}

}  // namespace
