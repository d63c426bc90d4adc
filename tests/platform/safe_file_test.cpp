// Safe files: a replaced file is its old self or the whole new version, whatever fails and
// whatever stands where the temporary goes; reading tells a failure from the end.
#include "platform/safe_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/text_file.h"
#include "test_support.h"

namespace quorin {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "GEN  1:" + std::to_string(i) + "\r\n";
  return s;
}

TEST(ReplacementFile, CommitReplacesWholeAndKeepsPermissions) {
  TempDir dir;
  const std::string list = dir / "OWN.IND";
  WriteFile(list, "old\r\n");
  ::chmod(list.c_str(), 0600);
  for (const std::string temp : {"tmp.$$$", ""}) {
    ReplacementFile out;
    ASSERT_TRUE(out.Create(list, nullptr, temp)) << temp;
    EXPECT_EQ(ModeOf(out.temp_path()), 0600u);
    out.Write(Lines(20000));
    EXPECT_EQ(ReadFile(list), "old\r\n") << "replaced before the commit";
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(ReadFile(list), Lines(20000));
    EXPECT_EQ(ModeOf(list), 0600u);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"OWN.IND"});
    WriteFile(list, "old\r\n");
  }
}

TEST(ReplacementFile, NewTargetTakesTheModeAskedLessTheUmask) {
  TempDir dir;
  const mode_t old_mask = ::umask(022);
  ReplacementFile out;
  ASSERT_TRUE(out.Create(dir / "NEW.TXT", nullptr, "", 0666));
  out.Write("x");
  ASSERT_TRUE(out.Commit());
  ::umask(old_mask);
  EXPECT_EQ(ModeOf(dir / "NEW.TXT"), 0644u);
  EXPECT_EQ(ReadFile(dir / "NEW.TXT"), "x");
}

TEST(ReplacementFile, NeverWritesThroughWhatStandsAtTheTemporaryName) {
  TempDir dir;
  const std::string list = dir / "OWN.IND";
  WriteFile(list, "mine\r\n");
  WriteFile(dir / "other", "other\r\n");
  std::filesystem::create_symlink(dir / "other", dir / "tmp.$$$");
  {
    ReplacementFile out;
    EXPECT_FALSE(out.Create(list, nullptr, "tmp.$$$"));
    EXPECT_EQ(out.error(), EEXIST);
    EXPECT_FALSE(out.Write("x") && out.Commit());
  }
  EXPECT_EQ(ReadFile(list), "mine\r\n");
  EXPECT_EQ(ReadFile(dir / "other"), "other\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "tmp.$$$")) << "someone else's link removed";
  EXPECT_FALSE(std::filesystem::is_symlink(list));
}

TEST(ReplacementFile, LinkedTargetKeepsItsLinkAndGetsItsFileReplaced) {
  TempDir dir;
  std::filesystem::create_directory(dir / "real");
  WriteFile(dir / "real/LIST.IND", "old\r\n");
  std::filesystem::create_symlink(dir / "real/LIST.IND", dir / "LIST.IND");
  ReplacementFile out;
  ASSERT_TRUE(out.Create(dir / "LIST.IND", nullptr, "tmp.$$$"));
  out.Write("new\r\n");
  ASSERT_TRUE(out.Commit());
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "LIST.IND"));
  EXPECT_EQ(ReadFile(dir / "real/LIST.IND"), "new\r\n");
  EXPECT_EQ(Entries(dir / "real"), std::vector<std::string>{"LIST.IND"});
}

TEST(ReplacementFile, RefusesToReplaceWhatIsNotARegularFile) {
  TempDir dir;
  std::filesystem::create_directory(dir / "D.IND");
  ReplacementFile out;
  EXPECT_FALSE(out.Create(dir / "D.IND"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "D.IND"));
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"D.IND"});
}

TEST(ReplacementFile, AbandonedOrDestroyedLeavesNoTemporary) {
  TempDir dir;
  WriteFile(dir / "A.TXT", "a");
  {
    ReplacementFile out;
    ASSERT_TRUE(out.Create(dir / "A.TXT"));
    out.Write("partial");
  }
  ReplacementFile out;
  ASSERT_TRUE(out.Create(dir / "A.TXT", nullptr, "tmp.$$$"));
  out.Abandon();
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"A.TXT"});
  EXPECT_EQ(ReadFile(dir / "A.TXT"), "a");
}

