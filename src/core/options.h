// Options menu and diagnostic commands.
#pragma once

namespace quorin {
struct Reader;
void OptionsMenu(Reader& r);
void DiagnosticMenu(Reader& r);
}  // namespace quorin
