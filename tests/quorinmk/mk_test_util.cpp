// Data builder tests: helpers and the independent decoder of a built data set.
#include "quorinmk/mk_test_util.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/cp437.h"
#include "platform/scramble.h"

namespace quorin::mktest {
namespace fs = std::filesystem;

// Gives the tests their file helpers, runs quorinmk as a child process, and decodes a built data
// set without calling the builder's own reader. DecodeDataSet turns the files into verses made of
// tokens, and ExpectedTokens cuts source text into the same kind of tokens, so the two can be
// compared directly. A decoding failure is reported in the result's problem field, which callers
// should check before using the rest.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buf;
  // A file that can't be opened gives "", just as an empty one does; Exists tells them apart.
  buf << in.rdbuf();
  return buf.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool Exists(const std::string& path) {
  // With an error code the call returns false on failure instead of throwing.
  std::error_code ec;
  return fs::exists(path, ec);
}

std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename());
  // Directory order is unspecified, so sorting lets tests compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {
// Makes one shell word of any argument. A quote inside closes the string, adds an escaped quote
// and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}
}  // namespace

RunResult RunQuorinmk(const std::vector<std::string>& args) {
  TempDir io;
  std::string cmd = Quote(QUORINMK_EXE);
  for (const std::string& a : args) cmd += " " + Quote(a);
  // Output and errors go to separate files, and input is empty, so a tool that reads it can't hang
  // the test.
  cmd += " >" + Quote(io / "out") + " 2>" + Quote(io / "err") + " </dev/null";
  int raw = std::system(cmd.c_str());
  RunResult r;
  // -1 stands for a shell that did not exit normally; no real exit status is negative.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadFile(io / "out");
  r.err = ReadFile(io / "err");
  return r;
}

// Each run of letters makes one token and every other non-blank byte its own, so "l’Éternel, 12"
// gives l, ', Éternel, a comma, 1 and 2. The tokens are in CP437, like those DecodeDataSet
// returns.
std::vector<std::string> ExpectedTokens(std::string_view utf8) {
  // Replacements made before conversion. CP437 has É but no À, È, Ê or Ô, so those capitals lose
  // their accents.
  static const std::map<std::string, std::string> kStated = {
      {"\xC5\x93", "oe"},      {"\xC5\x92", "OE"},     {"\xE2\x80\x99", "'"}, {"\xE2\x80\x98", "'"},
      {"\xE2\x80\x9C", "\""},  {"\xE2\x80\x9D", "\""}, {"\xE2\x80\x94", "-"}, {"\xE2\x80\x93", "-"},
      {"\xE2\x80\xA6", "..."}, {"\xC2\xB6", "#"},      {"\xC3\x80", "A"},     {"\xC3\x8A", "E"},
      {"\xC3\x88", "E"},       {"\xC3\x94", "O"}};
  std::string text(utf8);
  for (const auto& [from, to] : kStated) {
    // The search resumes where the replacement begins. It ends because no replacement contains the
    // sequence it replaces.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
      text.replace(at, from.size(), to);
  }
  std::string cp = Utf8ToCp437(text, '?');
  auto letter = [](uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 128 && c <= 167);
  };
  std::vector<std::string> out;
  size_t i = 0;
  while (i < cp.size()) {
    uint8_t c = static_cast<uint8_t>(cp[i]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
    } else if (letter(c)) {
      size_t j = i;
      while (j < cp.size() && letter(static_cast<uint8_t>(cp[j]))) ++j;
      out.push_back(cp.substr(i, j - i));
      i = j;
    } else {
      out.push_back(cp.substr(i, 1));
      ++i;
    }
  }
  return out;
}

