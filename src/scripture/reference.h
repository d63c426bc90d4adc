// Reference text: the fixed layout "ABR ccc:vvv" of a position, and reading it back.
#pragma once

#include <string>

namespace quorin {
struct Reader;
std::string FormatReference(Reader& r);
void ParseFixedReference(Reader& r, const std::string& text);
}  // namespace quorin
