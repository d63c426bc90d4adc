// Headless platform: a real clock and environment, and no console, keyboard or sound.
#include "platform/headless_platform.h"

#include <chrono>
#include <cstdlib>

namespace quorin {

uint32_t HeadlessPlatform::Ticks() {
  using namespace std::chrono;
  // The steady clock does not jump when the system time is set.
  const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<uint32_t>(ms * kTicksPerTenSeconds / 10000);
}

uint8_t HeadlessPlatform::ReadKey() {
  // Records the pending question before the throw, so that notices still holds it when the command
  // reports the error.
  KeepStatusLine();
  throw InputNeeded();
}

void HeadlessPlatform::KeepStatusLine() {
  std::string row = Page().RowText(Page().Rows() - 1);
  while (!row.empty() && row.back() == ' ') row.pop_back();
  const size_t first = row.find_first_not_of(' ');
  // Only the latest notice is compared, so a text that returns after a different one is kept
  // again.
  if (first != std::string::npos && (notices.empty() || notices.back() != row.substr(first)))
    notices.push_back(row.substr(first));
}

std::string HeadlessPlatform::GetEnv(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  // An unset variable and an empty one both give "".
  return v ? v : "";
}

}  // namespace quorin
