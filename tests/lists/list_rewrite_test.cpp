// Reference lists rewritten or written out while the file layer fails on purpose: every
// byte of the user's file stays as it was and the right notice is shown.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "lists/list_test_messages.h"
#include "session/session_fixture.h"

namespace quorin {
namespace {

using test::ReadFile;
using test::Session;
using test::WriteFile;

constexpr const char* kListError = "Erreur sur le fichier liste";
constexpr const char* kOpenList = "IOliste<Enter>";

std::string ManyLines(int n) {
  std::string s;
  char buf[32];
  for (int i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "GEN%3d:%3d\r\n", 2 + i % 49, 1 + i % 5);
    s += buf;
  }
  return s;
}

// The notices shown for two seconds while the session runs.
std::vector<std::string> Notices(Session& s, const std::string& keys) {
  std::vector<std::string> rows;
  s.pf.on_delay = [&](int ms) {
    if (ms == 2000) rows.push_back(s.Row(24));
  };
  s.Run(keys);
  return rows;
}

TEST(ListRewrite, RemovingCopiesEveryOtherByteAsItStands) {
  Session s(test::ListMessages());
  const std::string removed = "GEN  1:  2\r\n";
  const std::string comment = std::string(300, 'c') + " GEN 1:2 at its end\r\n";
  const std::string binary = std::string("bin\x01\xfe\xff", 6) + '\0' + "\r\n";
  const std::string lf_only = "GEN  1:  5\n";
  const std::string marked = "EXO  2:  1\x1a tail\r\n";
  const std::string after_mark = removed + "no line end";
  WriteFile(s.dir / "LISTE.IND",
            removed + comment + binary + removed + lf_only + marked + after_mark);
  s.Run(std::string(kOpenList) + "IEgen 1 2<Enter>");
  // Both lines that name the verse go; the one past the mark is no line of the list.
  EXPECT_EQ(ReadFile(s.dir / "LISTE.IND"), comment + binary + lf_only + marked + after_mark);
  EXPECT_FALSE(test::FileExists(s.dir / "tmp.$$$"));
}

TEST(ListRewrite, RemovingALineThatHoldsTheMarkKeepsTheMarkAndWhatFollows) {
  Session s(test::ListMessages());
  WriteFile(s.dir / "LISTE.IND", "GEN  1:  3\r\nGEN  1:  2\x1ajunk\r\nmore");
  s.Run(std::string(kOpenList) + "IEgen 1 2<Enter>");
  EXPECT_EQ(ReadFile(s.dir / "LISTE.IND"), "GEN  1:  3\r\n\x1ajunk\r\nmore");
}

// A read, a write, a full disk or a failed flush midway through the copy of a long list:
// the list keeps every byte, its permissions, the notice is the list error, no copy stays.
TEST(ListRewrite, AFailureMidwayThroughTheRemoveCopyLeavesTheListAsItWas) {
  const FileFault faults[] = {
      {"LISTE.IND", FileOp::kRead, 4096, EIO},
      {"LISTE.IND", FileOp::kWrite, 50000, EIO},
      {"LISTE.IND", FileOp::kWrite, 50000, EFBIG},
      {"LISTE.IND", FileOp::kFlush, 0, EIO},
  };
  for (const FileFault& fault : faults) {
    Session s(test::ListMessages());
    const std::string before = ManyLines(10000);
    WriteFile(s.dir / "LISTE.IND", before);
    std::filesystem::permissions(s.dir / "LISTE.IND", std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_write);
    // The fault strikes the rewrite alone: the list opens and appends cleanly.
    std::vector<std::string> rows;
    s.pf.on_delay = [&](int ms) {
      if (ms == 2000) rows.push_back(s.Row(24));
      if (s.pf.file_faults.empty() && s.Row(24).starts_with("Fichier LISTE.IND"))
        s.pf.file_faults.Add(fault);
    };
    s.Run(std::string(kOpenList) + "IEgen 3 1<Enter>");
    EXPECT_EQ(ReadFile(s.dir / "LISTE.IND"), before) << fault.error;
    EXPECT_EQ(std::count(rows.begin(), rows.end(), kListError), 1)
        << ::testing::PrintToString(rows);
    EXPECT_FALSE(test::FileExists(s.dir / "tmp.$$$"));
    EXPECT_EQ(std::filesystem::status(s.dir / "LISTE.IND").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
}

TEST(ListRewrite, ARewrittenListKeepsItsPermissions) {
  Session s(test::ListMessages());
  WriteFile(s.dir / "LISTE.IND", "GEN  1:  2\r\nGEN  1:  3\r\n");
  ::chmod((s.dir / "LISTE.IND").c_str(), 0600);
  s.Run(std::string(kOpenList) + "IEgen 1 2<Enter>");
  EXPECT_EQ(ReadFile(s.dir / "LISTE.IND"), "GEN  1:  3\r\n");
  EXPECT_EQ(std::filesystem::status(s.dir / "LISTE.IND").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A link, or the copy of a run that was killed, standing at the copy's name: neither is
// written through nor removed, and the remove still happens.
TEST(ListRewrite, WhatStandsAtTheCopysNameIsLeftAloneAndTheRemoveStillWorks) {
  for (const bool link : {true, false}) {
    SCOPED_TRACE(link ? "link" : "stale copy");
    Session s(test::ListMessages());
    WriteFile(s.dir / "LISTE.IND", "GEN  1:  2\r\nGEN  1:  3\r\n");
    WriteFile(s.dir / "AUTRE", "someone else's\r\n");
    if (link)
      std::filesystem::create_symlink(s.dir / "AUTRE", s.dir / "tmp.$$$");
    else
      WriteFile(s.dir / "tmp.$$$", "GEN  9:  9\r\n");
    const std::vector<std::string> rows = Notices(s, std::string(kOpenList) + "IEgen 1 2<Enter>");
    EXPECT_EQ(ReadFile(s.dir / "LISTE.IND"), "GEN  1:  3\r\n");
    EXPECT_EQ(ReadFile(s.dir / "AUTRE"), "someone else's\r\n");
    EXPECT_EQ(std::filesystem::is_symlink(s.dir / "tmp.$$$"), link);
    if (!link) {
      EXPECT_EQ(ReadFile(s.dir / "tmp.$$$"), "GEN  9:  9\r\n");
    }
    EXPECT_FALSE(std::filesystem::is_symlink(s.dir / "LISTE.IND"));
    EXPECT_EQ(std::find(rows.begin(), rows.end(), kListError), rows.end());
    for (const auto& e : std::filesystem::directory_iterator(s.dir.path()))
      EXPECT_NE(e.path().filename().string().rfind(".LISTE.IND", 0), 0u) << "a copy was left";
  }
}

// Listing to a file that exists asks first; "N" keeps it, "O" replaces it whole.
TEST(ListOutput, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  for (const char* answer : {"N", "<Esc>", "O"}) {
    SCOPED_TRACE(answer);
    Session s(test::ListMessages());
    WriteFile(s.dir / "LISTE.IND", "GEN  2:  1\r\n");
    WriteFile(s.dir / "SORTIE.TXT", "mine\r\n");
    ::chmod((s.dir / "SORTIE.TXT").c_str(), 0600);
    std::vector<std::string> asked;
    s.pf.on_delay = [&](int) { asked.push_back(s.Row(24)); };
    s.Run(std::string(kOpenList) + "ILRFSORTIE.TXT<Enter>" + answer);
    EXPECT_NE(
        std::find(asked.begin(), asked.end(), "Fichier SORTIE.TXT existe : le remplacer (O/N) ?"),
        asked.end())
        << ::testing::PrintToString(asked);
    const bool yes = std::string(answer) == "O";
    EXPECT_EQ(ReadFile(s.dir / "SORTIE.TXT"), yes ? "GEN  2:  1   \n" : "mine\r\n");
    EXPECT_EQ(std::filesystem::status(s.dir / "SORTIE.TXT").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
}

// The open list and the reader's own files are never listed over, whatever the answer.
TEST(ListOutput, TheOpenListAndTheReadersFilesAreRefused) {
  for (const char* target : {"LISTE.IND", "liste.ind", "QUORIN.VER", "QUORIN.MES"}) {
    SCOPED_TRACE(target);
    Session s(test::ListMessages());
    WriteFile(s.dir / "LISTE.IND", "GEN  2:  1\r\n");
    const std::string before = ReadFile(s.dir / "QUORIN.VER") + ReadFile(s.dir / "QUORIN.MES");
    const std::vector<std::string> rows =
        Notices(s, std::string(kOpenList) + "ILRF" + target + "<Enter>O");
    EXPECT_EQ(ReadFile(s.dir / "LISTE.IND"), "GEN  2:  1\r\n");
    EXPECT_EQ(ReadFile(s.dir / "QUORIN.VER") + ReadFile(s.dir / "QUORIN.MES"), before);
    EXPECT_NE(std::find(rows.begin(), rows.end(),
                        "Fichier " + std::string(target) + " : fichier du lecteur, refusé"),
              rows.end())
        << ::testing::PrintToString(rows);
  }
}

// A read of the list, a write or a full disk failing midway through a listing to an existing
// file: the file keeps every byte, and the notice names what failed.
TEST(ListOutput, AFailureMidwayLeavesTheOutputFileAsItWas) {
  const struct {
    FileFault fault;
    const char* notice;
  } cases[] = {
      {{"LISTE.IND", FileOp::kRead, 4096, EIO}, kListError},
      {{"SORTIE.TXT", FileOp::kWrite, 20000, EIO}, "Erreur sur le fichier de sortie"},
      {{"SORTIE.TXT", FileOp::kWrite, 20000, EFBIG}, "Erreur sur le fichier de sortie"},
      {{"SORTIE.TXT", FileOp::kFlush, 0, EIO}, "Erreur sur le fichier de sortie"},
  };
  for (const auto& c : cases) {
    Session s(test::ListMessages());
    WriteFile(s.dir / "LISTE.IND", ManyLines(5000));
    WriteFile(s.dir / "SORTIE.TXT", "mine\r\n");
    std::vector<std::string> rows;
    s.pf.on_delay = [&](int ms) {
      if (ms == 2000) rows.push_back(s.Row(24));
      if (s.pf.file_faults.empty() && s.Row(24).starts_with("Fichier LISTE.IND"))
        s.pf.file_faults.Add(c.fault);
    };
    s.Run(std::string(kOpenList) + "ILRFSORTIE.TXT<Enter>O");
    EXPECT_EQ(ReadFile(s.dir / "SORTIE.TXT"), "mine\r\n") << c.fault.name;
    EXPECT_EQ(ReadFile(s.dir / "LISTE.IND"), ManyLines(5000));
    EXPECT_NE(std::find(rows.begin(), rows.end(), c.notice), rows.end())
        << ::testing::PrintToString(rows);
  }
}

// A list name that stands for something else than a regular file is said to be unusable,
// not "not found", and is neither opened (a FIFO would hang) nor created over.
TEST(ListOutput, AListNameThatIsNoRegularFileIsReportedAsSuch) {
  Session s(test::ListMessages());
  ASSERT_EQ(::mkfifo((s.dir / "TUBE.IND").c_str(), 0600), 0);
  std::filesystem::create_directory(s.dir / "REP.IND");
  const std::vector<std::string> rows = Notices(s, "IOtube<Enter>IOrep<Enter>");
  for (const char* name : {"TUBE.IND", "REP.IND"}) {
    EXPECT_NE(
        std::find(rows.begin(), rows.end(),
                  "Fichier " + std::string(name) + " illisible ou protégé : liste non ouverte"),
        rows.end())
        << ::testing::PrintToString(rows);
  }
  EXPECT_TRUE(std::filesystem::is_fifo(s.dir / "TUBE.IND"));
  EXPECT_TRUE(std::filesystem::is_directory(s.dir / "REP.IND"));
}

}  // namespace
}  // namespace quorin
