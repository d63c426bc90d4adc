// Message catalogue: lookup by code and the message-file parser.
#include "screen/catalogue.h"

namespace quorin {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

std::string GetMessage(const MessageCatalogue& catalogue, std::string_view code) {
  for (const MessageEntry& e : catalogue.entries) {
    if (e.code == code && e.text)
      return std::string(reinterpret_cast<const char*>(e.text + 1), e.text[0]);
  }
  return std::string();
}

bool MessageParser::NextEntryCode(std::string& code) {
  for (;;) {
    if (!next_line_(line_)) {
      line_.clear();
      pos_ = 0;
      return false;
    }
    size_t p = 0;
    while (p < line_.size() && IsBlank(line_[p])) ++p;
    if (p == line_.size()) continue;  // empty or blank line
    if (line_[p] == '{') continue;    // comment
    const size_t eq = line_.find('=', p);
    const size_t end = eq == std::string::npos ? line_.size() : eq;
    code.clear();
    for (size_t i = p; i < end && code.size() < 4; ++i)
      if (line_[i] != ' ') code.push_back(line_[i]);
    pos_ = eq == std::string::npos ? line_.size() : eq + 1;
    return true;
  }
}

std::string MessageParser::ReadEntryText() {
  std::string text;
  // Moves to the next line when the current one is used up; false at the end of file.
  auto next_line_if_done = [&]() -> bool {
    while (pos_ >= line_.size()) {
      if (!next_line_(line_)) {
        line_.clear();
        pos_ = 0;
        return false;
      }
      pos_ = 0;
    }
    return true;
  };
  auto read_quoted = [&]() {
    // pos_ is on the opening apostrophe; the string ends at the next single apostrophe
    // or at the end of the line. Taken a run at a time up to each apostrophe.
    ++pos_;
    while (pos_ < line_.size()) {
      size_t quote = line_.find('\'', pos_);
      if (quote == std::string::npos) quote = line_.size();
      text.append(line_, pos_, quote - pos_);
      pos_ = quote;
      if (pos_ == line_.size()) return;
      if (pos_ + 1 < line_.size() && line_[pos_ + 1] == '\'') {
        text.push_back('\'');
        pos_ += 2;
        continue;
      }
      ++pos_;
      return;
    }
  };

  // The first quoted string: blanks, then anything up to the first apostrophe.
  bool found_first = false;
  while (!found_first) {
    if (!next_line_if_done()) return text;
    while (pos_ < line_.size() && line_[pos_] != '\'') ++pos_;
    if (pos_ < line_.size()) found_first = true;
  }
  read_quoted();

  for (;;) {
    if (!next_line_if_done()) break;
    char c = line_[pos_];
    if (c == ';') {
      pos_ = line_.size();  // the rest of the line is ignored
      break;
    }
    if (c == '^') {
      if (pos_ + 1 < line_.size()) {
        unsigned char n = static_cast<unsigned char>(line_[pos_ + 1]);
        if (n >= 'a' && n <= 'z') n = static_cast<unsigned char>(n - 32);
        text.push_back(static_cast<char>(static_cast<unsigned char>(n - 64)));
        pos_ += 2;
      } else {
        ++pos_;  // a caret that ends the line stands for nothing
      }
    } else if (c == '\'') {
      read_quoted();
    } else {
      ++pos_;
    }
  }
  if (text.size() > 255) text.resize(255);
  return text;
}

std::vector<std::pair<std::string, std::string>> ParseMessageFile(
    const std::vector<std::string>& lines) {
  size_t i = 0;
  MessageParser parser([&](std::string& line) {
    if (i >= lines.size()) return false;
    line = lines[i++];
    return true;
  });
  std::vector<std::pair<std::string, std::string>> out;
  std::string code;
  while (parser.NextEntryCode(code)) out.emplace_back(code, parser.ReadEntryText());
  return out;
}

}  // namespace quorin
