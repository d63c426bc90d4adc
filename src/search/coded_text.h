// Coded verse text: opening QUORIN.COD with its retry prompt, the byte reader of the
// code stream, and the mapping between verses and byte ranges.
#pragma once

#include <cstdint>

namespace quorin {
struct Reader;
void OpenCodedText(Reader& r);
// Empties the read buffer so the next read fills it (start-up).
void ResetCodedTextBuffer(Reader& r);
}  // namespace quorin
