// The configuration dialogue driven by scripted answers: questions, beeps, screens and the file.
#include "config_utility/dialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "config_utility/recording_console.h"
#include "config_utility/test_files.h"

namespace quorin::cf::testing {
namespace {

using Events = std::vector<std::string>;

const std::string kResetQuestion = "ask: <M>odifier le fichier de configuration. (R/M)?";
const std::string kPrinterQuestion = "ask: Votre imprimante est une <I>BM, <E>pson, <H>P Laserjet?";
const std::string kPathsQuestion = "ask: Voulez-vous modifier le chemin des fichiers annexes O/N?";
const Events kClosingBeeps = {"beep", "beep", "beep"};
const std::vector<std::string> kFileNames = {"QUORIN.DIC", "QUORIN.VER", "QUORIN.COD",
                                             "QUORIN.SCR", "QUORIN.HLP", "QUORIN.MES"};

// The row a directory question is answered on: it shows the default directory.
std::string DirectoryQuestion(const std::filesystem::path& default_directory) {
  return "ask: (Entrée : " + default_directory.string() + ")?";
}

Events Concat(std::initializer_list<Events> parts) {
  Events all;
  for (const Events& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Rows first to last of a shown screen.
std::string Rows(const std::string& screen, int first, int last) {
  size_t start = 0;
  for (int row = 1; row < first; ++row) start = screen.find('\n', start) + 1;
  size_t end = start;
  for (int row = first; row <= last; ++row) end = screen.find('\n', end) + 1;
  return screen.substr(start, end - start);
}

// Row 19 of a shown screen, blanks around it dropped.
std::string Row19(const std::string& screen) {
  std::string line = Rows(screen, 19, 19);
  line.pop_back();
  return line.erase(0, line.find_first_not_of(' '));
}

// A file that differs from the defaults in every line, so that a line the dialogue should keep
// shows any change.
const std::vector<std::string> kCustomLines = {
    "rem: notre configuration, r\x82vis\x82"
    "e",
    "rem: deux",
    "rem: trois",
    "REM quatre",
    "IMP HPLASERJET",
    "DIC C:\\TEXTES\\QUORIN.DIC",
    "VER A:QUORIN.VER",
    "cod quorin.cod",
    "SCR ",
    "HLP D:\\AIDE\\AUTRE.HLP",
    "MES /usr/share/quorin/QUORIN.MES",
};

class DialogueTest : public TempDirTest {
 protected:
  DialogueResult Run(std::vector<std::string> answers, const FileFaults* faults = nullptr) {
    console_ = std::make_unique<RecordingConsole>(std::move(answers));
    return RunDialogue(*console_, ConfigFile(), faults);
  }
  std::unique_ptr<RecordingConsole> console_;
};

TEST_F(DialogueTest, ResetWithoutFileWritesTheElevenDefaultLines) {
  const DialogueResult result = Run({"R"});
  ASSERT_TRUE(result.finished) << result.error;
  EXPECT_EQ(ReadBytes(ConfigFile()), FileOf(kDefaultLines));
  EXPECT_EQ(console_->events(), Concat({{kResetQuestion}, kClosingBeeps}));
  std::vector<std::string> texts;
  for (const std::string& screen : console_->shown_screens()) texts.push_back(Row19(screen));
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Lecture du fichier de configuration",
                       "Voulez-vous <R>établir aux valeurs par défaut ou",
                       "J'enregistre la configuration....",
                       "**** TERMINE ****",
                   }));
  EXPECT_FALSE(std::filesystem::exists(ConfigFile().string() + ".tmp"));
}

TEST_F(DialogueTest, MissingFileIsWrittenAtTheEndOnly) {
  const DialogueResult result = Run({});  // the input ends at once
  EXPECT_FALSE(result.finished);
  EXPECT_FALSE(std::filesystem::exists(ConfigFile()));
  EXPECT_FALSE(std::filesystem::exists(ConfigFile().string() + ".tmp"));
}

TEST_F(DialogueTest, ResetReplacesAnExistingFile) {
  WriteBytes(ConfigFile(), FileOf(kCustomLines));
  ASSERT_TRUE(Run({"R"}).finished);
  EXPECT_EQ(ReadBytes(ConfigFile()), FileOf(kDefaultLines));
}

// The first screen as the user sees it after answering R: banner, centred texts, the answer shown
// after "? ". Every screen carries the same banner in yellow on red, the rest yellow on black.
TEST_F(DialogueTest, ScreensCarryTheBannerAndCentredTexts) {
  ASSERT_TRUE(Run({"M", "i", "n"}).finished);
  const std::vector<std::string> screens = console_->shown_screens();
  ASSERT_EQ(screens.size(), 6u);
  EXPECT_EQ(screens[1], R"(
    ╔══════════════════════════════════════════════════════════════════════╗
    ║                                                                      ║
    ║          ▄█▀▀▀█▄  █     █  ▄█▀▀▀█▄  █▀▀▀▀█▄  ▀█▀  █▄    █            ║
    ║          █     █  █     █  █     █  █     █   █   █ ▀▄  █            ║
    ║          █     █  █     █  █     █  █▄▄▄▄█▀   █   █   ▀▄█            ║
    ║          █   ▀▄█  █     █  █     █  █   ▀▄    █   █     █            ║
    ║           ▀▀▀▀▀▄   ▀▀▀▀▀    ▀▀▀▀▀   ▀     ▀  ▀▀▀  ▀     ▀            ║
    ║                                                                      ║
    ║                                                                      ║
    ║                                                                      ║
    ╚══════════════════════════════════════════════════════════════════════╝

                    Programme de configuration Version )" QUORIN_VERSION R"(




               Voulez-vous <R>établir aux valeurs par défaut ou

                <M>odifier le fichier de configuration. (R/M)? M




)");
  EXPECT_EQ(Row19(screens[2]), "Votre imprimante est une <I>BM, <E>pson, <H>P Laserjet? i");
  for (const std::string& screen : screens) EXPECT_EQ(Rows(screen, 1, 14), Rows(screens[1], 1, 14));

  std::string colours;
  for (int row = 0; row < 14; ++row) colours += std::string(79, 'R') + ".\n";
  for (int row = 14; row < 25; ++row) colours += std::string(80, '.') + '\n';
  for (const std::string& map : console_->shown_colours()) EXPECT_EQ(map, colours);
}

struct LetterCase {
  const char* name;
  std::vector<std::string> answers;
  Events events;
  std::string printer_line;
};

void PrintTo(const LetterCase& c, std::ostream* os) {
  *os << c.name;
}

class LetteredQuestions : public DialogueTest, public ::testing::WithParamInterface<LetterCase> {};

TEST_P(LetteredQuestions, TakeOneExpectedLetterInEitherCaseAndBeepAtAnythingElse) {
  const LetterCase& c = GetParam();
  ASSERT_TRUE(Run(c.answers).finished);
  EXPECT_EQ(console_->events(), Concat({c.events, kClosingBeeps}));
  std::vector<std::string> expected = kDefaultLines;
  expected[4] = c.printer_line;
  EXPECT_EQ(ReadBytes(ConfigFile()), FileOf(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LetteredQuestions,
    ::testing::Values(
        LetterCase{"LowerCaseReset", {"r"}, {kResetQuestion}, "IMP IBM"},
        LetterCase{
            "DoubledLetter", {"RR", "R"}, {kResetQuestion, "beep", kResetQuestion}, "IMP IBM"},
        LetterCase{"EmptyAnswer", {"", "r"}, {kResetQuestion, "beep", kResetQuestion}, "IMP IBM"},
        LetterCase{"LetterWithBlank",
                   {"M ", "m", "e", "n"},
                   {kResetQuestion, "beep", kResetQuestion, kPrinterQuestion, kPathsQuestion},
                   "IMP EPSON"},
        LetterCase{"WrongPrinters",
                   {"M", "x", "EE", "", "h", "N"},
                   {kResetQuestion, kPrinterQuestion, "beep", kPrinterQuestion, "beep",
                    kPrinterQuestion, "beep", kPrinterQuestion, kPathsQuestion},
                   "IMP HPLASERJET"},
        LetterCase{"WrongYesNo",
                   {"m", "I", "oui", "y", "n"},
                   {kResetQuestion, kPrinterQuestion, kPathsQuestion, "beep", kPathsQuestion,
                    "beep", kPathsQuestion},
                   "IMP IBM"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogueTest, PrinterOnlyChangesLineFiveAndKeepsTheOthersAsRead) {
  WriteBytes(ConfigFile(), FileOf(kCustomLines));
  ASSERT_TRUE(Run({"M", "e", "n"}).finished);
  std::vector<std::string> expected = kCustomLines;
  expected[4] = "IMP EPSON";
  EXPECT_EQ(ReadBytes(ConfigFile()), FileOf(expected));
}

// Each file's directory: the current one by default, a relative one taken from it, ~ for the
// home; one that does not exist, or that the reader would read as another line, is asked again
// with a beep and the reason under the question.
TEST_F(DialogueTest, DirectoryAnswersBecomeTheFilesPaths) {
  const std::filesystem::path home = dir_ / "maison";
  for (const auto& d : {dir_ / "sub", dir_ / "dic", dir_ / "aide", home / "bible"}) {
    std::filesystem::create_directories(d);
  }
  const char* old_home = std::getenv("HOME");
  const std::string saved_home = old_home ? old_home : "";
  ::setenv("HOME", home.c_str(), 1);
  const DialogueResult result = Run({
      "M", "i", "o",         //
      "",                    // DIC: the default
      "nulle/part", "sub/",  // VER: refused, then a relative one
      "dic", "  sub  ",      // COD: DIC in the path is refused; blanks around are dropped
      "~/bible",             // SCR
      (dir_ / "sub" / ".." / "aide").string(),  // HLP: absolute, made plain
      "/",                                      // MES
  });
  if (old_home)
    ::setenv("HOME", saved_home.c_str(), 1);
  else
    ::unsetenv("HOME");
  ASSERT_TRUE(result.finished) << result.error;

  std::vector<std::string> expected = kDefaultLines;
  expected[4] = "IMP IBM";
  expected[5] = "DIC " + dir_.string() + "/QUORIN.DIC";
  expected[6] = "VER " + dir_.string() + "/sub/QUORIN.VER";
  expected[7] = "COD " + dir_.string() + "/sub/QUORIN.COD";
  expected[8] = "SCR " + home.string() + "/bible/QUORIN.SCR";
  expected[9] = "HLP " + dir_.string() + "/aide/QUORIN.HLP";
  expected[10] = "MES /QUORIN.MES";
  EXPECT_EQ(ReadBytes(ConfigFile()), FileOf(expected));

  const Events& events = console_->events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "beep"), 2 + 3);  // and the closing three
  EXPECT_EQ(std::count(events.begin(), events.end(), DirectoryQuestion(dir_)), 8);
  std::vector<std::string> asked;  // row 19, and row 23 when it tells why
  for (const std::string& screen : console_->shown_screens()) {
    std::string row23 = Rows(screen, 23, 23);
    row23.erase(0, row23.find_first_not_of(' '));
    row23.pop_back();
    if (Row19(screen).find("répertoire") != std::string::npos) {
      asked.push_back(Row19(screen) + (row23.empty() ? "" : " | " + row23));
    }
  }
  EXPECT_EQ(asked, (std::vector<std::string>{
                       "QUORIN.DIC est dans quel répertoire",
                       "QUORIN.VER est dans quel répertoire",
                       "QUORIN.VER est dans quel répertoire | Répertoire introuvable : " +
                           dir_.string() + "/nulle/part",
                       "QUORIN.COD est dans quel répertoire",
                       "QUORIN.COD est dans quel répertoire | le chemin contient DIC, que le "
                       "lecteur prendrait pour la ligne DIC",
                       "QUORIN.SCR est dans quel répertoire",
                       "QUORIN.HLP est dans quel répertoire",
                       "QUORIN.MES est dans quel répertoire",
                   }));
}

TEST_F(DialogueTest, SecondRunReplacesThePathInsteadOfAddingOne) {
  WriteBytes(ConfigFile(), FileOf(kCustomLines));
  std::vector<std::string> answers = {"M", "h", "o"};
  for (size_t i = 0; i < kFileNames.size(); ++i) answers.push_back("");
  ASSERT_TRUE(Run(answers).finished);
  ASSERT_TRUE(Run(answers).finished);
  const std::string here = dir_.string() + "/";
  std::vector<std::string> expected = kCustomLines;
  expected[4] = "IMP HPLASERJET";
  expected[5] = "DIC " + here + "QUORIN.DIC";
  expected[6] = "VER " + here + "QUORIN.VER";
  expected[7] = "cod " + here + "quorin.cod";
  expected[8] = "SCR " + here + "QUORIN.SCR";  // an empty old value takes the default name
  expected[9] = "HLP " + here + "AUTRE.HLP";
  expected[10] = "MES " + here + "QUORIN.MES";
  EXPECT_EQ(ReadBytes(ConfigFile()), FileOf(expected));
}

// Esc at any question, first time or asked again, leaves the file as it was (or leaves none).
TEST_F(DialogueTest, EscAtEachQuestionLeavesTheFileAsItWas) {
  const std::vector<std::string> answers = {"M", "x", "e", "o", "", "nulle", "", "", "", "", ""};
  for (const bool file_there : {true, false}) {
    for (size_t asked = 0; asked < answers.size(); ++asked) {
      std::filesystem::remove(ConfigFile());
      if (file_there) WriteBytes(ConfigFile(), FileOf(kCustomLines));
      std::vector<std::string> script(answers.begin(), answers.begin() + asked);
      script.push_back(kEscKey);
      const DialogueResult result = Run(script);
      EXPECT_FALSE(result.finished);
      EXPECT_TRUE(result.escaped) << asked;
      EXPECT_NE(result.error.find("QUORIN.CFG n'a pas été modifié"), std::string::npos);
      EXPECT_EQ(console_->events().back().rfind("ask: ", 0), 0u) << "Esc was not a question's";
      if (file_there) {
        EXPECT_EQ(ReadBytes(ConfigFile()), FileOf(kCustomLines)) << asked << " answers";
      } else {
        EXPECT_FALSE(std::filesystem::exists(ConfigFile())) << asked << " answers";
      }
      EXPECT_FALSE(std::filesystem::exists(ConfigFile().string() + ".tmp"));
    }
  }
}

TEST_F(DialogueTest, ShortFileStopsBeforeAnyQuestionAndStaysAsItWas) {
  const std::string short_file = FileOf({"rem: un", "IMP EPSON", "DIC X.DIC"});
  WriteBytes(ConfigFile(), short_file);
  const DialogueResult result = Run({"R"});
  EXPECT_FALSE(result.finished);
  EXPECT_NE(result.error.find("3 lignes"), std::string::npos) << result.error;
  EXPECT_TRUE(console_->events().empty());
  EXPECT_EQ(ReadBytes(ConfigFile()), short_file);
}

TEST_F(DialogueTest, InputEndingMidDialogueLeavesTheFileAsItWas) {
  for (const std::vector<std::string>& answers : std::vector<std::vector<std::string>>{
           {}, {"M"}, {"M", "e", "o"}, {"M", "e", "o", "", "", ""}}) {
    WriteBytes(ConfigFile(), FileOf(kCustomLines));
    const DialogueResult result = Run(answers);
    EXPECT_FALSE(result.finished);
    EXPECT_NE(result.error.find("entrée"), std::string::npos) << result.error;
    EXPECT_EQ(ReadBytes(ConfigFile()), FileOf(kCustomLines)) << answers.size() << " answers";
  }
}

TEST_F(DialogueTest, UnreadableFileIsAnErrorNotAReset) {
  std::filesystem::create_directory(ConfigFile());
  const DialogueResult result = Run({"R"});
  EXPECT_FALSE(result.finished);
  EXPECT_NE(result.error.find("lecture de QUORIN.CFG impossible"), std::string::npos)
      << result.error;
  EXPECT_TRUE(std::filesystem::is_directory(ConfigFile()));
}

// A read, a write, a file-size limit or a flush failing midway: the file keeps every byte, no
// temporary stays, and the error says which step failed.
TEST_F(DialogueTest, FileFailingMidwayStaysAsItWasAndTheErrorSaysSo) {
  const struct {
    FileFault fault;
    const char* error;
  } cases[] = {
      {{"QUORIN.CFG", FileOp::kRead, 100, EIO}, "lecture de QUORIN.CFG impossible"},
      {{"QUORIN.CFG", FileOp::kWrite, 100, EIO}, "écriture de QUORIN.CFG impossible"},
      {{"QUORIN.CFG", FileOp::kWrite, 100, EFBIG}, "écriture de QUORIN.CFG impossible"},
      {{"QUORIN.CFG", FileOp::kFlush, 0, EIO}, "écriture de QUORIN.CFG impossible"},
  };
  for (const auto& c : cases) {
    WriteBytes(ConfigFile(), FileOf(kCustomLines));
    FileFaults faults;
    faults.Add(c.fault);
    const DialogueResult result = Run({"R"}, &faults);
    EXPECT_FALSE(result.finished);
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("QUORIN.CFG n'a pas été modifié"), std::string::npos);
    EXPECT_EQ(ReadBytes(ConfigFile()), FileOf(kCustomLines));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ConfigFile().parent_path()),
                            std::filesystem::directory_iterator()),
              1);
  }
}

}  // namespace
}  // namespace quorin::cf::testing
