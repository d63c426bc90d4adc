// Configuration dialogue: the screens, the questions and their answers, and the file they write.
#include "config_utility/dialogue.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include "config_utility/banner.h"
#include "config_utility/config_file.h"
#include "config_utility/cp437_text.h"

namespace quorin::cf {
namespace {

constexpr int kScreenWidth = 80;
constexpr int kTextRow = 19;
constexpr int kSecondTextRow = 21;
constexpr std::string_view kUnsaved = " ; la configuration n'a pas été enregistrée";

// cp437 texts; byte 130 is é.
constexpr std::string_view kReading = "Lecture du fichier de configuration";
constexpr std::string_view kResetOrModify1 =
    "Voulez-vous <R>\x82tablir aux valeurs par d\x82"
    "faut ou";
constexpr std::string_view kResetOrModify2 = "<M>odifier le fichier de configuration. (R/M)";
constexpr std::string_view kPrinter = "Votre imprimante est une <I>BM, <E>pson, <H>P Laserjet";
constexpr std::string_view kPaths = "Voulez-vous modifier le chemin des fichiers annexes O/N";
constexpr std::string_view kDirectory = " est dans quel r\x82pertoire";
constexpr std::string_view kDefaultIs =
    "(Entr\x82"
    "e : ";
constexpr int kErrorRow = 23;
// Room for the default directory on its row, the rest cut from the left.
constexpr size_t kShownDirectory = 60;
constexpr std::string_view kSaving = "J'enregistre la configuration....";
constexpr std::string_view kDone = "**** TERMINE ****";

class Screens {
 public:
  explicit Screens(Console& console) : console_(console) {}

  void New() {
    console_.SetColours(Colours::kYellowOnBlack);
    console_.ClearScreen();
    console_.SetColours(Colours::kYellowOnRed);
    const auto banner = TitleBanner();
    for (int row = 0; row < kBannerRows; ++row) {
      console_.MoveTo(row + 1, 1);
      console_.Write(banner[row]);
    }
    console_.SetColours(Colours::kYellowOnBlack);
  }

  void Centred(int row, std::string_view text) {
    console_.MoveTo(row, std::max(1, (kScreenWidth - static_cast<int>(text.size())) / 2));
    console_.Write(text);
  }

  void Beep() {
    console_.Write("\a");
    console_.LineEnd();
  }

  Answer Ask() {
    console_.Write("? ");
    return console_.ReadLine();
  }

  void LineEnd() { console_.LineEnd(); }

