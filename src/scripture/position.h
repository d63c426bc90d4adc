// Position model: the current verse, with its chapter and book brought into agreement.
#pragma once

namespace quorin {
struct Reader;
void NormalizePosition(Reader& r);
}  // namespace quorin
