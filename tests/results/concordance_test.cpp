// The concordance file of a collecting search's list: its lines as people read them, and a
// file that the disk refuses part-way (I/O error, full disk, file-size limit) left as it was.
#include "results/concordance.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "results/matches.h"
#include "search/search_session.h"

namespace quorin::test {
namespace {

std::vector<mk::Verse> LoveAndHate() {
  return {
      {1, 1, 1, "I love the light and love the day."},
      {1, 1, 2, "The night was long."},
      {1, 1, 3, "They hate the dark but lovely is the dawn."},
      {2, 1, 1, "Love one another, beloved."},
      {2, 1, 2, "A time to love and a time to hate."},
  };
}

// « and » in cp437, as the view takes them from the keyboard.
const std::string kOpen = "\xAE", kClose = "\xAF";

// GEN 1:1 and EXO 1:2 hold "love" as a word; GEN 1:3 inside "lovely", EXO 1:1 with a capital.
const char kConcordance[] =
    "GEN  1:  1\tI «love» the light and «love» the day.\n"
    "EXO  1:  2\tA time to «love» and a time to hate.\n";

// The standard session after a collecting code scan of /love/ into LISTE.IND, and the
// list's results.
struct Collected {
  Collected() {
    s.Run("RE/love/<Enter>FRliste<Enter>");
    ok = GatherListResults(s.r, results);
  }
  SearchRun s{LoveAndHate()};
  Results results;
  bool ok = false;
};

TEST(Concordance, OneUtf8LineAVerseWithTheMatchesBetweenTheMarks) {
  Collected c;
  ASSERT_TRUE(c.ok);
  int error = 0;
  ASSERT_TRUE(WriteConcordance(c.s.r, c.results, c.s.dir / "CONC.TXT", kOpen, kClose, &error))
      << error;
  EXPECT_EQ(ReadFile(c.s.dir / "CONC.TXT"), kConcordance);
  // Over an existing file, the whole of it replaced.
  WriteFile(c.s.dir / "OLD.TXT", std::string(5000, 'x'));
  ASSERT_TRUE(WriteConcordance(c.s.r, c.results, c.s.dir / "OLD.TXT", "[", "]"));
  EXPECT_EQ(ReadFile(c.s.dir / "OLD.TXT"),
            "GEN  1:  1\tI [love] the light and [love] the day.\n"
            "EXO  1:  2\tA time to [love] and a time to hate.\n");
}

TEST(Concordance, AFileTheDiskRefusesPartWayIsLeftAsItWas) {
  const FileFault faults[] = {
      {"CONC.TXT", FileOp::kWrite, 20, EIO},   {"CONC.TXT", FileOp::kWrite, 20, ENOSPC},
      {"CONC.TXT", FileOp::kWrite, 20, EFBIG}, {"CONC.TXT", FileOp::kSync, 0, EIO},
      {"CONC.TXT", FileOp::kRename, 0, EIO},
  };
  for (const FileFault& f : faults) {
    SCOPED_TRACE(std::to_string(static_cast<int>(f.op)) + " " + std::to_string(f.error));
    Collected c;
    ASSERT_TRUE(c.ok);
    WriteFile(c.s.dir / "CONC.TXT", "mine\n");
    const std::set<std::string> before = FilesIn(c.s.dir.path());
    c.s.pf.file_faults.Add(f);
    int error = 0;
    EXPECT_FALSE(WriteConcordance(c.s.r, c.results, c.s.dir / "CONC.TXT", kOpen, kClose, &error));
    EXPECT_EQ(error, f.error);
    EXPECT_EQ(ReadFile(c.s.dir / "CONC.TXT"), "mine\n");
    EXPECT_EQ(FilesIn(c.s.dir.path()), before) << "a copy was left behind";
  }
}

// Under a real file-size limit, in a child process: the new file is never made, the old one
// never cut.
std::string UnderAFileSizeLimit() {
  Collected c;
  if (!c.ok) return "the list could not be read\n";
  WriteFile(c.s.dir / "OLD.TXT", "mine\n");
  const std::set<std::string> before = FilesIn(c.s.dir.path());
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit rl;
  ::getrlimit(RLIMIT_FSIZE, &rl);
  rl.rlim_cur = 40;  // the concordance takes some 100 bytes
  ::setrlimit(RLIMIT_FSIZE, &rl);
  int new_error = 0, old_error = 0;
  const bool made =
      WriteConcordance(c.s.r, c.results, c.s.dir / "NEW.TXT", kOpen, kClose, &new_error);
  const bool replaced =
      WriteConcordance(c.s.r, c.results, c.s.dir / "OLD.TXT", kOpen, kClose, &old_error);
  return Expect(!made && new_error == EFBIG, "NEW.TXT: " + std::to_string(new_error)) +
         Expect(!replaced && old_error == EFBIG, "OLD.TXT: " + std::to_string(old_error)) +
         Expect(ReadFile(c.s.dir / "OLD.TXT") == "mine\n", "OLD.TXT changed") +
         Expect(FilesIn(c.s.dir.path()) == before, "a file was left behind");
}

TEST(ConcordanceDeathTest, AFileSizeLimitLeavesNothingHalfWritten) {
  EXPECT_EXIT(Finish(UnderAFileSizeLimit()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quorin::test