DecodedSet DecodeDataSet(const std::string& dir) {
  DecodedSet d;
  const std::string ver = ReadFile(dir + "/QUORIN.VER");
  const std::string dic = ReadFile(dir + "/QUORIN.DIC");
  std::string cod = ReadFile(dir + "/QUORIN.COD");
  // Each byte is unscrambled by itself, so offsets in the file stay the same.
  for (char& c : cod) c = static_cast<char>(ScrambleByte(static_cast<uint8_t>(c)));
  // Reads n bytes, lowest first: 42, 1 gives 298. The checked at() throws past the end, which the
  // catch below turns into a problem.
  auto u = [&](size_t at, int n) {
    uint32_t v = 0;
    for (int k = n - 1; k >= 0; --k) v = v * 256 + static_cast<uint8_t>(ver.at(at + k));
    return v;
  };
  try {
    d.books = static_cast<int>(u(0, 4));
    d.chapters = static_cast<int>(u(4, 4));
    d.verses = static_cast<int>(u(8, 4));
    // Three counts take 12 bytes, then come 6 bytes per book, 3 per chapter and 2 per verse. With
    // 66 books and 1189 chapters, the chapters start at 408 and the verses at 3975.
    const size_t books_at = 12, chapters_at = 12 + 6 * d.books,
                 verses_at = chapters_at + 3 * d.chapters;
    if (ver.size() != verses_at + 2 * d.verses) d.problem = "verse file size";

    for (size_t s = 0; s < dic.size();) {
      // The last word needs its CR LF too.
      size_t e = dic.find("\r\n", s);
      if (e == std::string::npos) {
        d.problem = "dictionary line without CR LF";
        break;
      }
      d.words.push_back(dic.substr(s, e - s));
      s = e + 2;
    }
    d.word_uses.assign(d.words.size(), 0);

    std::vector<int> first_chapter(d.books + 1), first_verse(d.chapters + 1);
    std::vector<std::string> abbr(d.books);
    for (int b = 0; b < d.books; ++b) {
      size_t at = books_at + 6 * b;
      // A length byte, then the abbreviation; the number of the book's first chapter sits in bytes
      // 4 and 5.
      abbr[b] = ver.substr(at + 1, static_cast<uint8_t>(ver[at]));
      first_chapter[b] = static_cast<int>(u(at + 4, 2));
    }
    first_chapter[d.books] = d.chapters + 1;
    for (int c = 0; c < d.chapters; ++c) {
      size_t at = chapters_at + 3 * c;
      // The low 15 bits hold the chapter's first verse, counted from 1 through the whole Bible.
      // The top bit marks a chapter that starts at verse 0: 0x8005 means verse 5, with the mark.
      first_verse[c] = static_cast<int>(u(at, 2) & 0x7FFF);
      d.chapter_verse_zero.push_back((u(at, 2) & 0x8000) != 0);
      d.chapter_bank.push_back(static_cast<uint8_t>(ver[at + 2]));
    }
    // An extra entry that gives the last chapter an end in the verse loop.
    first_verse[d.chapters] = d.verses + 1;
    auto word_at = [&](int v) { return u(verses_at + 2 * (v - 1), 2); };

    // Only moves forward: chapters are visited in order, and c + 1 is the number the book table
    // uses.
    int book = 0;
    for (int c = 0; c < d.chapters; ++c) {
      while (book + 1 < d.books && first_chapter[book + 1] <= c + 1) ++book;
      for (int v = first_verse[c]; v < first_verse[c + 1]; ++v) {
        // Range: bank of the verse's chapter plus its word; the next verse may open a
        // chapter in a higher bank.
        size_t start = d.chapter_bank[c] * 32768ul + word_at(v);
        // The last verse has no successor and runs to the end of the file.
        size_t end = cod.size();
        if (v < d.verses) {
          end = d.chapter_bank[c] * 32768ul + word_at(v + 1);
          // Say a verse starts at 32760 in bank 0 and the next has word 4 in bank 1. In bank 0 the
          // end would be 4, before the start, so it becomes 32768 + 4 = 32772.
          if (end < start) end = d.chapter_bank[c + 1] * 32768ul + word_at(v + 1);
        }
        DecodedVerse dv;
        dv.book = abbr[book];
        // c counts from 0 and the table from 1: Exodus starts at chapter 51, so c = 50 gives 50 +
        // 2 - 51 = 1.
        dv.chapter = c + 2 - first_chapter[book];
        dv.verse = v - first_verse[c] + (d.chapter_verse_zero[c] ? 0 : 1);
        for (size_t p = start; p < end; ++p) {
          uint8_t x = static_cast<uint8_t>(cod.at(p));
          // A line break is counted, not kept as a token, and one closing the verse is told apart
          // from those inside it.
          if (x == 13) {
            if (p + 1 == end)
              dv.ends_with_line_break = true;
            else
              ++dv.inner_line_breaks;
            continue;
          }
          if (x < 152) {
            dv.tokens.push_back(std::string(1, static_cast<char>(x)));
            continue;
          }
          // Word numbers count from 1. One byte covers 152 to 215 as words 1 to 64; 216 to 254
          // take a second byte, so 216, 0 is word 65; 255 takes two more, high byte first, so 255,
          // 1, 2 is word 10306.
          size_t n;
          int len;
          if (x <= 215) {
            n = x - 151;
            len = 1;
          } else if (x <= 254) {
            n = (x - 216) * 256 + static_cast<uint8_t>(cod.at(p + 1)) + 65;
            len = 2;
          } else {
            n = 10048 + static_cast<uint8_t>(cod.at(p + 1)) * 256 +
                static_cast<uint8_t>(cod.at(p + 2));
            len = 3;
          }
          // The loop itself steps over the last byte of the code.
          p += len - 1;
          ++d.code_lengths[len];
          // Nothing after a bad number can be relied on, so decoding stops and the current verse
          // is left out.
          if (n < 1 || n > d.words.size()) {
            d.problem = "word number beyond the dictionary";
            return d;
          }
          ++d.word_uses[n - 1];
          dv.tokens.push_back(d.words[n - 1]);
        }
        d.verse_list.push_back(std::move(dv));
      }
    }
  } catch (const std::out_of_range&) {
    d.problem = "file shorter than its tables";
  }
  return d;
}

}  // namespace quorin::mktest