// Each injected failure midway leaves the target as it was, no temporary, and the errno.
TEST(ReplacementFile, FailureMidwayLeavesTheTargetAsItWas) {
  struct Case {
    FileFault fault;
    int error;
  } cases[] = {
      {{"OWN.IND", FileOp::kWrite, 100000, EIO}, EIO},
      {{"own.ind", FileOp::kWrite, 70000, ENOSPC}, ENOSPC},
      {{"", FileOp::kWrite, 4097, EFBIG}, EFBIG},
      {{"OWN.IND", FileOp::kFlush, 0, EIO}, EIO},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string list = dir / "OWN.IND";
    WriteFile(list, Lines(100));
    FileFaults faults;
    faults.Add(c.fault);
    ReplacementFile out;
    ASSERT_TRUE(out.Create(list, &faults, "tmp.$$$"));
    for (int i = 0; i < 50; ++i) out.Write(Lines(1000));
    EXPECT_FALSE(out.Commit());
    EXPECT_EQ(out.error(), c.error);
    EXPECT_EQ(ReadFile(list), Lines(100));
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"OWN.IND"});
  }
}

TEST(ReplacementFile, FaultOnAnotherFileChangesNothing) {
  TempDir dir;
  FileFaults faults;
  faults.Add({"OTHER.IND", FileOp::kWrite, 0, EIO});
  ReplacementFile out;
  ASSERT_TRUE(out.Create(dir / "OWN.IND", &faults));
  out.Write("x");
  EXPECT_TRUE(out.Commit());
}

// The real limit: with SIGXFSZ ignored the write fails with EFBIG and the program lives.
TEST(ReplacementFile, FileSizeLimitIsAnErrorNotAnEnd) {
  TempDir dir;
  const std::string list = dir / "OWN.IND";
  WriteFile(list, Lines(100));
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = {100000, 100000};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    ReplacementFile out;
    if (!out.Create(list, nullptr, "tmp.$$$")) std::_Exit(2);
    for (int i = 0; i < 50; ++i) out.Write(Lines(1000));
    std::_Exit(!out.Commit() && out.error() == EFBIG ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(list), Lines(100));
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"OWN.IND"});
}

TEST(SafeCopy, CopiesWholeWithTheOriginalsPermissions) {
  TempDir dir;
  WriteFile(dir / "N.NOT", Lines(5000));
  ::chmod((dir / "N.NOT").c_str(), 0600);
  WriteFile(dir / "N.BAK", "older backup");
  ::chmod((dir / "N.BAK").c_str(), 0644);
  EXPECT_EQ(SafeCopy(dir / "N.NOT", dir / "N.BAK"), 0);
  EXPECT_EQ(ReadFile(dir / "N.BAK"), Lines(5000));
  EXPECT_EQ(ModeOf(dir / "N.BAK"), 0600u);
}

TEST(SafeCopy, ReadOrWriteFailureKeepsTheOldCopy) {
  for (FileFault fault : {FileFault{"N.NOT", FileOp::kRead, 10000, EIO},
                          FileFault{"N.BAK", FileOp::kWrite, 10000, ENOSPC}}) {
    TempDir dir;
    WriteFile(dir / "N.NOT", Lines(5000));
    WriteFile(dir / "N.BAK", "older backup");
    FileFaults faults;
    faults.Add(fault);
    EXPECT_EQ(SafeCopy(dir / "N.NOT", dir / "N.BAK", &faults), fault.error);
    EXPECT_EQ(ReadFile(dir / "N.BAK"), "older backup");
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"N.BAK", "N.NOT"}));
  }
  TempDir dir;
  EXPECT_EQ(SafeCopy(dir / "MISSING", dir / "N.BAK"), ENOENT);
  EXPECT_FALSE(test::FileExists(dir / "N.BAK"));
}

TEST(InputFile, TellsMissingFromNotRegularWithoutWaiting) {
  TempDir dir;
  std::filesystem::create_directory(dir / "DIR");
  ASSERT_EQ(::mkfifo((dir / "FIFO").c_str(), 0600), 0);
  InputFile in;
  EXPECT_EQ(in.Open(dir / "MISSING"), OpenStatus::kNotFound);
  EXPECT_EQ(in.Open(dir / "DIR"), OpenStatus::kNotRegular);
  EXPECT_EQ(in.Open(dir / "FIFO"), OpenStatus::kNotRegular);
  EXPECT_EQ(in.Open("/dev/zero"), OpenStatus::kNotRegular);
  EXPECT_FALSE(in.is_open());
  if (::geteuid() != 0) {
    WriteFile(dir / "LOCKED", "x");
    ::chmod((dir / "LOCKED").c_str(), 0);
    EXPECT_EQ(in.Open(dir / "LOCKED"), OpenStatus::kUnreadable);
  }
}

