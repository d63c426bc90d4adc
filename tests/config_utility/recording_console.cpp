// Recording console: a small model of the PC text screen with wrap and scroll.
#include "config_utility/recording_console.h"

#include "config_utility/cp437_text.h"

namespace quorin::cf::testing {

RecordingConsole::RecordingConsole(std::vector<std::string> answers)
    : answers_(answers.begin(), answers.end()) {}

void RecordingConsole::ClearScreen() {
  if (drawn_) {
    screens_.push_back(ScreenText());
    colour_maps_.push_back(ColourMap());
  }
  drawn_ = true;
  for (auto& row : cells_) row.fill(Cell{' ', colours_});
  row_ = column_ = 1;
}

void RecordingConsole::MoveTo(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return;
  row_ = row;
  column_ = column;
}

void RecordingConsole::Write(std::string_view cp437) {
  for (char c : cp437) {
    if (c == '\a') {
      events_.push_back("beep");
      continue;
    }
    cells_[row_ - 1][column_ - 1] = Cell{c, colours_};
    Advance();
  }
}

void RecordingConsole::LineEnd() {
  column_ = 1;
  NextRow();
}

Answer RecordingConsole::ReadLine() {
  std::string question = RowText(row_);
  question.erase(0, question.find_first_not_of(' '));
  events_.push_back("ask: " + question);
  if (answers_.empty()) return {Answer::Kind::kEnded, {}};
  std::string answer = answers_.front();
  answers_.pop_front();
  if (answer == kEscKey) {
    LineEnd();
    return {Answer::Kind::kEscape, {}};
  }
  Write(answer);
  LineEnd();
  return {Answer::Kind::kLine, answer};
}

std::vector<std::string> RecordingConsole::shown_screens() const {
  std::vector<std::string> screens = screens_;
  screens.push_back(ScreenText());
  return screens;
}

std::vector<std::string> RecordingConsole::shown_colours() const {
  std::vector<std::string> maps = colour_maps_;
  maps.push_back(ColourMap());
  return maps;
}

std::string RecordingConsole::ScreenText() const {
  std::string screen;
  for (int row = 1; row <= kRows; ++row) screen += RowText(row) + '\n';
  return screen;
}

std::string RecordingConsole::ColourMap() const {
  std::string map;
  for (const auto& row : cells_) {
    for (const Cell& cell : row) map += cell.colours == Colours::kYellowOnRed ? 'R' : '.';
    map += '\n';
  }
  return map;
}

std::string RecordingConsole::RowText(int row) const {
  std::string text;
  for (const Cell& cell : cells_[row - 1]) text += cell.byte;
  text.erase(text.find_last_not_of(' ') + 1);
  return Cp437ToUtf8(text);
}

void RecordingConsole::Advance() {
  if (++column_ > kColumns) {
    column_ = 1;
    NextRow();
  }
}

void RecordingConsole::NextRow() {
  if (++row_ <= kRows) return;
  row_ = kRows;
  for (int row = 1; row < kRows; ++row) cells_[row - 1] = cells_[row];
  cells_[kRows - 1].fill(Cell{' ', colours_});
}

}  // namespace quorin::cf::testing
