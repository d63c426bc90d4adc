// Configuration file lines: answers turned into paths, and the file read and written on disk.
#include "config_utility/config_file.h"

#include <gtest/gtest.h>

#include "config_utility/test_files.h"

namespace quorin::cf::testing {
namespace {

TEST(DriveText, FirstCharacterMustBeADriveFromAToD) {
  EXPECT_EQ(DriveText("C"), "C:\\");
  EXPECT_EQ(DriveText("cd"), "c:\\");
  EXPECT_EQ(DriveText("b:\\TEXTES"), "b:\\");
  for (const char* refused : {"", "E", "e", " c", "1", ":"}) {
    EXPECT_EQ(DriveText(refused), std::nullopt) << '"' << refused << '"';
  }
}

TEST(DirectoryText, CutsToEightThenBeforeTheFirstSeparator) {
  const struct {
    const char* answer;
    const char* directory;
  } cases[] = {
      {"TEXTES", "TEXTES\\"},
      {"Documentation", "Document\\"},
      {"TEXTES\\NT", "TEXTES\\"},
      {"TEXTES/NT", "TEXTES\\"},
      {"", ""},
      {"\\TEXTES", ""},
      {"ABCDEFGH\\I", "ABCDEFGH\\"},
      {"ABCDEFGHI\\J", "ABCDEFGH\\"},
      {"a b", "a b\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(DirectoryText(c.answer), c.directory) << c.answer;
}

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
  EXPECT_EQ(NewFileLine("dic C:\\X\\Y\\quorin.dic", 6, "d:\\", "Document\\"),
            "dic d:\\Document\\quorin.dic");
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
  EXPECT_NE(error->find("écriture de QUORIN.CFG impossible"), std::string::npos) << *error;
  EXPECT_EQ(ReadBytes(ConfigFile()), "old\r\n");
}

}  // namespace
}  // namespace quorin::cf::testing
