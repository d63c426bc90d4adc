// Reference lists when the disk refuses: a list directory that cannot be written, and a
// disk that fills up during the rewrite of the remove command or while a line is added.
// Each case runs in a child process, which may lower its own file-size limit or drop root.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "lists/list_test_messages.h"
#include "session/session_fixture.h"

namespace quorin {
namespace {

using test::BecomeUnprivileged;
using test::Expect;
using test::Finish;
using test::ListText;
using test::ReadFile;
using test::Session;
using test::WriteFile;

constexpr const char* kListError = "Erreur sur le fichier liste";

std::vector<std::string> SomeReferences(int n) {
  std::vector<std::string> out;
  char buf[32];
  for (int c = 2; static_cast<int>(out.size()) < n; ++c)
    for (int v = 1; v <= 5 && static_cast<int>(out.size()) < n; ++v) {
      std::snprintf(buf, sizeof buf, "GEN%3d:%3d", c, v);
      out.push_back(buf);
    }
  return out;
}

// Counts the list-error notices (shown for 2 seconds) while the session runs.
int CountListErrors(Session& s, const std::string& keys) {
  int n = 0;
  s.pf.on_delay = [&](int ms) {
    if (ms == 2000 && s.Row(24) == kListError) ++n;
  };
  s.Run(keys);
  return n;
}

std::string ReadOnlyListDirectory() {
  Session s(test::ListMessages());
  const std::vector<std::string> refs = SomeReferences(6);
  std::filesystem::create_directory(s.dir / "ro");
  WriteFile(s.dir / "ro/LISTE.IND", ListText(refs));
  if (!BecomeUnprivileged(s.dir.path())) return "could not drop root\n";
  ::chmod((s.dir / "ro").c_str(), 0555);
  // The copy of the remove command cannot be made beside the list; F2 still appends.
  const int errors = CountListErrors(s, "IOro\\liste<Enter>IEgen 2 1<Enter><F2>");
  ::chmod((s.dir / "ro").c_str(), 0755);
  std::vector<std::string> expected = refs;
  expected.push_back("GEN  1:  1");
  return Expect(errors == 1, "list errors shown: " + std::to_string(errors)) +
         Expect(ReadFile(s.dir / "ro/LISTE.IND") == ListText(expected),
                "list changed: " + ReadFile(s.dir / "ro/LISTE.IND"));
}

// Files may grow to `limit` bytes from now on; a write beyond fails with EFBIG instead
// of killing the process.
void LimitFileSize(rlim_t limit) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit rl;
  ::getrlimit(RLIMIT_FSIZE, &rl);
  rl.rlim_cur = limit;
  ::setrlimit(RLIMIT_FSIZE, &rl);
}

std::string DiskFullDuringTheRemoveCopy() {
  Session s(test::ListMessages());
  const std::vector<std::string> refs = SomeReferences(30);
  const std::string before = ListText(refs);
  WriteFile(s.dir / "LISTE.IND", before);
  LimitFileSize(100);
  // The copy fails part-way; then the list itself is full and takes no more lines.
  const int errors = CountListErrors(s, "IOliste<Enter>IEgen 2 1<Enter><F2>");
  return Expect(errors == 2, "list errors shown: " + std::to_string(errors)) +
         Expect(ReadFile(s.dir / "LISTE.IND") == before, "references lost") +
         Expect(!test::FileExists(s.dir / "tmp.$$$"), "the copy was left behind");
}

std::string DiskFullInTheMiddleOfAnAddedLine() {
  Session s(test::ListMessages());
  const std::string before = ListText(SomeReferences(3));
  WriteFile(s.dir / "LISTE.IND", before);
  LimitFileSize(before.size() + 5);  // half a line more fits
  const int errors = CountListErrors(s, "IOliste<Enter><F2>");
  return Expect(errors == 1, "list errors shown: " + std::to_string(errors)) +
         Expect(ReadFile(s.dir / "LISTE.IND") == before,
                "half a line was left: " + ReadFile(s.dir / "LISTE.IND"));
}

// F2 refused in the middle of its line by the file layer (an I/O error, a full disk, a
// file-size limit): the list keeps exactly the bytes it had and the list error shows. For
// the list's append handle the fault's byte mark is the list's size.
TEST(ListFailure, F2RefusedInTheMiddleOfItsLineLeavesTheListAsItWas) {
  for (const int error : {EIO, ENOSPC, EFBIG}) {
    SCOPED_TRACE(error);
    Session s(test::ListMessages());
    const std::string before = ListText(SomeReferences(3));
    WriteFile(s.dir / "LISTE.IND", before);
    s.pf.file_faults.Add({"liste.ind", FileOp::kWrite, before.size() + 4, error});
    EXPECT_EQ(CountListErrors(s, "IOliste<Enter><F2>Vgen 2 1<Enter><F2>"), 2);
    EXPECT_EQ(ReadFile(s.dir / "LISTE.IND"), before);
  }
}

TEST(ListFailureDeathTest, ARemoveCopyThatCannotBeCreatedLosesNothing) {
  EXPECT_EXIT(Finish(ReadOnlyListDirectory()), ::testing::ExitedWithCode(0), "");
}

TEST(ListFailureDeathTest, ADiskFullDuringTheRemoveCopyLosesNothing) {
  EXPECT_EXIT(Finish(DiskFullDuringTheRemoveCopy()), ::testing::ExitedWithCode(0), "");
}

TEST(ListFailureDeathTest, ALineCutShortByAFullDiskIsTakenBack) {
  EXPECT_EXIT(Finish(DiskFullInTheMiddleOfAnAddedLine()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quorin
