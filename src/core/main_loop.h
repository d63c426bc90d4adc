// Main command loop: keys and clicks dispatched to navigation and the commands.
#pragma once

namespace quorin {
struct Reader;
void MainCommandLoop(Reader& r);
}  // namespace quorin
