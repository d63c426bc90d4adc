// Position model: keeps the current book and chapter in step with the current verse.
#include "scripture/position.h"

#include "context/reader.h"
#include "scripture/scripture_state.h"

namespace quorin {

void NormalizePosition(Reader& r) {
  NormalizePosition(r.scripture().verses, r.scripture().pos);
}

void NormalizePosition(const VerseData& d, Position& pos) {
  if (d.B < 1 || d.C < 1 || d.V < 1) {
    // An empty text: the one position that every caller can still use.
    pos.v = pos.c = pos.b = 1;
    return;
  }
  if (pos.b > d.B) pos.b = d.B;
  if (pos.c > d.C) pos.c = d.C;
  if (pos.v > d.V) pos.v = d.V;
  if (pos.v < 1) pos.v = 1;
  if (pos.b < 1) pos.b = 1;
  if (pos.c < 1) pos.c = 1;

  // A book too far on by one is taken back here; the passes below only step chapters
  // and books from where they are.
  if (pos.b > 1 && d.First(d.Fc(pos.b)) > pos.v) --pos.b;

  if (d.First(pos.c) <= pos.v) {
    while (pos.c < d.C && d.First(pos.c + 1) <= pos.v) ++pos.c;
    while (pos.b < d.B && d.Fc(pos.b + 1) <= pos.c) ++pos.b;
  } else {
    while (pos.c > 1 && d.First(pos.c) > pos.v) --pos.c;
    while (pos.b > 1 && d.Fc(pos.b) > pos.c) --pos.b;
  }
}

int ChapterOfVerse(const VerseData& d, int32_t v) {
  if (d.C < 1) return 0;
  int lo = 1, hi = d.C;  // the answer lies in [lo, hi]
  while (lo < hi) {
    int mid = lo + (hi - lo + 1) / 2;
    if (d.First(mid) <= v)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

}  // namespace quorin
