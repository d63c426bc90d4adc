// Configuration file: keyed lines, the REM and IMP rules, values from the fifth column.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "context/config.h"
#include "platform/host_files.h"
#include "platform/scripted_platform.h"
#include "test_support.h"

namespace quorin {
namespace {

struct ConfigCase {
  const char* name;
  std::vector<std::string> lines;
  char printer;
  std::string dictionary;
  std::string verse;
};

void PrintTo(const ConfigCase& c, std::ostream* os) {
  *os << c.name << ": " << testing::PrintToString(c.lines);
}

class ConfigLines : public testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigLines, GiveTheExpectedFields) {
  const ConfigCase& c = GetParam();
  ReaderConfiguration cfg;
  for (const std::string& line : c.lines) ApplyConfigurationLine(cfg, line);
  EXPECT_EQ(cfg.printer_kind, c.printer);
  EXPECT_EQ(cfg.dictionary_file, c.dictionary);
  EXPECT_EQ(cfg.verse_file, c.verse);
}

const std::string kRem1 =
    "rem: IMP=IMPrimante. 3 actuellement: IBM (Proprinter), EPSON, HPLASERJET.";
const std::string kRem2 =
    "rem: DIC=fichier DICtionnaire, VER=fichier VERsets, COD= fichier COD\x82.";

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigLines,
    testing::Values(
        ConfigCase{"CommentsOnly",
                   {kRem1, kRem2, "rem: (MES=fichier MESsages)."},
                   'P',
                   "QUORIN.DIC",
                   "QUORIN.VER"},
        ConfigCase{"LowerCaseKeys",
                   {"imp epson", "dic c:\\textes\\quorin.dic"},
                   'E',
                   "C:\\TEXTES\\QUORIN.DIC",
                   "QUORIN.VER"},
        ConfigCase{"RemInsideAPathMakesAComment",
                   {"DIC C:\\REMARQUE\\QUORIN.DIC"},
                   'P',
                   "QUORIN.DIC",
                   "QUORIN.VER"},
        ConfigCase{"ImportDirectoryMakesAPrinterLine",
                   {"DIC C:\\IMPORT\\QUORIN.DIC"},
                   'C',
                   "QUORIN.DIC",
                   "QUORIN.VER"},
        ConfigCase{
            "ValueFromTheFifthCharacter", {"  DIC QUORIN.DIC"}, 'P', "C QUORIN.DIC", "QUORIN.VER"},
        ConfigCase{"KeyAloneGivesAnEmptyName", {"DIC"}, 'P', "", "QUORIN.VER"},
        ConfigCase{"LaterLineWins", {"VER A.VER", "VER B.VER"}, 'P', "QUORIN.DIC", "B.VER"},
        ConfigCase{"ShortImpLine", {"IMP"}, ' ', "QUORIN.DIC", "QUORIN.VER"},
        ConfigCase{"HpPrinter", {"IMP HPLASERJET"}, 'H', "QUORIN.DIC", "QUORIN.VER"}),
    [](const testing::TestParamInfo<ConfigCase>& info) { return info.param.name; });

TEST(Configuration, LongValueKeepsSeventyNineCharacters) {
  ReaderConfiguration cfg;
  ApplyConfigurationLine(cfg, "DIC " + std::string(100, 'X'));
  EXPECT_EQ(cfg.dictionary_file, std::string(79, 'X'));
}

TEST(Configuration, ReadsTheFileAndSurvivesJunk) {
  test::TempDir dir;
  ScriptedPlatform pf;
  EXPECT_EQ(ReadConfiguration(pf).printer_kind, 'P');  // no file: defaults

  test::WriteFile("QUORIN.CFG", "IMP EPSON\r\nVER TEXTES\\QUORIN.VER\r\nMES MY.MES\r\n");
  ReaderConfiguration cfg = ReadConfiguration(pf);
  EXPECT_EQ(cfg.printer_kind, 'E');
  EXPECT_EQ(cfg.verse_file, "TEXTES\\QUORIN.VER");
  EXPECT_EQ(cfg.message_file, "MY.MES");

  std::string junk;
  for (int i = 0; i < 100000; ++i) junk.push_back(static_cast<char>((i * 7919) % 256));
  test::WriteFile("QUORIN.CFG", junk);
  cfg = ReadConfiguration(pf);  // whatever it reads, it reads without failing
  EXPECT_LE(cfg.dictionary_file.size(), 79u);
}

TEST(NameResolution, MatchesComponentsWithoutRegardToCase) {
  test::TempDir dir;
  ScriptedPlatform pf;
  test::WriteFile("quorin.dic", "x");
  ASSERT_EQ(::mkdir("textes", 0755), 0);
  test::WriteFile("textes/quorin.dic", "y");
  EXPECT_EQ(ResolveDataFile(pf, "QUORIN.DIC"), dir / "quorin.dic");
  pf.dos_root = dir.path();  // C:\ is the test's root
  EXPECT_EQ(ResolveDataFile(pf, "C:\\TEXTES\\QUORIN.DIC"), dir / "textes/quorin.dic");
  EXPECT_EQ(ResolveDataFile(pf, "\\textes\\QUORIN.dic"), dir / "textes/quorin.dic");
  pf.dos_root = "/";
  EXPECT_EQ(ResolveDataFile(pf, "TEXTES/Quorin.Dic"), dir / "textes/quorin.dic");
  EXPECT_EQ(ResolveDataFile(pf, "textes"), "");  // a directory is not a data file
  EXPECT_EQ(ResolveDataFile(pf, "MISSING.DIC"), "");
}

TEST(NameResolution, SearchesThePathInOrder) {
  test::TempDir dir;
  ScriptedPlatform pf;
  for (const char* d : {"a", "b", "c"}) ASSERT_EQ(::mkdir(d, 0755), 0);
  test::WriteFile("b/QUORIN.HLP", "b");
  test::WriteFile("c/quorin.hlp", "c");
  pf.env["PATH"] = dir / "a" + ":" + dir / "b" + ":" + dir / "c";
  EXPECT_EQ(ResolveDataFile(pf, "QUORIN.HLP"), dir / "b/QUORIN.HLP");
  // The name as given is looked for along the whole search before any name that differs
  // in case, so that a file under its own name is found without listing a directory.
  pf.env["PATH"] = dir / "c" + ":" + dir / "b";
  EXPECT_EQ(ResolveDataFile(pf, "QUORIN.HLP"), dir / "b/QUORIN.HLP");
  pf.env["PATH"] = dir / "a" + ":" + dir / "c";
  EXPECT_EQ(ResolveDataFile(pf, "QUORIN.HLP"), dir / "c/quorin.hlp");
  test::WriteFile("QUORIN.HLP", "here");  // the current directory comes first
  EXPECT_EQ(ResolveDataFile(pf, "QUORIN.HLP"), dir / "QUORIN.HLP");
}

}  // namespace
}  // namespace quorin
