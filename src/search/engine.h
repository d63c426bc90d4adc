// Search engine: a search over the verse range by code scan ("R", "A") or unit scan
// ("L", "C"), with its reports.
#pragma once

namespace quorin {
struct Reader;
void RunSearch(Reader& r, char mode);
}  // namespace quorin
