// Start-up over damaged or hostile data files: a catalogue that lacks what the reader needs,
// data files that are no regular files, a read failing midway. Each ends with its message
// on the screen and a non-zero status, never with a reader that hangs or cannot be quit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "context/frame.h"
#include "core/startup.h"
#include "session/session_fixture.h"

namespace quorin::test {
namespace {

// The eleven lines of a configuration file, with `line` put in place of the default one
// for its key.
std::string ConfigWith(const std::string& key, const std::string& value) {
  std::string text = "rem\r\nrem\r\nrem\r\nrem\r\nIMP IBM\r\n";
  for (const char* k : {"DIC", "VER", "COD", "SCR", "HLP", "MES"}) {
    std::string name = std::string("QUORIN.") + k;
    text += std::string(k) + " " + (key == k ? value : name) + "\r\n";
  }
  return text;
}

TEST(DamagedData, EachStartEndsWithItsMessageAndANonZeroStatus) {
  struct Case {
    const char* what;
    std::function<void(Session&)> damage;  // run in the session's directory
    std::string text;                      // what the screen shows at the end
  };
  const Case cases[] = {
      {"empty catalogue", [](Session&) { WriteFile("QUORIN.MES", ""); },
       "QUORIN.MES incomplet : il manque M1, MMPT, MMPF, M2, M45, M45T, M45F"},
      {"catalogue without the quit question",
       [](Session&) {
         WriteMessageFile("QUORIN.MES",
                          {{"M1", "Aide"}, {"MMPT", "A"}, {"MMPF", "A"}, {"M2", "Réf:"}});
       },
       "QUORIN.MES incomplet : il manque M45, M45T, M45F"},
      {"catalogue read failing midway",
       [](Session& s) {
         s.pf.file_faults.Add({"QUORIN.MES", FileOp::kRead, 100, EIO});
       },
       "QUORIN.MES illisible"},
      {"dictionary named as /dev/zero",
       [](Session&) { WriteFile("QUORIN.CFG", ConfigWith("DIC", "/dev/zero")); },
       "Fichier /DEV/ZERO introuvable"},
      {"verse file named as a FIFO",
       [](Session&) {
         ::mkfifo("TUBE", 0600);
         WriteFile("QUORIN.CFG", ConfigWith("VER", "TUBE"));
       },
       "Fichier TUBE introuvable"},
      {"dictionary named as a directory",
       [](Session&) {
         ::mkdir("REP", 0700);
         WriteFile("QUORIN.CFG", ConfigWith("DIC", "REP"));
       },
       "Fichier REP introuvable"},
      {"dictionary read failing midway",
       [](Session& s) {
         s.pf.file_faults.Add({"QUORIN.DIC", FileOp::kRead, 200, EIO});
       },
       "Fichier QUORIN.DIC illisible"},
      {"scratch file that cannot be created (a directory at its name)",
       [](Session&) { ::mkdir("QUORIN.TMP", 0700); }, "Impossible de créer QUORIN.TMP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    c.damage(s);
    const int status = s.Run("");
    EXPECT_NE(status, 0);
    EXPECT_NE(status, Session::kScriptEnded) << "the start waited for a key";
    EXPECT_NE(s.Screen().find(c.text), std::string::npos) << s.Screen();
  }
}

// A link standing at the scratch file's name is never written through, and the file the
// run made is gone at the end, however the run ended.
TEST(DamagedData, TheScratchFileFollowsNoLinkAndGoesOnEveryWayOut) {
  for (const char* keys : {"qo", "<Fail>x<Fail>", ""}) {
    SCOPED_TRACE(keys);
    Session s;
    WriteFile("AUTRE", "someone else's\r\n");
    std::filesystem::create_symlink("AUTRE", "QUORIN.TMP");
    s.Run(keys);
    EXPECT_EQ(ReadFile("AUTRE"), "someone else's\r\n");
    EXPECT_FALSE(std::filesystem::is_symlink("QUORIN.TMP"));
    if (std::string(keys) != "") {
      EXPECT_FALSE(FileExists("QUORIN.TMP"));
    }
  }
}

}  // namespace
}  // namespace quorin::test
