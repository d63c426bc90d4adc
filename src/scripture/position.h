// Position model: the current verse, with its chapter and book brought into agreement.
#pragma once

#include <cstdint>

namespace quorin {
struct Reader;
struct VerseData;
struct Position;

// Brings the current chapter and book into agreement with the current verse, stepping
// from their old values; clamps all three into the text first.
void NormalizePosition(Reader& r);
// The same for any position over the text's tables.
void NormalizePosition(const VerseData& d, Position& pos);

// The chapter that holds verse v (the last chapter whose first verse is not after v);
// 0 when the text has no chapter.
int ChapterOfVerse(const VerseData& d, int32_t v);
}  // namespace quorin
