// Kept state: what the user chose (personal notes file, open list, current verse, search
// settings, automatic note display), kept from one run to the next in a small file of our
// own under the user's state directory, one file per data set.
#pragma once

#include <string>

namespace quorin {
struct Reader;

// The state file of the data set the reader has loaded: $XDG_STATE_HOME/quorin/ (an
// absolute XDG_STATE_HOME, else $HOME/.local/state/quorin/), a name made from the data
// directory; "" when neither variable gives a place or no data file was found.
std::string KeptStatePath(Reader& r);

// Puts back what the last run kept, after the start-up has set the Parts' defaults and
// before the first verse is shown. A missing or damaged file, or one that names files
// that are gone, is passed over without a word: the defaults stay.
void RestoreKeptState(Reader& r);

// Writes the state now, replacing the old file only once the new one is complete. A
// failure is silent: keeping the choices is a convenience, never a reason to stop.
void WriteKeptState(Reader& r);

}  // namespace quorin
