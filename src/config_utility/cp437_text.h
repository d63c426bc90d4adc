// The few cp437 characters this utility shows or accepts, to and from UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace quorin::cf {

// cp437 bytes as UTF-8. ASCII and controls pass unchanged; a byte outside the table shows as '?'.
std::string Cp437ToUtf8(std::string_view cp437);

// UTF-8 as cp437. A character outside the table, or a malformed byte, becomes '?'.
std::string Utf8ToCp437(std::string_view utf8);

}  // namespace quorin::cf