TEST(TextFileReader, ReadErrorIsNotTheEndOfTheFile) {
  TempDir dir;
  WriteFile(dir / "L.IND", Lines(10000));
  FileFaults faults;
  faults.Add({"L.IND", FileOp::kRead, 4096, EIO});
  TextFileReader in;
  ASSERT_TRUE(in.Open(dir / "L.IND", &faults));
  std::string line, all;
  int lines = 0;
  while (in.ReadLine(line)) ++lines;
  EXPECT_TRUE(in.Failed());
  EXPECT_EQ(in.error(), EIO);
  EXPECT_LT(lines, 4096 / 10);
  ASSERT_TRUE(in.Open(dir / "L.IND", &faults));
  while (in.ReadRawLine(line)) all += line;
  EXPECT_TRUE(in.Failed());
  EXPECT_TRUE(Lines(10000).starts_with(all));
  EXPECT_EQ(all.back(), '\n') << "a cut line was given as a line";
}

TEST(TextFileReader, RawLinesGiveTheFileBackByteForByte) {
  TempDir dir;
  const std::string bytes = "GEN  1:  1\r\n" + std::string(300, 'c') + "\r\nlone LF\nlone CR\r" +
                            std::string("bin\x01\xff\0z\r\n", 8) + "EXO  2:  3\x1a" +
                            "after mark\r\nno end";
  WriteFile(dir / "L.IND", bytes);
  TextFileReader in;
  ASSERT_TRUE(in.Open(dir / "L.IND"));
  std::string line, all;
  std::vector<bool> texts;
  bool text = false;
  while (in.ReadRawLine(line, &text)) {
    all += line;
    texts.push_back(text);
  }
  EXPECT_FALSE(in.Failed());
  EXPECT_EQ(all, bytes);
  EXPECT_EQ(texts, (std::vector<bool>{true, true, true, true, true, true, false}));
  // The reader's own view stops at the mark and cuts long lines.
  ASSERT_TRUE(in.Rewind());
  std::vector<std::string> lines;
  while (in.ReadLine(line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], std::string(255, 'c'));
  EXPECT_EQ(lines[5], "EXO  2:  3");
}

// The block-wise reading gives the lines ReadLine gives, whatever ends them and wherever
// the read-ahead block is cut.
TEST(TextFileReader, LinesTakenABlockAtATimeAreTheLinesReadOneByOne) {
  std::string mixed;  // every line end, lengths around the cut of the 16-byte scan
  uint32_t x = 7;
  for (int i = 0; i < 4000; ++i) {
    x = x * 1103515245u + 12345u;
    mixed += std::string((x >> 16) % 40, static_cast<char>('a' + i % 26));
    if (i % 97 == 0) mixed += '\t';
    const char* ends[] = {"\r\n", "\n", "\r", "\r\n", "\r\n"};
    mixed += ends[(x >> 8) % 5];
  }
  const std::string block_cut = std::string(8191, 'a') + "\r\nb\r\n";  // CR last in the block
  const std::string cases[] = {
      "",
      "one",
      "one\r\ntwo\r\n",
      "lf\nonly\n",
      "cr\ronly\r",
      "\r\n\r\n\n\r\rx",
      "no end\r\nat last",
      "mark\r\nin\x1amid line\r\nafter",
      "\x1a",
      "line\r\n\x1a"
      "after the mark",
      std::string(300, 'c') + "\r\nshort\r\n" + std::string(9000, 'd') + "\r\ne",
      block_cut,
      std::string(8190, 'a') + "\r\n" + std::string(8190, 'b') + "\n" + "tail",
      mixed,
      mixed + "\x1a" + mixed,
  };
  TempDir dir;
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.substr(0, 40));
    WriteFile(dir / "L.TXT", bytes);
    for (size_t max : {size_t{23}, size_t{255}}) {
      TextFileReader one, block;
      ASSERT_TRUE(one.Open(dir / "L.TXT"));
      ASSERT_TRUE(block.Open(dir / "L.TXT"));
      std::vector<std::string> expected, got;
      std::string line;
      while (one.ReadLine(line, max)) expected.push_back(line);
      std::string_view views[7];  // a small batch, so that batches end everywhere
      while (size_t n = block.NextLines(views, std::size(views), max))
        for (size_t i = 0; i < n; ++i) got.emplace_back(views[i]);
      EXPECT_EQ(got, expected) << "max " << max;
      EXPECT_TRUE(block.Eof());
      EXPECT_FALSE(block.Failed());
    }
  }
}

TEST(TextFileReader, ABlockThatCannotBeReadEndsTheLinesAsAFailure) {
  TempDir dir;
  WriteFile(dir / "L.IND", Lines(10000));
  FileFaults faults;
  faults.Add({"L.IND", FileOp::kRead, 20000, EIO});
  TextFileReader in;
  ASSERT_TRUE(in.Open(dir / "L.IND", &faults));
  std::string_view views[512];
  size_t lines = 0;
  while (size_t n = in.NextLines(views, std::size(views), 255)) lines += n;
  EXPECT_TRUE(in.Failed());
  EXPECT_LT(lines, 20000u / 10);
}

}  // namespace
}  // namespace quorin
