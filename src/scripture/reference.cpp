// Reference text: formats the current position as "ABR ccc:vvv" and reads it back.
#include "scripture/reference.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "context/reader.h"
#include "scripture/scripture_state.h"

namespace quorin {
namespace {

// The number at the start of s after leading spaces; 0 when there is none.
int LeadingNumber(std::string_view s) {
  size_t i = s.find_first_not_of(' ');
  long n = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && n < 100000; ++i) n = n * 10 + (s[i] - '0');
  return static_cast<int>(n);
}

// The numbers 0 to 999 right-aligned in three columns, as "%3u" writes them.
constexpr std::array<std::array<char, 3>, 1000> kNumbers3 = [] {
  std::array<std::array<char, 3>, 1000> t{};
  for (unsigned n = 0; n < 1000; ++n) {
    t[n][0] = n >= 100 ? static_cast<char>('0' + n / 100) : ' ';
    t[n][1] = n >= 10 ? static_cast<char>('0' + n / 10 % 10) : ' ';
    t[n][2] = static_cast<char>('0' + n % 10);
  }
  return t;
}();

// n right-aligned in three columns (wider when it needs more), as "%3u" writes it, at out;
// gives the end. A search forms the reference of every verse it renders, and snprintf was
// the dearer part of that.
char* PutNumber3(char* out, unsigned n) {
  if (n < 1000) {
    std::memcpy(out, kNumbers3[n].data(), 3);
    return out + 3;
  }
  char digits[8];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (k > 0) *out++ = digits[--k];
  return out;
}

}  // namespace

void FormatReference(Reader& r, std::string& text) {
  const VerseData& d = r.scripture().verses;
  Position& pos = r.scripture().pos;
  const bool in_text = pos.b >= 1 && pos.b <= d.B && pos.c >= 1 && pos.c <= d.C;
  // Assigned only when it changes: a scan forms thousands of references in one book.
  std::string_view abbr;
  if (pos.b >= 1 && pos.b <= d.B) {
    const BookEntry& e = d.books[static_cast<size_t>(pos.b - 1)];
    abbr = std::string_view(e.abbr.data(), std::min<size_t>(e.length, 3));
  }
  const std::string& was = pos.book_abbr;
  bool same = was.size() == abbr.size();
  for (size_t i = 0; same && i < abbr.size(); ++i) same = was[i] == abbr[i];
  if (!same) pos.book_abbr.assign(abbr);
  if (in_text) {
    pos.chapter_number = static_cast<uint16_t>(pos.c - d.Fc(pos.b) + 1);
    pos.verse_number = static_cast<uint16_t>(pos.v - d.First(pos.c) + (d.Zero(pos.c) ? 0 : 1));
  } else {
    pos.chapter_number = pos.verse_number = 0;
  }
  // The abbreviation, then two numbers of at most five digits and the colon.
  char out[3 + 5 + 1 + 5];
  char* end = std::copy(pos.book_abbr.begin(), pos.book_abbr.end(), out);
  end = PutNumber3(end, pos.chapter_number);
  *end++ = ':';
  end = PutNumber3(end, pos.verse_number);
  const size_t n = static_cast<size_t>(end - out);
  if (text.size() != n) text.resize(n);
  // Copies of fixed length, which the compiler writes out: a reference has 8 to 14 bytes.
  char* to = text.data();
  if (n >= 8) {
    std::memcpy(to, out, 8);
    std::memcpy(to + n - 8, out + n - 8, 8);
  } else {
    for (size_t i = 0; i < n; ++i) to[i] = out[i];
  }
}

std::string FormatReference(Reader& r) {
  std::string text;
  FormatReference(r, text);
  return text;
}

void ParseFixedReference(Reader& r, const std::string& text) {
  const VerseData& d = r.scripture().verses;
  if (d.B < 1 || d.C < 1) return;
  // In place, without a copy: a list of thousands of lines is read back line by line.
  const std::string_view t(text);
  auto abbr = [&d](int b) {
    const BookEntry& e = d.books[static_cast<size_t>(b - 1)];
    return std::string_view(e.abbr.data(), std::min<size_t>(e.length, 3));
  };
  // Compared byte by byte: a call to compare three bytes would cost more than the bytes.
  auto same = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  };
  const std::string_view head = t.substr(0, 3);
  int book = 0;
  for (int b = 1; b <= d.B && !book; ++b)
    if (same(abbr(b), head)) book = b;
  // Abbreviations of one or two letters: the numbers start right after them.
  size_t abbr_len = 3;
  for (int b = 1; b <= d.B && !book; ++b) {
    const std::string_view a = abbr(b);
    if (a.size() < 3 && same(t.substr(0, a.size()), a) && t.size() > a.size() &&
        (t[a.size()] == ' ' || (t[a.size()] >= '0' && t[a.size()] <= '9'))) {
      book = b;
      abbr_len = a.size();
    }
  }
  if (!book) return;

  const std::string_view rest = t.substr(std::min(abbr_len, t.size()));
  const size_t colon = rest.find(':');
  const int chapter = LeadingNumber(rest.substr(0, colon));
  const int verse = colon == std::string_view::npos ? 0 : LeadingNumber(rest.substr(colon + 1));

  Position& pos = r.scripture().pos;
  pos.b = book;
  if (pos.book_abbr != abbr(book)) pos.book_abbr.assign(abbr(book));
  pos.chapter_number = static_cast<uint16_t>(chapter);
  pos.verse_number = static_cast<uint16_t>(verse);
  int c = d.Fc(book) + chapter - 1;
  // Kept inside the chapter table, so that a later normalisation has a row to start from.
  if (c < 1) c = 1;
  if (c > d.C) c = d.C;
  pos.c = c;
  pos.v = d.First(c) + verse - 1 + (d.Zero(c) ? 1 : 0);
}

}  // namespace quorin
