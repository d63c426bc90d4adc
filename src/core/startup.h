// Start-up and shutdown: the whole run of the reader, from the failure handler and the
// loaders to the closing line with the elapsed time.
#pragma once

namespace quorin {

struct Reader;

// Runs the program on the reader's platform; returns the exit status (always 0). The
// scripted platform's ScriptEnded passes through.
int RunQuorin(Reader& r);

}  // namespace quorin
