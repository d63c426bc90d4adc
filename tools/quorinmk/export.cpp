// Data builder: reads a built data directory back (verse file, dictionary, coded text)
// and writes it out as TSV, spaced the way the reader spaces verses.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/cp437.h"
#include "platform/error_text.h"
#include "platform/safe_file.h"
#include "platform/scramble.h"
#include "scripture/word_code.h"
#include "tools/quorinmk/builder.h"

namespace quorin::mk {
namespace {

bool ReadFileBytes(const std::string& path, std::string* bytes, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "ouverture de " + path + " impossible";
    return false;
  }
  std::ostringstream buf;
  buf << in.rdbuf();
  *bytes = buf.str();
  return true;
}

// Reads n bytes, low byte first, by shifting in the highest one first: FE 85 gives 0x85, then
// 0x85FE. It checks no bounds; the caller must have compared the size.
uint32_t Le(const std::string& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i)
    v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return v;
}

// The reader's spacing: the class a token leaves, and whether the next one gets a blank.
class Renderer {
 public:
  // A word gets a blank after closing or separating marks, lone characters and other words, but
  // not after an opening mark, an apostrophe or the start of the text. The guillemets and the
  // degree sign come through here because Tokenise puts such high bytes in the dictionary.
  void Word(const std::string& w) {
    bool tight = w == "\xAF" || w == "\xF8";  // » and °
    if (!tight && (prev_ == '.' || prev_ == 'L' || prev_ == 'M')) out_ += ' ';
    out_ += w;
    prev_ = tight ? '.' : w == "\xAE" ? '(' : 'M';
  }
  void Char(uint8_t x) {
    static constexpr std::string_view kClosing = ").,>]}", kSeparating = "!:;?^",
                                      kOpening = "#(*<[{";
    char c = static_cast<char>(x);
    // True after anything that wants a blank before a following letter or digit, so two lone
    // letters in a row come out as "y a".
    bool after_word = prev_ == '.' || prev_ == 'L' || prev_ == 'M';
    if (kClosing.find(c) != std::string_view::npos) {
      out_ += c;
      prev_ = '.';
    } else if (kSeparating.find(c) != std::string_view::npos) {
      // The blank is unconditional, which sets these marks off from the word before them, as in
      // "Dieu !".
      out_ += ' ';
      out_ += c;
      prev_ = '.';
    } else if (kOpening.find(c) != std::string_view::npos) {
      out_ += ' ';
      out_ += c;
      // The paragraph marker is shown as ¶ followed by a blank, as in the source texts.
      prev_ = c == '#' ? '.' : '(';
    } else if ((x >= '0' && x <= '9') || x == '@' || (x >= 'A' && x <= 'Z') ||
               (x >= 'a' && x <= 'z') || (x >= 128 && x <= 151)) {
      if (after_word) out_ += ' ';
      out_ += c;
      prev_ = 'L';
    } else if (c == '"') {
      if (prev_ == '.') out_ += ' ';
      out_ += c;
      prev_ = '(';
    } else {
      out_ += c;
      // Other signs, the apostrophe among them, take no blank on either side, which is how L, '
      // and "an" join again as "L'an".
      prev_ = 'S';
    }
  }
  void LineBreak() {
    out_ += ' ';
    // The blank is already written, so this state keeps the next word from adding a second one.
    prev_ = ' ';
  }
  std::string Text() const {
    // Opening and separating marks write a blank even at the very start, and a line break leaves
    // one at the end; both are trimmed here.
    size_t b = out_.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    size_t e = out_.find_last_not_of(' ');
    std::string utf8 = Cp437ToUtf8(out_.substr(b, e - b + 1), false);
    std::string shown;
    for (char c : utf8) {
      // Replaced after the conversion because the new sign is two UTF-8 bytes. A byte-by-byte scan
      // works, as "#" cannot occur inside a multi-byte character.
      if (c == '#')
        shown += "\xC2\xB6";
      else
        shown += c;
    }
    return shown;
  }

 private:
  std::string out_;
  char prev_ = ' ';
};

}  // namespace

