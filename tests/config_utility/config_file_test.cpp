// Configuration file lines: answers turned into paths, and the file read and written on disk.
#include "config_utility/config_file.h"

#include <gtest/gtest.h>

#include "config_utility/test_files.h"

namespace quorin::cf::testing {
namespace {

TEST(FileNamePart, KeepsOnlyTheNameAfterTheLastSeparator) {
  const struct {
    const char* old_line;
    int line_number;
    const char* name;
  } cases[] = {
      {"DIC QUORIN.DIC", 6, "QUORIN.DIC"},
      {"DIC C:\\TEXTES\\QUORIN.DIC", 6, "QUORIN.DIC"},
      {"VER d:\\Document\\BIBLE.VER", 7, "BIBLE.VER"},
      {"COD A:QUORIN.COD", 8, "QUORIN.COD"},
      {"SCR /usr/share/quorin/ecran.scr", 9, "ecran.scr"},
      {"HLP C:\\AIDE\\", 10, "QUORIN.HLP"},
      {"MES", 11, "QUORIN.MES"},
      {"MES ", 11, "QUORIN.MES"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileNamePart(c.old_line, c.line_number), c.name) << c.old_line;
  }
  EXPECT_EQ(NewFileLine("dic C:\\X\\Y\\quorin.dic", 6, "/srv/bible"), "dic /srv/bible/quorin.dic");
  EXPECT_EQ(NewFileLine("MES QUORIN.MES", 11, "/"), "MES /QUORIN.MES");
}

// The reader keeps 79 characters of a value and takes a line for the first key it holds, so a
// directory may not bring in another key (case does not count) nor run past that length.
TEST(FileLineProblem, RefusesWhatTheReaderWouldReadOtherwise) {
  const struct {
    std::string line;
    const char* problem;  // nullptr: read back as written
  } cases[] = {
      {"DIC /home/marie/bible/QUORIN.DIC", nullptr},
      {"VER /srv/dic/QUORIN.VER", "contient DIC"},
      {"DIC /srv/universite/QUORIN.DIC", nullptr},  // DIC comes before VER
      {"COD /home/univERsite/QUORIN.COD", "contient VER"},
      {"MES /home/remi/QUORIN.MES", "une remarque"},
      {"HLP /imprimeur/QUORIN.HLP", "contient IMP"},
      {"SCR /" + std::string(67, 'x') + "/QUORIN.SCR", nullptr},  // 79 characters kept
      {"SCR /" + std::string(68, 'x') + "/QUORIN.SCR", "trop long"},
  };
  for (const auto& c : cases) {
    const auto problem = FileLineProblem(c.line);
    if (c.problem == nullptr) {
      EXPECT_EQ(problem, std::nullopt) << c.line;
    } else {
      ASSERT_TRUE(problem) << c.line;
      EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
    }
  }
}

class ConfigFileTest : public TempDirTest {};

TEST_F(ConfigFileTest, ReadsElevenLinesWhateverTheLineEnds) {
  std::string bytes;
  for (int i = 1; i <= 10; ++i) bytes += "line " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
  bytes += std::string(300, 'x');  // the last line without a line end, too long
  bytes += "\r\nline 12\r\n";
  WriteBytes(ConfigFile(), bytes);
  const ReadResult read = ReadConfigFile(ConfigFile());
  ASSERT_EQ(read.status, ReadStatus::kRead) << read.error;
  EXPECT_EQ(read.lines[0], "line 1");
  EXPECT_EQ(read.lines[1], "line 2");
  EXPECT_EQ(read.lines[9], "line 10");
  EXPECT_EQ(read.lines[10], std::string(255, 'x'));
}

TEST_F(ConfigFileTest, CountsLinesLikeAReaderOfTextFiles) {
  const struct {
    std::string bytes;
    bool enough;
  } cases[] = {
      {FileOf(std::vector<std::string>(11, "")), true},         // empty lines count
      {FileOf(std::vector<std::string>(10, "a")) + "b", true},  // unended last line counts
      {FileOf(std::vector<std::string>(10, "a")), false},
      {"", false},
  };
  for (const auto& c : cases) {
    WriteBytes(ConfigFile(), c.bytes);
    const ReadResult read = ReadConfigFile(ConfigFile());
    EXPECT_EQ(read.status, c.enough ? ReadStatus::kRead : ReadStatus::kFailed) << c.bytes;
  }
  EXPECT_NE(ReadConfigFile(ConfigFile()).error.find("0 ligne,"), std::string::npos);
  EXPECT_EQ(ReadConfigFile(dir_ / "ABSENT.CFG").status, ReadStatus::kMissing);
}

TEST_F(ConfigFileTest, WriteKeepsThePermissionsOfTheFileItReplaces) {
  WriteBytes(ConfigFile(), "old");
  std::filesystem::permissions(ConfigFile(), std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::owner_write |
                                                 std::filesystem::perms::group_read);
  ASSERT_EQ(WriteConfigFile(ConfigFile(), DefaultLines()), std::nullopt);
  EXPECT_EQ(ReadBytes(ConfigFile()), FileOf(kDefaultLines));
  EXPECT_EQ(std::filesystem::status(ConfigFile()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
}

// When the new file cannot be made beside the old one (here a directory sits in its place),
// nothing is replaced.
TEST_F(ConfigFileTest, FailedWriteLeavesTheOldFile) {
  WriteBytes(ConfigFile(), "old\r\n");
  std::filesystem::create_directories(dir_ / "QUORIN.CFG.tmp" / "inside");
  const auto error = WriteConfigFile(ConfigFile(), DefaultLines());
  ASSERT_NE(error, std::nullopt);
  // The system's reason in French too, whatever the locale.
  EXPECT_EQ(*error, "écriture de QUORIN.CFG impossible : le fichier existe déjà");
  EXPECT_EQ(ReadBytes(ConfigFile()), "old\r\n");
}

}  // namespace
}  // namespace quorin::cf::testing
