// A system error number in French words, for the messages of the programs that speak French
// whatever the locale (the builder, the configuration utility).
#pragma once

#include <string>

namespace quorin {

std::string SystemErrorText(int error);

}  // namespace quorin