bool ReadDataSet(const std::string& dir, DataSet* out, std::string* error) {
  namespace fs = std::filesystem;
  std::string ver, dic, cod;
  if (!ReadFileBytes((fs::path(dir) / "QUORIN.VER").string(), &ver, error) ||
      !ReadFileBytes((fs::path(dir) / "QUORIN.DIC").string(), &dic, error) ||
      !ReadFileBytes((fs::path(dir) / "QUORIN.COD").string(), &cod, error))
    return false;
  auto corrupt = [&](const std::string& what) {
    *error = (fs::path(dir) / "QUORIN.VER").string() + " : " + what;
    return false;
  };
  if (ver.size() < 12) return corrupt("plus court que son en-tête");
  const int32_t books = static_cast<int32_t>(Le(ver, 0, 4));
  const int32_t chapters = static_cast<int32_t>(Le(ver, 4, 4));
  const int32_t verses = static_cast<int32_t>(Le(ver, 8, 4));
  if (books < 1 || books > kMaxBooks || chapters < 1 || chapters > kMaxChapters || verses < 1 ||
      verses > 1000000)
    return corrupt("des comptes hors limites");
  const size_t book_at = 12, chapter_at = book_at + 6 * static_cast<size_t>(books),
               verse_at = chapter_at + 3 * static_cast<size_t>(chapters);
  if (ver.size() < verse_at + 2 * static_cast<size_t>(verses))
    return corrupt("plus court que ses comptes ne l'annoncent");

  std::vector<std::string> words;
  {
    size_t start = 0;
    while (start < dic.size()) {
      size_t end = dic.find('\n', start);
      if (end == std::string::npos) end = dic.size();
      std::string w = dic.substr(start, end - start);
      if (!w.empty() && w.back() == '\r') w.pop_back();
      words.push_back(w);
      start = end + 1;
    }
  }

  std::vector<int> book_first(static_cast<size_t>(books) + 1);
  out->books.clear();
  for (int b = 0; b < books; ++b) {
    size_t at = book_at + 6 * static_cast<size_t>(b);
    size_t len = std::min<size_t>(static_cast<uint8_t>(ver[at]), 3);
    out->books.push_back(Cp437ToUtf8(ver.substr(at + 1, len), false));
    book_first[static_cast<size_t>(b)] = static_cast<int>(Le(ver, at + 4, 2));
  }
  book_first[static_cast<size_t>(books)] = chapters + 1;
  std::vector<int> first(static_cast<size_t>(chapters) + 1), bank(static_cast<size_t>(chapters));
  std::vector<bool> zero(static_cast<size_t>(chapters));
  for (int c = 0; c < chapters; ++c) {
    size_t at = chapter_at + 3 * static_cast<size_t>(c);
    uint32_t w = Le(ver, at, 2);
    first[static_cast<size_t>(c)] = static_cast<int>(w & 0x7FFF);
    zero[static_cast<size_t>(c)] = (w & 0x8000) != 0;
    bank[static_cast<size_t>(c)] = static_cast<uint8_t>(ver[at + 2]);
  }
  first[static_cast<size_t>(chapters)] = verses + 1;
  auto start_of = [&](int v, int c) {
    return static_cast<size_t>(bank[static_cast<size_t>(c)]) * 32768 +
           Le(ver, verse_at + 2 * static_cast<size_t>(v - 1), 2);
  };

  out->verses.clear();
  out->words = static_cast<int>(words.size());
  int b = 0;
  for (int c = 0; c < chapters; ++c) {
    while (b + 1 < books && book_first[static_cast<size_t>(b) + 1] <= c + 1) ++b;
    const int from = first[static_cast<size_t>(c)], to = first[static_cast<size_t>(c) + 1];
    if (from < 1 || to < from || to > verses + 1)
      return corrupt("table des chapitres dans le désordre");
    for (int v = from; v < to; ++v) {
      size_t start = start_of(v, c);
      size_t end = cod.size();
      if (v < verses) {
        int next_chapter = v + 1 < to ? c : c + 1;
        end = start_of(v + 1, c);
        if (end < start) end = start_of(v + 1, next_chapter);
      }
      if (start > end || end > cod.size())
        return corrupt("des débuts de verset au-delà du texte codé");
      Renderer r;
      for (size_t p = start; p < end; ++p) {
        uint8_t x = ScrambleByte(static_cast<uint8_t>(cod[p]));
        if (x < kFirstWordByte) {
          if (x == kLineBreakCode)
            r.LineBreak();
          else
            r.Char(x);
          continue;
        }
        const size_t len = static_cast<size_t>(WordCodeLength(x));
        size_t n = 0;
        if (p + len <= end) {
          auto at = [&](size_t i) {
            return i < len ? ScrambleByte(static_cast<uint8_t>(cod[p + i])) : uint8_t{0};
          };
          n = WordNumberOfCode(x, at(1), at(2));
          p += len - 1;
        }
        if (n < 1 || n > words.size())
          return corrupt("un code désigne le mot " + std::to_string(n) + " d'un dictionnaire de " +
                         std::to_string(words.size()) + " mots");
        r.Word(words[n - 1]);
      }
      Verse out_verse;
      out_verse.book = b + 1;
      out_verse.chapter = c + 2 - book_first[static_cast<size_t>(b)];
      out_verse.verse = v - from + (zero[static_cast<size_t>(c)] ? 0 : 1);
      out_verse.text_utf8 = r.Text();
      out->verses.push_back(std::move(out_verse));
    }
  }
  return true;
}

bool ExportDataSet(const std::string& dir, const std::string& tsv_path,
                   const std::vector<std::vector<std::string>>& numbering_tables,
                   std::string* error, int* verse_count) {
  DataSet set;
  if (!ReadDataSet(dir, &set, error)) return false;
  std::vector<int> number(set.books.size());
  for (size_t b = 0; b < set.books.size(); ++b) number[b] = static_cast<int>(b) + 1;
  for (const std::vector<std::string>& table : numbering_tables) {
    std::vector<int> found;
    for (const std::string& abbr : set.books) {
      auto it = std::find(table.begin(), table.end(), abbr);
      if (it == table.end()) break;
      found.push_back(static_cast<int>(it - table.begin()) + 1);
    }
    if (found.size() == set.books.size()) {
      number = found;
      break;
    }
  }

  std::string text;
  for (const Verse& v : set.verses) {
    text += std::to_string(number[static_cast<size_t>(v.book) - 1]) + "\t" +
            std::to_string(v.chapter) + "\t" + std::to_string(v.verse) + "\t" + v.text_utf8 + "\n";
  }
  // Written aside and renamed over: an export that fails leaves the old file whole.
  ReplacementFile out;
  if (!out.Create(tsv_path) || !out.Write(text) || !out.Commit()) {
    *error = "écriture de " + tsv_path + " impossible : " + SystemErrorText(out.error());
    return false;
  }
  if (verse_count) *verse_count = static_cast<int>(set.verses.size());
  return true;
}

}  // namespace quorin::mk
