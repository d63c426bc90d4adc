// Configuration dialogue: the screens, the questions and their answers, and the file they write.
#include "config_utility/dialogue.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "config_utility/banner.h"
#include "config_utility/config_file.h"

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
constexpr std::string_view kDrive = " est sur quel disque (A/B/C/D)";
constexpr std::string_view kDirectory = " est dans quel r\x82pertoire (lettres uniquement)";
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

  std::optional<std::string> Answer() {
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

// Asks until the answer is exactly one of `letters` (upper case), in either case, beeping at each
// other answer. Returns the letter in upper case, or nullopt when the input has ended.
std::optional<char> AskLetter(Screens& screens, Question question, std::string_view letters) {
  for (;;) {
    screens.New();
    screens.Centred(kTextRow, question.text);
    if (!question.second_text.empty()) {
      screens.LineEnd();
      screens.Centred(kSecondTextRow, question.second_text);
    }
    const auto answer = screens.Answer();
    if (!answer) return std::nullopt;
    if (answer->size() == 1) {
      char letter = (*answer)[0];
      if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
      if (letters.find(letter) != std::string_view::npos) return letter;
    }
    screens.Beep();
  }
}

std::optional<std::string> AskDrive(Screens& screens, std::string_view file_name) {
  for (;;) {
    screens.New();
    screens.Centred(kTextRow, std::string(file_name) + std::string(kDrive));
    const auto answer = screens.Answer();
    if (!answer) return std::nullopt;
    if (auto drive = DriveText(*answer)) return drive;
  }
}

std::optional<std::string> AskDirectory(Screens& screens, std::string_view file_name) {
  screens.New();
  screens.Centred(kTextRow, std::string(file_name) + std::string(kDirectory));
  const auto answer = screens.Answer();
  if (!answer) return std::nullopt;
  return DirectoryText(*answer);
}

DialogueResult Stopped(std::string error) {
  return {false, std::move(error)};
}

DialogueResult InputEnded() {
  return Stopped("l'entrée s'est terminée avant la fin du dialogue" + std::string(kUnsaved));
}

// A missing file gets the defaults first, written the same safe way as at the end.
std::optional<std::string> LoadLines(const std::filesystem::path& file, ConfigLines& lines,
                                     const FileFaults* faults) {
  ReadResult read = ReadConfigFile(file, faults);
  if (read.status == ReadStatus::kMissing) {
    if (auto error = WriteConfigFile(file, DefaultLines(), faults)) return error;
    read = ReadConfigFile(file, faults);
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
  if (!choice) return InputEnded();
  if (*choice == 'R') {
    lines = DefaultLines();
  } else {
    const auto printer = AskLetter(screens, {kPrinter, {}}, "IEH");
    if (!printer) return InputEnded();
    lines[kPrinterLine - 1] = *printer == 'I'   ? "IMP IBM"
                              : *printer == 'E' ? "IMP EPSON"
                                                : "IMP HPLASERJET";

    const auto change_paths = AskLetter(screens, {kPaths, {}}, "ON");
    if (!change_paths) return InputEnded();
    if (*change_paths == 'O') {
      for (int k = kFirstFileLine; k <= kLastFileLine; ++k) {
        const auto drive = AskDrive(screens, DefaultFileName(k));
        if (!drive) return InputEnded();
        const auto directory = AskDirectory(screens, DefaultFileName(k));
        if (!directory) return InputEnded();
        lines[k - 1] = NewFileLine(lines[k - 1], k, *drive, *directory);
      }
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
  return {true, {}};
}

}  // namespace quorin::cf
