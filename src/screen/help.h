// Help viewer: the section of the help file for a context letter, page by page.
#pragma once

#include <string>

#include "screen/screen.h"

namespace quorin {

void ShowHelp(Screen& s, char context, const std::string& help_file_name);

}  // namespace quorin
