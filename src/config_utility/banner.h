// The title banner drawn at the top of every screen of the configuration utility.
#pragma once

#include <array>
#include <string>

namespace quorin::cf {

inline constexpr int kBannerRows = 14;
inline constexpr int kBannerWidth = 79;

// Fourteen cp437 lines of 79 characters: a double frame around the name in block letters, then
// the version line.
std::array<std::string, kBannerRows> TitleBanner();

}  // namespace quorin::cf
