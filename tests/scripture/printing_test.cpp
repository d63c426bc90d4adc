// Printing: the translation for each printer kind, the pause before an HP line end, the
// wait for an unready printer with its notices, F to force, Esc and write errors to stop.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "context/reader.h"
#include "platform/cp437.h"
#include "platform/scripted_platform.h"
#include "scripture/printing.h"
#include "scripture/scripture_state.h"
#include "support/test_support.h"

namespace quorin {
namespace {

// Remembers the status row each time the page is shown, with the time and the beeps so far.
class WatchedPlatform : public ScriptedPlatform {
 public:
  void Present() override {
    const std::string row = test::RowText(Page(), 24);
    if (shown.empty() || shown.back().row != row) shown.push_back({row, NowMs(), BeepCount()});
  }
  struct Shown {
    std::string row;
    int64_t at_ms;
    int beeps;
  };
  std::vector<Shown> shown;
};

struct PrintingTest : ::testing::Test {
  PrintingTest() {
    Set("M5", "Impression");
    Set("M6", "Pas prête ! ");
    Set("M7", "F : forcer");
  }
  void Set(const std::string& code, const std::string& text) {
    const std::string t = Utf8ToCp437(text);
    uint8_t* block = r.pool.AllocBlock(t.size() + 1);
    block[0] = static_cast<uint8_t>(t.size());
    std::memcpy(block + 1, t.data(), t.size());
    r.scr.messages.entries.push_back({code, block});
  }
  std::string Printed(char kind, const std::string& text) {
    r.scripture().printer_kind = kind;
    r.scripture().print_stop_key = 0;
    pf.printed.clear();
    PrintText(r, text);
    return pf.printed;
  }
  const WatchedPlatform::Shown* FirstShowing(const std::string& row) const {
    for (const auto& s : pf.shown)
      if (s.row == row) return &s;
    return nullptr;
  }

