// Message catalogue: the texts of the interface, looked up by their short codes, and the
// parser of the message-file syntax (code = 'text' + ^M^J + 'more';).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

inline constexpr int kCatalogueSize = 150;

struct MessageEntry {
  std::string code;               // at most 4 characters
  const uint8_t* text = nullptr;  // a length-prefixed string in the memory pool
};

struct MessageCatalogue {
  std::vector<MessageEntry> entries;  // at most kCatalogueSize, in file order
};

// The text of the first entry with this code; empty when no entry holds it.
std::string GetMessage(const MessageCatalogue& catalogue, std::string_view code);

// Reads entries from unscrambled lines, one at a time, following the message-file
// syntax. The line source puts the next line into its argument, or gives false at the end
// of the file.
class MessageParser {
 public:
  using LineSource = std::function<bool(std::string&)>;
  explicit MessageParser(LineSource next_line) : next_line_(std::move(next_line)) {}

  // Skips blank and comment lines; false at the end of the file.
  bool NextEntryCode(std::string& code);
  // Builds the text of the entry whose code NextEntryCode gave, reading further lines
  // as needed; the text is cut to 255 characters.
  std::string ReadEntryText();

 private:
  LineSource next_line_;
  std::string line_;
  size_t pos_ = 0;
};

// The whole file at once (for tools and tests): codes and texts in file order.
std::vector<std::pair<std::string, std::string>> ParseMessageFile(
    const std::vector<std::string>& lines);

}  // namespace quorin
