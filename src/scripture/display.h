// Verse rendering and display: one verse laid out for the screen ("E"), a file ("F"),
// the printer ("I"), the search text buffer ("T"), or only counted ("N").
#pragma once

#include <cstdint>

namespace quorin {
struct Reader;
int ShowVerse(Reader& r, char mode);
}  // namespace quorin
