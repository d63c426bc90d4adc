// Console for dialogue tests: scripted answers in, an 80x25 screen of cells and an event log out.
#pragma once

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "config_utility/console.h"

namespace quorin::cf::testing {

// The answer that stands for the Esc key.
inline const std::string kEscKey = "\x1b";

class RecordingConsole : public Console {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  explicit RecordingConsole(std::vector<std::string> answers = {});

  void SetColours(Colours colours) override { colours_ = colours; }
  void ClearScreen() override;
  void MoveTo(int row, int column) override;
  void Write(std::string_view cp437) override;
  void LineEnd() override;
  // Logs "ask: <the cursor row, trimmed>", then echoes the answer like a terminal does. An
  // answer of kEscKey is Esc; past the last answer the input has ended.
  Answer ReadLine() override;

  // "ask: ..." for each question read and "beep" for each bell, in order (UTF-8).
  const std::vector<std::string>& events() const { return events_; }
  // Every screen shown: as it stood when it was cleared, and the current one last. Each is 25
  // lines, UTF-8, trailing blanks dropped.
  std::vector<std::string> shown_screens() const;
  // The colours of the same screens: 'R' yellow on red, '.' yellow on black, 80 per row.
  std::vector<std::string> shown_colours() const;

 private:
  struct Cell {
    char byte = ' ';
    Colours colours = Colours::kYellowOnBlack;
  };

  std::string RowText(int row) const;
  std::string ScreenText() const;
  std::string ColourMap() const;
  void Advance();
  void NextRow();

  std::deque<std::string> answers_;
  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  Colours colours_ = Colours::kYellowOnBlack;
  int row_ = 1;
  int column_ = 1;
  std::vector<std::string> events_;
  bool drawn_ = false;
  std::vector<std::string> screens_;
  std::vector<std::string> colour_maps_;
};

}  // namespace quorin::cf::testing