  WatchedPlatform pf;
  Reader r{pf};
};

TEST_F(PrintingTest, AccentedLettersAreTranslatedForTheirPrinterKind) {
  struct Case {
    char kind;
    uint8_t in, out;
  };
  const Case cases[] = {
      {'I', 130, 130},  {'P', 130, 130},  {'X', 130, 130},   // é unchanged
      {'E', 130, 0x9E}, {'H', 130, 0xC5}, {'L', 130, 0xC5},  // é
      {'E', 128, 0x8F}, {'H', 128, 0xB4},                    // Ç
      {'E', 131, 'a'},  {'H', 158, 'p'},                     // â, ₧
      {'E', 168, '?'},  {'H', 168, 0xB9},                    // ¿
      {'E', 175, '"'},  {'H', 175, 0xFD},                    // », the last of the tables
  };
  for (const Case& c : cases)
    EXPECT_EQ(Printed(c.kind, std::string(1, static_cast<char>(c.in))),
              std::string(1, static_cast<char>(c.out)))
        << c.kind << " " << int(c.in);
}

TEST_F(PrintingTest, CodesOutsideTheTablesGoUnchangedForEveryKind) {
  std::string text;
  for (int c = 1; c < 128; ++c) text.push_back(static_cast<char>(c));
  for (int c = 176; c < 256; ++c) text.push_back(static_cast<char>(c));
  for (char kind : {'P', 'I', 'E', 'H', 'L'}) EXPECT_EQ(Printed(kind, text), text) << kind;
}

TEST_F(PrintingTest, HpPausesOnlyBeforeALoneLineEnd) {
  struct Case {
    char kind;
    std::string text;
    bool pause;
  };
  const Case cases[] = {
      {'H', "\r\n", true}, {'L', "\r\n", true},  {'H', "abc\r\n", false}, {'H', "\r\n\r\n", false},
      {'H', "\n", false},  {'E', "\r\n", false}, {'I', "\r\n", false},
  };
  for (const Case& c : cases) {
    std::vector<size_t> pauses;  // bytes already sent at each 30 ms pause
    pf.on_delay = [&](int ms) {
      if (ms == 30) pauses.push_back(pf.printed.size());
    };
    EXPECT_EQ(Printed(c.kind, c.text), c.text);
    EXPECT_EQ(pauses, c.pause ? std::vector<size_t>{0} : std::vector<size_t>{})
        << c.kind << " " << ::testing::PrintToString(c.text);
  }
}

TEST_F(PrintingTest, StatusLineShowsTheNoticeWhilePrintingAndIsClearedAfter) {
  EXPECT_EQ(Printed('P', "abc"), "abc");
  ASSERT_FALSE(pf.shown.empty());
  EXPECT_EQ(pf.shown.front().row, "Impression");
  EXPECT_EQ(test::RowText(r.page(), 24), "");
}

TEST_F(PrintingTest, APrinterNeverReadyIsReportedAfter360TicksThenEscStops) {
  pf.printer_ready_from_ms = -1;
  pf.Keys("<Wait 30000><Esc>");
  EXPECT_EQ(Printed('P', "abc"), "");
  EXPECT_EQ(r.scripture().print_stop_key, 27);
  const auto* notice = FirstShowing("Pas prête ! F : forcer");
  ASSERT_NE(notice, nullptr);
  // 360 ticks of 1/18.2 s have passed, and not much more.
  EXPECT_GT(notice->at_ms, 360 * 1000 / 18.2);
  EXPECT_LT(notice->at_ms, 361 * 1000 / 18.2 + 100);
  EXPECT_EQ(notice->beeps, 1);
  EXPECT_EQ(pf.BeepCount(), 1);
}

TEST_F(PrintingTest, FSendsWithoutWaitingForTheRestOfTheJob) {
  pf.printer_ready_from_ms = -1;
  pf.Keys("<Wait 5000>f");
  EXPECT_EQ(Printed('P', "abc"), "abc");
  EXPECT_EQ(r.scripture().print_stop_key, 'F');
  EXPECT_EQ(FirstShowing("Pas prête ! F : forcer"), nullptr);  // forced before the notice
  EXPECT_LT(pf.NowMs(), 5100);
  // The key stays in force for the next text of the job.
  pf.printed.clear();
  PrintText(r, "de");
  EXPECT_EQ(pf.printed, "de");
}

TEST_F(PrintingTest, FAfterTheNoticeSendsTheText) {
  pf.printer_ready_from_ms = -1;
  pf.Keys("<Wait 25000>F");
  EXPECT_EQ(Printed('P', "abc"), "abc");
  ASSERT_NE(FirstShowing("Pas prête ! F : forcer"), nullptr);
  EXPECT_EQ(pf.shown.back().row, "Impression");  // shown again before sending
}

TEST_F(PrintingTest, APrinterThatBecomesReadyIsWaitedFor) {
  pf.printer_ready_from_ms = 3000;
  EXPECT_EQ(Printed('P', "abc"), "abc");
  EXPECT_GE(pf.NowMs(), 3000);
  EXPECT_LT(pf.NowMs(), 3100);
  EXPECT_EQ(FirstShowing("Pas prête ! F : forcer"), nullptr);
}

TEST_F(PrintingTest, EscInTheMiddleDropsTheRestOfTheTextAndOfTheJob) {
  pf.Keys("x<Esc>");  // waiting before the first byte: read after each byte sent
  EXPECT_EQ(Printed('P', "abcdef"), "ab");
  EXPECT_EQ(r.scripture().print_stop_key, 27);
  PrintText(r, "ghi");  // the same job goes on: nothing more is sent
  EXPECT_EQ(pf.printed, "ab");
}

TEST_F(PrintingTest, AStopKeyLeftAtEscSendsNothing) {
  pf.printer_ready_from_ms = -1;  // not even a wait
  r.scripture().print_stop_key = 27;
  PrintText(r, "abc");
  EXPECT_EQ(pf.printed, "");
  EXPECT_EQ(pf.NowMs(), 0);
}

TEST_F(PrintingTest, AWriteErrorStopsTheJobAsEscWould) {
  pf.printer_fail_after = 2;
  EXPECT_EQ(Printed('P', "abcdef"), "ab");
  EXPECT_EQ(r.scripture().print_stop_key, 27);
  PrintText(r, "ghi");
  EXPECT_EQ(pf.printed, "ab");
}

}  // namespace
}  // namespace quorin
