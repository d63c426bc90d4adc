// Print spooler tests: jobs go whole and raw to a stand-in lp; a refused job surfaces as
// a write error on the next job, once.
#include "platform/spooler_printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/test_support.h"

namespace quorin {
namespace {

namespace fs = std::filesystem;

class SpoolerPrinterTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    old_path_ = path != nullptr ? path : "";
    ::setenv("PATH", (dir_.string() + ":" + old_path_).c_str(), 1);
    Spooler(0);
  }
  void TearDown() override { ::setenv("PATH", old_path_.c_str(), 1); }
  // The stand-in lp: keeps its arguments and each job, then exits with `status`.
  void Spooler(int status) {
    std::ofstream lp(dir_ / "quorin-test-lp");
    lp << "#!/bin/sh\nd=$(dirname \"$0\")\necho \"$@\" > \"$d/args\"\n"
          "n=$(ls \"$d\" | grep -c '^job')\ncat > \"$d/job$n\"\nexit "
       << status << "\n";
    lp.close();
    fs::permissions(dir_ / "quorin-test-lp", fs::perms::owner_all);
  }
  std::string Read(const std::string& name) {
    std::ifstream f(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  bool Send(SpoolerPrinter& p, const std::string& bytes) {
    bool ok = true;
    for (char c : bytes) ok = p.Write(static_cast<uint8_t>(c), 0) && ok;
    p.EndJob();
    return ok;
  }

  test::TempDir temp_{test::TempDir::Enter::kNo};
  fs::path dir_ = temp_.path();
  std::string old_path_;
};

TEST_F(SpoolerPrinterTest, JobGoesRawAndWholeOnStandardInput) {
  SpoolerPrinter p("quorin-test-lp");
  EXPECT_TRUE(p.Ready(0));
  std::string bytes(
      "\0x\x82\xff\r\n\x1b"
      "E",
      8);
  EXPECT_TRUE(Send(p, bytes));
  EXPECT_FALSE(p.LastJobFailed());
  EXPECT_EQ(Read("job0"), bytes);
  EXPECT_EQ(Read("args"), "-o raw\n");
}

TEST_F(SpoolerPrinterTest, EmptyJobIsNotSent) {
  SpoolerPrinter p("quorin-test-lp");
  p.EndJob();
  EXPECT_FALSE(fs::exists(dir_ / "args"));
}

TEST_F(SpoolerPrinterTest, RefusedJobFailsTheNextWriteOnceThenPrintingGoesOn) {
  SpoolerPrinter p("quorin-test-lp");
  Spooler(1);
  EXPECT_TRUE(Send(p, "one"));
  EXPECT_TRUE(p.LastJobFailed());
  Spooler(0);
  EXPECT_FALSE(p.Write('t', 0));  // the next job learns of it, and stops
  p.EndJob();
  EXPECT_TRUE(Send(p, "three"));
  EXPECT_EQ(Read("job1"), "three");
}

TEST_F(SpoolerPrinterTest, MissingSpoolerIsNotReadyAndRefusesBytes) {
  SpoolerPrinter p("quorin-no-such-spooler");
  EXPECT_FALSE(p.Ready(0));
  EXPECT_FALSE(p.Write('x', 0));
}

TEST_F(SpoolerPrinterTest, SpoolerThatAppearsIsSeenWithinASecond) {
  SpoolerPrinter p("quorin-late-lp");
  EXPECT_FALSE(p.Ready(0));
  fs::copy_file(dir_ / "quorin-test-lp", dir_ / "quorin-late-lp");
  EXPECT_FALSE(p.Ready(500));  // looked up again only once a second
  EXPECT_TRUE(p.Ready(1000));
}

}  // namespace
}  // namespace quorin
