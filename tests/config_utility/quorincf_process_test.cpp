// The quorincf program itself with piped input: exit status, error report, and the file on disk.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "config_utility/test_files.h"

namespace quorin::cf::testing {
namespace {

struct ProcessRun {
  int exit_status = -1;
  std::string output;
  std::string errors;
};

class QuorincfProcessTest : public TempDirTest {
 protected:
  // Runs quorincf in the test directory with `input` on its standard input; with no_file_space,
  // every write to a file fails as on a full disk. Output and errors come back through pipes,
  // which that limit does not touch.
  ProcessRun RunQuorincf(const std::string& input, bool no_file_space = false) {
    WriteBytes(dir_ / ".input", input);
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int in = ::open((dir_ / ".input").c_str(), O_RDONLY);
      if (in < 0 || ::chdir(dir_.c_str()) != 0) ::_exit(120);
      ::dup2(in, 0), ::dup2(out[1], 1), ::dup2(err[1], 2);
      ::close(out[0]), ::close(err[0]), ::close(out[1]), ::close(err[1]);
      if (no_file_space) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &none);
      }
      ::execl(QUORINCF_PATH, "quorincf", static_cast<char*>(nullptr));
      ::_exit(122);
    }
    ::close(out[1]), ::close(err[1]);
    ProcessRun run;
    pollfd fds[] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[] = {&run.output, &run.errors};
    for (int open_pipes = 2; open_pipes > 0;) {
      if (::poll(fds, 2, -1) < 0) break;
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          sinks[i]->append(buffer, static_cast<size_t>(n));
        } else {
          ::close(fds[i].fd);
          fds[i].fd = -1;
          --open_pipes;
        }
      }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

  bool TemporaryLeft() const { return std::filesystem::exists(dir_ / "QUORIN.CFG.tmp"); }
};

const std::vector<std::string> kOldLines = {
    "rem: a",
    "rem: b",
    "rem: c",
    "rem: d",
    "IMP EPSON",
    "DIC C:\\TEXTES\\QUORIN.DIC",
    "VER C:\\TEXTES\\QUORIN.VER",
    "COD QUORIN.COD",
    "SCR QUORIN.SCR",
    "HLP QUORIN.HLP",
    "MES QUORIN.MES",
};

TEST_F(QuorincfProcessTest, ResetWritesTheFileAndEndsWithTheClosingScreen) {
  const ProcessRun run = RunQuorincf("x\nR\n");
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(ReadBytes(ConfigFile()), FileOf(kDefaultLines));
  EXPECT_NE(run.output.find("Programme de configuration Version " QUORIN_VERSION),
            std::string::npos);
  EXPECT_NE(run.output.find("(R/M)? x\r\n\a\r\n"), std::string::npos);  // answer shown, one beep
  EXPECT_NE(run.output.find("**** TERMINE ****\r\n\a\r\n\a\r\n\a\r\n"), std::string::npos);
}

TEST_F(QuorincfProcessTest, EndOfInputStopsWithAnErrorAndTheOldFile) {
  WriteBytes(ConfigFile(), FileOf(kOldLines));
  const ProcessRun run = RunQuorincf("M\nh\no\nd\n");
  EXPECT_NE(run.exit_status, 0);
  EXPECT_NE(run.errors.find("quorincf : erreur : l'entrée s'est terminée"), std::string::npos)
      << run.errors;
  EXPECT_EQ(ReadBytes(ConfigFile()), FileOf(kOldLines));
}

TEST_F(QuorincfProcessTest, EscLeavesWithoutWritingAndSaysSo) {
  const ProcessRun run = RunQuorincf("M\nh\n\x1b\n");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.errors, "quorincf : abandon par Échap ; QUORIN.CFG n'a pas été modifié.\n");
  EXPECT_FALSE(std::filesystem::exists(ConfigFile()));
  EXPECT_FALSE(TemporaryLeft());
}

#ifdef QUORIN_READER_PATH
// The last word of each program's --version line.
std::string VersionOf(const char* program) {
  std::FILE* p = ::popen((std::string("'") + program + "' --version").c_str(), "r");
  if (p == nullptr) return {};
  std::string line;
  for (int c; (c = std::fgetc(p)) != EOF && c != '\n';) line += static_cast<char>(c);
  ::pclose(p);
  return line.substr(line.rfind(' ') + 1);
}

TEST(QuorincfVersion, IsTheReaders) {
  const std::string reader = VersionOf(QUORIN_READER_PATH);
  EXPECT_FALSE(reader.empty());
  EXPECT_EQ(VersionOf(QUORINCF_PATH), reader);
}
#endif

TEST_F(QuorincfProcessTest, ShortFileStopsWithAnErrorAndStaysAsItWas) {
  WriteBytes(ConfigFile(), "rem: seul\r\n");
  const ProcessRun run = RunQuorincf("R\n");
  EXPECT_NE(run.exit_status, 0);
  EXPECT_NE(run.errors.find("QUORIN.CFG n'a que 1 ligne"), std::string::npos) << run.errors;
  EXPECT_EQ(ReadBytes(ConfigFile()), "rem: seul\r\n");
}

TEST_F(QuorincfProcessTest, FullDiskAtTheEndKeepsTheOldFile) {
  WriteBytes(ConfigFile(), FileOf(kOldLines));
  const ProcessRun run = RunQuorincf("R\n", /*no_file_space=*/true);
  EXPECT_NE(run.exit_status, 0);
  EXPECT_NE(run.errors.find("écriture de QUORIN.CFG impossible"), std::string::npos) << run.errors;
  EXPECT_EQ(run.output.find("TERMINE"), std::string::npos);
  EXPECT_EQ(ReadBytes(ConfigFile()), FileOf(kOldLines));
  EXPECT_FALSE(TemporaryLeft());
}

TEST_F(QuorincfProcessTest, FullDiskWithoutFileCreatesNothingAndAsksNothing) {
  const ProcessRun run = RunQuorincf("R\n", /*no_file_space=*/true);
  EXPECT_NE(run.exit_status, 0);
  EXPECT_NE(run.errors.find("écriture de QUORIN.CFG impossible"), std::string::npos) << run.errors;
  EXPECT_EQ(run.output.find("(R/M)"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(ConfigFile()));
  EXPECT_FALSE(TemporaryLeft());
}

}  // namespace
}  // namespace quorin::cf::testing
