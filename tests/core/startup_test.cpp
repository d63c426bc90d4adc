// Whole starts of the reader on the scripted platform: the fatal start errors and the
// screen areas laid out for reading.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "context/reader.h"
#include "core/startup.h"
#include "platform/scripted_platform.h"
#include "screen/areas.h"
#include "test_support.h"

namespace quorin {
namespace {

TEST(WholeStart, MissingMessageFileGivesItsNameAndADataFileStatus) {
  test::TempDir dir;
  ScriptedPlatform pf;
  Reader r{pf};
  EXPECT_EQ(RunQuorin(r), kExitDataFile);
  EXPECT_EQ(test::RowText(pf.Page(), 1), "QUORIN.MES ?");
  EXPECT_EQ(pf.Page().WhereY(), 2);
  EXPECT_EQ(pf.Page().At(1, 1).attr, 0x07);  // the attribute of before the start
  EXPECT_EQ(pf.BeepCount(), 1);
}

TEST(WholeStart, MissingMessageFileUsesTheConfiguredName) {
  test::TempDir dir;
  test::WriteFile("QUORIN.CFG", "rem: MES est le fichier des messages\r\nmes textes\\msg.mes\r\n");
  ScriptedPlatform pf;
  Reader r{pf};
  EXPECT_EQ(RunQuorin(r), kExitDataFile);
  EXPECT_EQ(test::RowText(pf.Page(), 1), "TEXTES\\MSG.MES ?");
}

TEST(WholeStart, FindsItsFilesAlongThePath) {
  test::TempDir dir;
  ASSERT_EQ(::mkdir("data", 0755), 0);
  test::WriteMessageFile("data/quorin.mes", test::BasicMessages());
  ScriptedPlatform pf;
  pf.env["PATH"] = "/nonexistent:" + dir / "data";
  Reader r{pf};
  int waited = 0;
  pf.on_delay = [&](int ms) { waited += ms; };
  try {
    RunQuorin(r);
  } catch (const ScriptEnded&) {
  }
  EXPECT_EQ(r.Msg("M17"), "Version ");
  EXPECT_GE(waited, 5000);  // the title file is missing: its notice waited
}

}  // namespace
}  // namespace quorin
