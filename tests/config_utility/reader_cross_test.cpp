// What quorincf writes, read back by the reader's own configuration loader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config_utility/dialogue.h"
#include "config_utility/recording_console.h"
#include "context/config.h"
#include "platform/scripted_platform.h"
#include "test_support.h"

namespace quorin::cf::testing {
namespace {

struct ReaderView {
  char printer_kind;
  std::vector<std::string> names;  // dictionary, verse, coded text, first screen, help, messages
};

ReaderView ReadBack() {
  ScriptedPlatform pf;
  const ReaderConfiguration cfg = ReadConfiguration(pf);
  return {cfg.printer_kind,
          {cfg.dictionary_file, cfg.verse_file, cfg.coded_text_file, cfg.screen_file, cfg.help_file,
           cfg.message_file}};
}

std::vector<std::string> Names(const std::string& prefix) {
  std::vector<std::string> names;
  for (const char* ext : {"DIC", "VER", "COD", "SCR", "HLP", "MES"}) {
    names.push_back(prefix + "QUORIN." + ext);
  }
  return names;
}

std::vector<std::string> WithPaths(std::string printer, std::string drive, std::string directory) {
  std::vector<std::string> answers = {"M", printer, "o"};
  for (int i = 0; i < 6; ++i) answers.insert(answers.end(), {drive, directory});
  return answers;
}

void RunQuorincf(const std::vector<std::string>& answers) {
  RecordingConsole console(answers);
  const DialogueResult result = RunDialogue(console, "QUORIN.CFG");
  ASSERT_TRUE(result.finished) << result.error;
}

TEST(ReaderReadsWhatQuorincfWrites, Defaults) {
  test::TempDir dir;
  RunQuorincf({"R"});
  const ReaderView view = ReadBack();
  EXPECT_EQ(view.printer_kind, 'I');
  EXPECT_EQ(view.names, Names(""));
}

TEST(ReaderReadsWhatQuorincfWrites, EachPrinterKind) {
  for (const auto& [answer, kind] :
       std::vector<std::pair<std::string, char>>{{"i", 'I'}, {"E", 'E'}, {"h", 'H'}}) {
    test::TempDir dir;
    RunQuorincf({"M", answer, "n"});
    EXPECT_EQ(ReadBack().printer_kind, kind) << answer;
  }
}

TEST(ReaderReadsWhatQuorincfWrites, PathsInUpperCaseAndOnlyOneOfThem) {
  test::TempDir dir;
  RunQuorincf(WithPaths("e", "d", "Documentation"));
  ReaderView view = ReadBack();
  EXPECT_EQ(view.printer_kind, 'E');
  EXPECT_EQ(view.names, Names("D:\\DOCUMENT\\"));

  RunQuorincf(WithPaths("h", "c", "textes"));
  view = ReadBack();
  EXPECT_EQ(view.printer_kind, 'H');
  EXPECT_EQ(view.names, Names("C:\\TEXTES\\"));
}

}  // namespace
}  // namespace quorin::cf::testing
