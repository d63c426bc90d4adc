// Combining the open list with another by ET, OU and NON, typed into the whole program:
// the list written against the one made by hand, the result as the open list, and a
// result that cannot be written whole leaving every file as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "lists/list_test_messages.h"
#include "session/session_fixture.h"

namespace quorin {
namespace {

using test::Expect;
using test::FilesIn;
using test::Finish;
using test::ListText;
using test::Notices;
using test::ReadFile;
using test::Session;
using test::WriteFile;

std::vector<std::pair<std::string, std::string>> CombineMessages() {
  auto m = test::ListMessages();
  m.insert(m.end(), {{"M13", " introuvable"}, {"M13B", " illisible"}});
  m.insert(m.end(), {
                        {"MMIT", "AOSLEDC"},
                        {"MMIF", "AOSIEDC"},
                        {"M110",
                         "ET, OU, NON (E/O/N) ? \r\nCombiner avec : \r\nRésultat : \r\n"
                         " : liste combinée, versets : "},
                        {"MEXT", "EOXNACMF"},
                        {"MEXF", "EOXNMF??"},
                    });
  return m;
}

// The first list, opened new and added to verse by verse with F2 in the session (GEN 2:3
// twice, JUD 1:2 before the others): A.IND, left open.
constexpr const char* kFirstList =
    "IOa<Enter>V jud 1 2<Enter><F2>V gen 2 1<Enter><F2>V gen 2 3<Enter><F2><F2>"
    "V gen 3 1<Enter><F2>";
// The second list, written by hand in the forms a list may hold: a line that names no verse,
// a verse number alone read against the line before, a verse named as the parser reads it.
const char kSecondList[] =
    "GEN  3:  1\r\n GEN  2:  3\r\nbonjour\r\nEXO  1:  4\r\n1\r\ngen 50 5\r\n";

TEST(ListCombine, EachOperatorGivesTheVersesOfTheListsInTextOrderEachOnce) {
  const struct {
    char key;
    std::vector<std::string> expected;
  } cases[] = {
      {'E', {"GEN  2:  3", "GEN  3:  1"}},
      {'O',
       {"GEN  2:  1", "GEN  2:  3", "GEN  3:  1", "GEN 50:  5", "EXO  1:  1", "EXO  1:  4",
        "JUD  1:  2"}},
      {'N', {"GEN  2:  1", "JUD  1:  2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Session s(CombineMessages());
    WriteFile(s.dir / "B.IND", kSecondList);
    Notices notices(s);
    // The result is the open list: F2 adds to it.
    s.Run(std::string(kFirstList) + "ICb<Enter>" + c.key + "res<Enter>V jud 1 3<Enter><F2>");
    std::vector<std::string> expected = c.expected;
    expected.push_back("JUD  1:  3");
    EXPECT_EQ(ReadFile(s.dir / "RES.IND"), ListText(expected));
    EXPECT_TRUE(notices.Saw("Fichier RES.IND : liste combinée, versets : " +
                            std::to_string(c.expected.size())))
        << ::testing::PrintToString(notices.rows);
    EXPECT_EQ(s.Row(25), "Réf: JUD  1:  3 Liste: RES.IND      Dernière: JUD  1:  3");
    // Both lists as they were.
    EXPECT_EQ(ReadFile(s.dir / "A.IND"),
              ListText({"JUD  1:  2", "GEN  2:  1", "GEN  2:  3", "GEN  2:  3", "GEN  3:  1"}));
    EXPECT_EQ(ReadFile(s.dir / "B.IND"), kSecondList);
  }
}

TEST(ListCombine, TheResultMayReplaceTheOpenListOrAnotherFileWhenTheUserSaysSo) {
  {
    Session s(CombineMessages());
    WriteFile(s.dir / "B.IND", kSecondList);
    s.Run(std::string(kFirstList) + "ICb<Enter>Ea<Enter>O<F2>");
    EXPECT_EQ(ReadFile(s.dir / "A.IND"), ListText({"GEN  2:  3", "GEN  3:  1", "GEN  3:  1"}));
  }
  {
    Session s(CombineMessages());
    WriteFile(s.dir / "B.IND", kSecondList);
    WriteFile(s.dir / "RES.IND", "mine\r\n");
    s.Run(std::string(kFirstList) + "ICb<Enter>Eres<Enter>N<F2>");
    EXPECT_EQ(ReadFile(s.dir / "RES.IND"), "mine\r\n");
    EXPECT_EQ(ReadFile(s.dir / "A.IND"), ListText({"JUD  1:  2", "GEN  2:  1", "GEN  2:  3",
                                                   "GEN  2:  3", "GEN  3:  1", "GEN  3:  1"}));
  }
}

TEST(ListCombine, CancelledOrWithAnUnreadableListNothingIsWritten) {
  const struct {
    const char* keys;
    const char* notice;
  } cases[] = {
      {"ICabsent<Enter>", "Fichier ABSENT.IND introuvable"},
      {"ICsub<Enter>", "Fichier SUB.IND illisible"},  // a directory
      {"IC<Esc>", nullptr},
      {"ICb<Enter><Esc>", nullptr},
      {"ICb<Enter>E<Esc>", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Session s(CombineMessages());
    WriteFile(s.dir / "B.IND", kSecondList);
    std::filesystem::create_directory(s.dir / "SUB.IND");
    Notices notices(s);
    s.Run(std::string(kFirstList) + c.keys + "<F2>");
    EXPECT_FALSE(test::FileExists(s.dir / "RES.IND"));
    if (c.notice) {
      EXPECT_TRUE(notices.Saw(c.notice)) << ::testing::PrintToString(notices.rows);
    }
    // The first list is still the open one.
    EXPECT_EQ(ReadFile(s.dir / "A.IND"), ListText({"JUD  1:  2", "GEN  2:  1", "GEN  2:  3",
                                                   "GEN  2:  3", "GEN  3:  1", "GEN  3:  1"}));
  }
}

// A result the disk refuses part-way (I/O error, full disk, file-size limit, a failed
// sync): the file it would replace, and both lists, stay as they were, no copy is left,
// the output error shows, and the first list stays open.
TEST(ListCombine, AResultThatCannotBeWrittenWholeLeavesEveryFileAsItWas) {
  const FileFault faults[] = {
      {"RES.IND", FileOp::kWrite, 12, EIO},   {"RES.IND", FileOp::kWrite, 12, ENOSPC},
      {"RES.IND", FileOp::kWrite, 12, EFBIG}, {"RES.IND", FileOp::kSync, 0, EIO},
      {"RES.IND", FileOp::kRename, 0, EIO},
  };
  for (const FileFault& f : faults) {
    SCOPED_TRACE(::testing::PrintToString(f.error) + " op " +
                 std::to_string(static_cast<int>(f.op)));
    Session s(CombineMessages());
    WriteFile(s.dir / "B.IND", kSecondList);
    WriteFile(s.dir / "RES.IND", "mine\r\n");
    s.pf.file_faults.Add(f);
    std::set<std::string> files = FilesIn(s.dir.path());
    files.insert({"A.IND", "QUORIN.TMP"});  // QUORIN.TMP: the reader's own, while it runs
    Notices notices(s);
    s.Run(std::string(kFirstList) + "ICb<Enter>Ores<Enter>O<F2>");
    EXPECT_EQ(ReadFile(s.dir / "RES.IND"), "mine\r\n");
    EXPECT_TRUE(notices.Saw("Erreur sur le fichier de sortie"))
        << ::testing::PrintToString(notices.rows);
    EXPECT_EQ(FilesIn(s.dir.path()), files) << "a copy was left behind";
    EXPECT_EQ(ReadFile(s.dir / "A.IND"), ListText({"JUD  1:  2", "GEN  2:  1", "GEN  2:  3",
                                                   "GEN  2:  3", "GEN  3:  1", "GEN  3:  1"}));
  }
}

// The same under a real file-size limit, in a child process: a limit the result's copy
// crosses, the list it would replace being the open one.
std::string ResultOverTheOpenListUnderAFileSizeLimit() {
  Session s(CombineMessages());
  WriteFile(s.dir / "B.IND", kSecondList);
  std::string before;
  for (int v = 1; v <= 31; ++v) {
    char ref[16];
    std::snprintf(ref, sizeof ref, "GEN  1:%3d", v);
    before += std::string(ref) + "\r\n";
  }
  WriteFile(s.dir / "A.IND", before);
  std::set<std::string> files = FilesIn(s.dir.path());
  files.insert("QUORIN.TMP");
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit rl;
  ::getrlimit(RLIMIT_FSIZE, &rl);
  rl.rlim_cur = 100;  // the union is 36 lines of 12 bytes
  ::setrlimit(RLIMIT_FSIZE, &rl);
  Notices notices(s);
  s.Run("IOa<Enter>ICb<Enter>Oa<Enter>O");
  return Expect(ReadFile(s.dir / "A.IND") == before, "the open list changed") +
         Expect(FilesIn(s.dir.path()) == files, "a copy was left behind") +
         Expect(notices.Saw("Erreur sur le fichier de sortie"), "no output error shown");
}

TEST(ListCombineDeathTest, AResultCutByAFileSizeLimitLeavesTheListAsItWas) {
  EXPECT_EXIT(Finish(ResultOverTheOpenListUnderAFileSizeLimit()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quorin
