// Reference expansion: a user's text file rewritten with every delimited reference, such
// as ($Vgen 12 7), replaced by the verse it names.
#pragma once

namespace quorin {
struct Reader;

// Asks for the file and the two delimiters and rewrites the file, its former text kept
// under the same name with the extension .BAK. The new text replaces the file only once it
// is complete; a failure leaves the file as it was. Each expanded verse becomes current in
// turn, and the last one stays current.
void ExpandReferences(Reader& r);

}  // namespace quorin