 private:
  Console& console_;
};

// A question on one screen, or on two rows for the first one.
struct Question {
  std::string_view text;
  std::string_view second_text;  // on row 21 when not empty
};

// What a question gave: its value, or how the dialogue was left (Esc, or the input ended).
template <typename T>
struct Asked {
  std::optional<T> value;
  Answer::Kind left = Answer::Kind::kLine;
};

// Asks until the answer is exactly one of `letters` (upper case), in either case, beeping at each
// other answer. Gives the letter in upper case.
Asked<char> AskLetter(Screens& screens, Question question, std::string_view letters) {
  for (;;) {
    screens.New();
    screens.Centred(kTextRow, question.text);
    if (!question.second_text.empty()) {
      screens.LineEnd();
      screens.Centred(kSecondTextRow, question.second_text);
    }
    const Answer answer = screens.Ask();
    if (answer.kind != Answer::Kind::kLine) return {std::nullopt, answer.kind};
    if (answer.text.size() == 1) {
      char letter = answer.text[0];
      if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
      if (letters.find(letter) != std::string_view::npos) return {letter};
    }
    screens.Beep();
  }
}

// The directory an answer names, as a host path: the default for an empty answer, the home for
// a leading ~, and a relative one taken from the default.
std::filesystem::path AnsweredDirectory(const std::string& answer,
                                        const std::filesystem::path& default_directory) {
  std::string typed = Cp437ToUtf8(answer);
  while (!typed.empty() && typed.back() == ' ') typed.pop_back();
  typed.erase(0, typed.find_first_not_of(' '));
  if (typed.empty()) return default_directory;
  std::filesystem::path path(typed);
  if (typed == "~" || typed.starts_with("~/")) {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0')
      path = std::filesystem::path(home) / typed.substr(typed.size() > 1 ? 2 : 1);
  }
  if (path.is_relative()) path = default_directory / path;
  path = path.lexically_normal();
  std::string text = path.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// Asks until the answer names a directory that exists and that the reader can read back in the
// file's line. Gives the new line, or how the dialogue ended.
Asked<std::string> AskDirectory(Screens& screens, const std::string& old_line, int k,
                                const std::filesystem::path& default_directory) {
  std::string shown = Utf8ToCp437(default_directory.string());
  if (shown.size() > kShownDirectory) shown = "..." + shown.substr(shown.size() - kShownDirectory);
  std::string problem;
  for (;;) {
    screens.New();
    screens.Centred(kTextRow, std::string(DefaultFileName(k)) + std::string(kDirectory));
    if (!problem.empty()) screens.Centred(kErrorRow, problem);
    screens.Centred(kSecondTextRow, std::string(kDefaultIs) + shown + ")");
    const Answer answer = screens.Ask();
    if (answer.kind != Answer::Kind::kLine) return {std::nullopt, answer.kind};
    const std::filesystem::path directory = AnsweredDirectory(answer.text, default_directory);
    const std::string line = NewFileLine(old_line, k, Utf8ToCp437(directory.string()));
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) {
      problem = "R\x82pertoire introuvable : " + Utf8ToCp437(directory.string());
    } else if (auto why = FileLineProblem(line)) {
      problem = *why;
    } else {
      return {line};
    }
    if (problem.size() > kScreenWidth - 1) problem = problem.substr(0, kScreenWidth - 4) + "...";
    screens.Beep();
  }
}

DialogueResult Stopped(std::string error) {
  return {false, false, std::move(error)};
}

// Esc, or the input ending, before the file is written: nothing was written.
DialogueResult Left(Answer::Kind how, const std::filesystem::path& file) {
  if (how == Answer::Kind::kEscape) {
    return {false, true,
            "abandon par Échap ; " + file.filename().string() + " n'a pas été modifié"};
  }
  return Stopped("l'entrée s'est terminée avant la fin du dialogue" + std::string(kUnsaved));
}

// The lines to start from. A missing file gives the defaults, and is tried for writing now,
// so that a directory that cannot take it stops the dialogue before its first question; it is
// written at the end only, so that leaving the dialogue leaves no file.
std::optional<std::string> LoadLines(const std::filesystem::path& file, ConfigLines& lines,
                                     const FileFaults* faults) {
  ReadResult read = ReadConfigFile(file, faults);
  if (read.status == ReadStatus::kMissing) {
    lines = DefaultLines();
    if (auto error = TryConfigFileWrite(file, lines, faults)) return error;
    return std::nullopt;
  }
  if (read.status != ReadStatus::kRead) {
    return read.error + " ; " + file.filename().string() + " n'a pas été modifié";
  }
  lines = std::move(read.lines);
  return std::nullopt;
}

}  // namespace

DialogueResult RunDialogue(Console& console, const std::filesystem::path& file,
                           const FileFaults* faults) {
  Screens screens(console);
  screens.New();
  screens.Centred(kTextRow, kReading);
  screens.LineEnd();

  ConfigLines lines;
  if (auto error = LoadLines(file, lines, faults)) return Stopped(*error);

  const auto choice = AskLetter(screens, {kResetOrModify1, kResetOrModify2}, "RM");
  if (!choice.value) return Left(choice.left, file);
  if (*choice.value == 'R') {
    lines = DefaultLines();
  } else {
    const auto printer = AskLetter(screens, {kPrinter, {}}, "IEH");
    if (!printer.value) return Left(printer.left, file);
    lines[kPrinterLine - 1] = *printer.value == 'I'   ? "IMP IBM"
                              : *printer.value == 'E' ? "IMP EPSON"
                                                      : "IMP HPLASERJET";

    const auto change_paths = AskLetter(screens, {kPaths, {}}, "ON");
    if (!change_paths.value) return Left(change_paths.left, file);
    if (*change_paths.value == 'O') {
      std::error_code error;
      const std::filesystem::path here = std::filesystem::absolute(file, error).parent_path();
      ConfigLines changed = lines;
      for (int k = kFirstFileLine; k <= kLastFileLine; ++k) {
        const auto line = AskDirectory(screens, lines[k - 1], k, here);
        if (!line.value) return Left(line.left, file);
        changed[k - 1] = *line.value;
      }
      lines = changed;
    }
  }

  screens.New();
  screens.Centred(kTextRow, kSaving);
  screens.LineEnd();
  if (auto error = WriteConfigFile(file, lines, faults)) {
    return Stopped(*error + " ; " + file.filename().string() + " n'a pas été modifié");
  }

  screens.New();
  screens.Centred(kTextRow, kDone);
  screens.LineEnd();
  for (int i = 0; i < 3; ++i) screens.Beep();
  return {true, false, {}};
}

}  // namespace quorin::cf
