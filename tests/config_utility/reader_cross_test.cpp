// What quorincf writes, read back by the reader's own configuration loader.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config_utility/dialogue.h"
#include "config_utility/recording_console.h"
#include "context/config.h"
#include "platform/host_files.h"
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

// Modify, the printer, then the same directory for every file.
std::vector<std::string> WithPaths(std::string printer, std::string directory) {
  std::vector<std::string> answers = {"M", printer, "o"};
  for (int i = 0; i < 6; ++i) answers.push_back(directory);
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

// The reader takes the names in upper case and matches the directories without regard to case:
// the files of the directory answered are the ones it opens.
TEST(ReaderReadsWhatQuorincfWrites, ADirectoryAnswerFindsTheFilesThere) {
  test::TempDir dir;
  std::filesystem::create_directory("Bible");
  for (const char* ext : {"DIC", "VER", "COD", "SCR", "HLP", "MES"}) {
    std::ofstream("Bible/QUORIN." + std::string(ext)) << ext;
  }
  RunQuorincf(WithPaths("e", "Bible"));
  ReaderView view = ReadBack();
  EXPECT_EQ(view.printer_kind, 'E');
  std::string upper = std::filesystem::current_path().string() + "/BIBLE/";
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(view.names, Names(upper));
  ScriptedPlatform pf;
  std::ifstream in(ResolveDataFile(pf, view.names[1]));
  std::string text;
  in >> text;
  EXPECT_EQ(text, "VER");

  RunQuorincf(WithPaths("h", ""));  // a second run: one path, not two
  view = ReadBack();
  EXPECT_EQ(view.printer_kind, 'H');
  EXPECT_EQ(view.names[0], upper.substr(0, upper.size() - 6) + "QUORIN.DIC");
}

}  // namespace
}  // namespace quorin::cf::testing
