// The exit status of a whole run: the quit question ends with 0, each fatal start error
// with the status that tells a calling script what went wrong, after its message.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "context/frame.h"
#include "core/startup.h"
#include "scripture/dictionary.h"
#include "session/session_fixture.h"

namespace quorin::test {
namespace {

// The heap a run needs up to the verse table: the messages and the dictionary's tables.
size_t HeapBeforeVerseTable() {
  ScriptedPlatform pf;
  Reader r(pf);
  LoadMessages(r);
  ReserveDictionaryTables(r);
  return r.pool.Used();
}

TEST(ExitStatus, EachFatalStartErrorEndsWithItsStatusAfterItsMessage) {
  struct Case {
    const char* what;
    std::function<void()> damage;  // run in the session's directory
    std::string keys;              // typed at once, while start-up runs
    size_t heap;                   // 0: the default budget
    int status;
    std::string row_text;  // a text the screen shows at the end
  };
  const Case cases[] = {
      {"message file missing", [] { std::remove("QUORIN.MES"); }, "", 0, kExitDataFile,
       "QUORIN.MES ?"},
      {"verse file missing", [] { std::remove("QUORIN.VER"); }, "", 0, kExitDataFile,
       "Fichier QUORIN.VER introuvable"},
      {"verse file refused", [] { WriteFile("QUORIN.VER", "\x05"); }, "", 0, kExitDataFile,
       "Fichier QUORIN.VER abîmé ou incomplet"},
      {"verse file truncated in its verse table",
       [] {
         std::filesystem::resize_file("QUORIN.VER", std::filesystem::file_size("QUORIN.VER") - 2);
       },
       "", 0, kExitDataFile, "Fichier QUORIN.VER abîmé ou incomplet"},
      {"coded text empty", [] { WriteFile("QUORIN.COD", ""); }, "", 0, kExitDataFile,
       "Fichier QUORIN.COD abîmé ou incomplet"},
      {"coded text of one byte", [] { WriteFile("QUORIN.COD", "\x01"); }, "", 0, kExitDataFile,
       "Fichier QUORIN.COD abîmé ou incomplet"},
      {"dictionary missing", [] { std::remove("QUORIN.DIC"); }, "", 0, kExitDataFile,
       "Fichier QUORIN.DIC introuvable"},
      {"coded text missing, Esc at its prompt", [] { std::remove("QUORIN.COD"); },
       "<Wait 60000><Esc>", 0, kExitDataFile, ""},
      {"messages out of memory", [] {}, "", 100, kExitMemory, "Memory out"},
      {"verse table out of memory", [] {}, "<Wait 60000>x", 1, kExitMemory, "Mémoire saturée"},
      {"Esc while the messages load", [] {}, "<Esc>", 0, kExitStopped, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    c.damage();
    size_t heap = c.heap == 1 ? HeapBeforeVerseTable() + 100 : c.heap;
    ScriptedPlatform pf;
    Reader r(pf, heap ? heap : kDefaultHeapBytes);
    pf.Keys(c.keys);
    int status = -1;
    try {
      status = RunQuorin(r);
    } catch (const ScriptEnded&) {
      ADD_FAILURE() << "the run waited for a key";
    }
    EXPECT_EQ(status, c.status);
    if (!c.row_text.empty()) {
      EXPECT_NE(ScreenText(pf.Page()).find(c.row_text), std::string::npos) << ScreenText(pf.Page());
    }
  }
}

TEST(ExitStatus, QuitQuestionEndsWithZero) {
  Session s;
  EXPECT_EQ(s.Run("qo"), kExitQuit);
}

}  // namespace
}  // namespace quorin::test
