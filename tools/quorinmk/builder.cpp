// Data builder: checks the verse structure against the reader's limits, codes the words,
// and writes the verse file, the dictionary, the coded text and the supplied notes.
#include "tools/quorinmk/builder.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "platform/cp437.h"
#include "platform/scramble.h"
#include "scripture/word_code.h"
#include "tools/quorinmk/interface_sources.h"
#include "tools/quorinmk/notes_writer.h"
#include "tools/quorinmk/staging.h"

namespace quorin::mk {
namespace {

// Banks start 32768 bytes apart, but an offset may go up to 65535. A chapter can therefore start
// anywhere in its bank and still have at least 32768 bytes of room for the starts of its later
// verses.
constexpr int kBankSize = 32768;
// The bank is stored in one byte of the chapter row.
constexpr int kMaxBank = 255;
constexpr int kMaxBankOffset = 65535;

// Works on cp437 bytes, where the accented letters lie from 128 up. Digits, apostrophes and
// hyphens are not letters, so they split words: "l'eau" gives "l", "'" and "eau".
bool IsWordLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 128 && c <= 167);
}

// A number wider than the field is kept whole: 7 in width 3 gets two blanks, 1234 gets none.
std::string PadLeft(int n, size_t width) {
  std::string s = std::to_string(n);
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// Only the low sixteen bits are written; callers must have checked the range before.
void AppendLe16(std::string* out, uint32_t v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>((v >> 8) & 0xFF));
}

void AppendLe32(std::string* out, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// The canonical code of word n (1-based), unmasked.
void AppendWordCode(std::string* out, int n) {
  const WordCode code = EncodeWord(static_cast<uint32_t>(n));
  out->append(reinterpret_cast<const char*>(code.bytes.data()), static_cast<size_t>(code.length));
}

// Where a verse came from, for messages.
std::string Where(const BuildOptions& opt, const Verse& v, size_t index) {
  // A source_line of 0 or less means that no line is known; the verse's place in the list, counted
  // from 1, is given instead.
  std::string place = v.source_line > 0 ? "ligne " + std::to_string(v.source_line)
                                        : "verset n° " + std::to_string(index + 1);
  return (opt.source_label.empty() ? "" : opt.source_label + " : ") + place;
}

std::string Names(const Verse& v) {
  return "livre " + std::to_string(v.book) + " chapitre " + std::to_string(v.chapter) + " verset " +
         std::to_string(v.verse);
}

// The shape of the text: book and chapter tables as the verse file holds them.
struct Structure {
  struct Book {
    int number = 0;         // in the abbreviation table
    int first_chapter = 0;  // 1-based over the whole text
    // Index of the book's first verse in the input, kept so that a missing abbreviation can be
    // reported with a place.
    size_t first_index = 0;
  };
  struct Chapter {
    // Counted from 1 over the whole text, so it is the input index plus one.
    int first_verse = 0;  // VerseIndex
    bool verse_zero = false;
    // Stays 0 until BuildDataSet codes the chapter's first verse and learns where its text starts.
    int bank = 0;
  };
  std::vector<Book> books;
  std::vector<Chapter> chapters;
  std::vector<int> chapter_of;  // per verse, 0-based chapter row
};

// One pass over the verses: each must open a book, open a chapter or follow the verse before it by
// one. The tables in s are filled on the way, so after a failure they hold only the part already
// read.
bool CheckStructure(const std::vector<Verse>& verses, const BuildOptions& opt, Structure* s,
                    std::string* error) {
  if (verses.empty()) {
    *error = (opt.source_label.empty() ? "" : opt.source_label + " : ") + "aucun verset";
    return false;
  }
  // Remembers the index of each verse so that a duplicate can be reported with both its places.
  std::map<VerseId, size_t> seen;
  int chapter_in_book = 0;
  int last_verse = 0;
  for (size_t i = 0; i < verses.size(); ++i) {
    const Verse& v = verses[i];
    // Returns false so that a check can set the message and leave in one statement.
    auto fail = [&](const std::string& what) {
      *error = Where(opt, v, i) + " : " + what;
      return false;
    };
    if (v.book < 1 || v.chapter < 1 || v.verse < 0)
      return fail("les livres et les chapitres se numérotent à partir de 1, les versets de 0 (" +
                  Names(v) + ")");
    // Comes before the order checks; otherwise a repeated verse would be reported as out of order
    // or as a gap.
    auto [dup, fresh] = seen.emplace(VerseId{v.book, v.chapter, v.verse}, i);
    if (!fresh)
      return fail("verset en double : " + Names(v) + " est déjà en " +
                  Where(opt, verses[dup->second], dup->second));
    // Book numbers must rise but may skip: book 3 can follow book 1. Chapters and verses may not
    // skip.
    const bool new_book = s->books.empty() || v.book != s->books.back().number;
    if (new_book) {
      if (!s->books.empty() && v.book < s->books.back().number)
        return fail("versets dans le désordre : livre " + std::to_string(v.book) +
                    " après le livre " + std::to_string(s->books.back().number));
      // Counts the books present in the text, not their numbers, which can be higher.
      if (static_cast<int>(s->books.size()) == kMaxBooks)
        return fail("livre " + std::to_string(s->books.size() + 1) +
                    " du texte : le lecteur tient au plus " + std::to_string(kMaxBooks) +
                    " livres");
      if (v.chapter != 1)
        return fail("le livre " + std::to_string(v.book) + " commence au chapitre " +
                    std::to_string(v.chapter) + " ; les chapitres vont de 1 en 1 depuis 1");
      // The chapter opened by this same verse is not yet in the table, so its number is the
      // present size plus one.
      s->books.push_back({v.book, static_cast<int>(s->chapters.size()) + 1, i});
      chapter_in_book = 0;
    }
    const bool new_chapter = new_book || v.chapter != chapter_in_book;
    if (new_chapter) {
      // A lower chapter and a skipped one are both refused, but with different messages: 2 after 4
      // is disorder, 6 after 4 is a gap.
      if (!new_book && v.chapter < chapter_in_book)
        return fail("versets dans le désordre : chapitre " + std::to_string(v.chapter) +
                    " après le chapitre " + std::to_string(chapter_in_book) + " du livre " +
                    std::to_string(v.book));
      if (!new_book && v.chapter != chapter_in_book + 1)
        return fail("le chapitre " + std::to_string(v.chapter) + " suit le chapitre " +
                    std::to_string(chapter_in_book) + " du livre " + std::to_string(v.book) +
                    " ; les chapitres doivent se suivre");
      // Both 0 and 1 can open a chapter; which one it was is kept in verse_zero, since later
      // verses are stored without their numbers.
      if (v.verse > 1)
        return fail(Names(v) + " ouvre son chapitre ; un chapitre commence au verset 0 ou 1");
      if (static_cast<int>(s->chapters.size()) == kMaxChapters)
        return fail("chapitre " + Thousands(static_cast<long>(s->chapters.size()) + 1) +
                    " du texte : le lecteur tient au plus " + Thousands(kMaxChapters) +
                    " chapitres");
      // The limit applies to the first verse of a chapter only, because that number shares its
      // sixteen bits with the 0x8000 flag in the chapter row. Later verses of the last chapter may
      // go past it.
      const int first = static_cast<int>(i) + 1;
      if (first > kMaxChapterFirstVerse)
        return fail("le chapitre " + Thousands(static_cast<long>(s->chapters.size()) + 1) +
                    " commence au verset " + Thousands(first) +
                    " du texte : le premier verset d'un chapitre est au plus le " +
                    Thousands(kMaxChapterFirstVerse));
      s->chapters.push_back({first, v.verse == 0, 0});
      chapter_in_book = v.chapter;
    } else if (v.verse < last_verse) {
      return fail("versets dans le désordre : " + Names(v) + " après le verset " +
                  std::to_string(last_verse));
    } else if (v.verse != last_verse + 1) {
      // An equal number was already caught as a duplicate and a lower one just above, so only a
      // gap gets here, such as 7 after 5.
      return fail(Names(v) + " suit le verset " + std::to_string(last_verse) +
                  " ; les versets doivent se suivre");
    }
    last_verse = v.verse;
    // Pushed once for each accepted verse, which keeps chapter_of parallel to verses.
    s->chapter_of.push_back(static_cast<int>(s->chapters.size()) - 1);
  }
  // The table may be longer than the text needs, but it must reach the highest book number used.
  // BuildDataSet relies on this when it indexes abbrs by v.book - 1.
  for (const Structure::Book& b : s->books)
    if (b.number > static_cast<int>(opt.books.size())) {
      *error = Where(opt, verses[b.first_index], b.first_index) + " : le livre " +
               std::to_string(b.number) + " n'a pas d'abréviation (la table des livres en a " +
               std::to_string(opt.books.size()) + ") ; donnez une table qui le couvre (--books)";
      return false;
    }
  return true;
}

// Abbreviations in cp437, checked: 1 to 3 characters, printable, no two alike.
bool ConvertBooks(const std::vector<std::string>& books, std::vector<std::string>* out,
                  std::string* error) {
  std::map<std::string, size_t> seen;
  for (size_t i = 0; i < books.size(); ++i) {
    const std::string& b = books[i];
    std::string where = "abréviation de livre " + std::to_string(i + 1) + " « " + b + " »";
    // Checked before the conversion, so that bad bytes get a message of their own.
    if (FindInvalidUtf8(b) != std::string::npos) {
      *error = where + " : pas de l'UTF-8";
      return false;
    }
    ReplacementTally tally;
    std::string c = ToCp437(b, TextUse::kMessage, "", &tally);
    // A tally that is not empty means that some character had to be replaced, so it is not in the
    // code page. The size is taken after conversion, where one byte is one character: "É" counts
    // as one.
    if (!tally.empty() || c.empty() || c.size() > 3 ||
        c.find_first_of(" \t#") != std::string::npos) {
      *error =
          where + " : une abréviation a 1 à 3 caractères de la page de code 437, sans blanc ni #";
      return false;
    }
    // Duplicates are sought without regard to the case of A to Z, so "Gen" and "GEN" clash.
    // Accented letters are compared as they are, and the output keeps the case given.
    std::string key = c;
    for (char& ch : key)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
    auto [it, fresh] = seen.emplace(key, i);
    if (!fresh) {
      *error = where + " : c'est déjà celle du livre " + std::to_string(it->second + 1);
      return false;
    }
    out->push_back(c);
  }
  return true;
}

// Both numbers are padded to three places: GEN, 3 and 16 give "GEN  3: 16".
std::string ReferenceText(const std::string& abbr, int chapter, int verse) {
  return abbr + PadLeft(chapter, 3) + ":" + PadLeft(verse, 3);
}

// A verse's tokens: a value >= 0 is a character stored as itself, a value < 0 is the
// dictionary word -value - 1 (in order of first appearance).
struct Tokenised {
  // The tokens of all verses in one run; verse_start marks where each begins.
  std::vector<int32_t> tokens;
  // Verse i covers verse_start[i] up to verse_start[i + 1]; the extra end entry lets the last
  // verse be read like the others.
  std::vector<size_t> verse_start;  // into tokens, one per verse plus an end
  // Indexed by order of first appearance, as counts is; the final dictionary numbers are worked
  // out later in BuildDataSet.
  std::vector<std::string> words;
  std::vector<long> counts;
};

// Gives a new word the next id and counts each use. The id is returned as -id - 1, so that id 0
// cannot be mistaken for character 0: the third distinct word has id 2 and token -3.
int32_t WordToken(Tokenised* t, std::unordered_map<std::string, int32_t>* ids, std::string word) {
  auto [it, fresh] = ids->emplace(std::move(word), static_cast<int32_t>(t->words.size()));
  if (fresh) {
    // The word itself has been moved into the map by now, so it is copied from the key.
    t->words.push_back(it->first);
    t->counts.push_back(0);
  }
  ++t->counts[static_cast<size_t>(it->second)];
  return -it->second - 1;
}

// Blanks only separate tokens and are not stored. Text must already be cp437. StoredTokens splits
// by the same rules, so a change here belongs there too.
void Tokenise(std::string_view text, Tokenised* t, std::unordered_map<std::string, int32_t>* ids) {
  size_t i = 0;
  while (i < text.size()) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    if (c == ' ') {
      ++i;
      continue;
    }
    if (IsWordLetter(c)) {
      size_t j = i;
      while (j < text.size() && IsWordLetter(static_cast<uint8_t>(text[j]))) ++j;
      // A lone letter below 152 needs no dictionary entry: "a" is stored as 97. A lone letter from
      // 152 to 167 does need one.
      if (j - i == 1 && c < 152)
        t->tokens.push_back(c);
      else
        t->tokens.push_back(WordToken(t, ids, std::string(text.substr(i, j - i))));
      i = j;
      continue;
    }
    // Signs from 152 up cannot be stored as themselves, so each becomes a word of one character;
    // byte 174 is such a case.
    if (c < 152)
      t->tokens.push_back(c);
    else
      t->tokens.push_back(WordToken(t, ids, std::string(1, static_cast<char>(c))));
    ++i;
  }
}

// Splits a note into paragraphs at line ends, each converted; "#" would end the note
// for the reader and becomes a blank.
std::vector<std::string> NoteParagraphs(const std::string& utf8, const std::string& place,
                                        ReplacementTally* tally, int* hashes) {
  std::vector<std::string> out;
  size_t start = 0;
  // The <= also lets an empty last piece through, as after a final line end; it is dropped below
  // like any blank line.
  while (start <= utf8.size()) {
    size_t end = utf8.find('\n', start);
    if (end == std::string::npos) end = utf8.size();
    std::string p =
        ToCp437(std::string_view(utf8).substr(start, end - start), TextUse::kVerse, place, tally);
    // Done before blanks are collapsed, so "a # b" ends up as "a b" with a single blank.
    for (char& c : p)
      if (c == '#') {
        c = ' ';
        ++*hashes;
      }
    std::string collapsed;
    for (char c : p) {
      // Skips leading blanks and all but the first of a run; the loop after this one removes the
      // blank that may be left at the end.
      if (c == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
      collapsed += c;
    }
    while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
    // A note made only of blanks gives an empty list, which BuildDataSet takes as no note.
    if (!collapsed.empty()) out.push_back(collapsed);
    start = end + 1;
  }
  return out;
}

// The callback is optional; without one the line is dropped.
void Progress(const BuildOptions& opt, const std::string& line) {
  if (opt.progress) opt.progress(line);
}

}  // namespace

std::string Thousands(long n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A blank goes in where the digits still to come are a multiple of three: 1234567 becomes "1
    // 234 567", while 123 gets none because i is 0 there.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return (n < 0 ? "-" : "") + out;
}

// Splits cp437 text as Tokenise does but returns the pieces as text, without a dictionary. A lone
// letter, a sign and a word all come back as strings.
std::vector<std::string> StoredTokens(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    if (c == ' ') {
      ++i;
    } else if (IsWordLetter(c)) {
      size_t j = i;
      while (j < text.size() && IsWordLetter(static_cast<uint8_t>(text[j]))) ++j;
      out.emplace_back(text.substr(i, j - i));
      i = j;
    } else {
      out.emplace_back(1, static_cast<char>(c));
      ++i;
    }
  }
  return out;
}

// Checks and builds everything in memory first and opens the staging area only when all contents
// are ready, so bad input is refused before any output is staged. After a failure the report may
// be partly filled.
bool BuildDataSet(const std::vector<Verse>& verses, const BuildOptions& options,
                  const std::string& out_dir, std::string* error, BuildReport* report_out) {
  BuildReport local_report;
  // A caller that wants no report passes null, and the code below can still fill one without
  // testing for it.
  BuildReport& report = report_out ? *report_out : local_report;
  report = BuildReport{};

  std::vector<std::string> abbrs;
  // Must come before any reference is made: this fills abbrs, and CheckStructure then ensures that
  // each book in the text has an entry there.
  if (!ConvertBooks(options.books, &abbrs, error)) return false;
  Structure s;
  if (!CheckStructure(verses, options, &s, error)) return false;

  // Chapter and verse numbers within their book, for references.
  auto reference_of = [&](size_t i) {
    const Verse& v = verses[i];
    return ReferenceText(abbrs[static_cast<size_t>(v.book) - 1], v.chapter, v.verse);
  };

  // Words: tokenise every verse, then number the dictionary by falling frequency.
  Progress(options, "codage de " + Thousands(static_cast<long>(verses.size())) + " versets");
  Tokenised tok;
  std::unordered_map<std::string, int32_t> ids;
  for (size_t i = 0; i < verses.size(); ++i) {
    tok.verse_start.push_back(tok.tokens.size());
    const Verse& v = verses[i];
    // Handed to the conversion together with the tally, so that replaced characters can be traced
    // to their verse.
    std::string place = Where(options, v, i) + " (" +
                        Cp437ToUtf8(abbrs[static_cast<size_t>(v.book) - 1]) + " " +
                        std::to_string(v.chapter) + ":" + std::to_string(v.verse) + ")";
    Tokenise(ToCp437(v.text_utf8, TextUse::kVerse, place, &report.replaced), &tok, &ids);
  }
  // The end entry, without which the coding loop would read past the array for the last verse.
  tok.verse_start.push_back(tok.tokens.size());
  const int word_count = static_cast<int>(tok.words.size());
  if (word_count > kMaxWords) {
    *error = (options.source_label.empty() ? "" : options.source_label + " : ") + "le texte a " +
             Thousands(word_count) +
             " mots distincts ; le dictionnaire du lecteur en tient au plus " +
             Thousands(kMaxWords);
    return false;
  }
  // Sorts ids rather than words, since the tokens refer to ids. The sort is stable, so equally
  // frequent words keep their order of first appearance and the same input gives the same
  // dictionary.
  std::vector<int32_t> order(tok.words.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int32_t>(k);
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    return tok.counts[static_cast<size_t>(a)] > tok.counts[static_cast<size_t>(b)];
  });
  // The inverse of order, from id to word number. If id 2 is the most frequent, order[0] is 2 and
  // number[2] is 1.
  std::vector<int> number(tok.words.size());
  for (size_t rank = 0; rank < order.size(); ++rank)
    number[static_cast<size_t>(order[rank])] = static_cast<int>(rank) + 1;

  // Coded text, with each chapter's bank and each verse's offset in it.
  std::string cod;
  std::vector<uint16_t> verse_words(verses.size());
  for (size_t i = 0; i < verses.size(); ++i) {
    Structure::Chapter& ch = s.chapters[static_cast<size_t>(s.chapter_of[i])];
    const long start = static_cast<long>(cod.size());
    // True only for the verse that opens the chapter. Its bank is set here, before any offset in
    // the chapter is worked out from it: a start at 70000 gives bank 2 and offset 4464.
    if (static_cast<int>(i) + 1 == ch.first_verse) {
      ch.bank = static_cast<int>(start / kBankSize);
      if (ch.bank > kMaxBank) {
        *error = Where(options, verses[i], i) + " : le texte codé atteint " + Thousands(start) +
                 " octets à " + Cp437ToUtf8(reference_of(i)) + " ; le lecteur en adresse au plus " +
                 Thousands(static_cast<long>(kMaxBank) * kBankSize + kMaxBankOffset);
        return false;
      }
    }
    // Measured from the chapter's own bank even when the text has run past the next one. In a
    // chapter of bank 2, a verse at 100000 has offset 34464.
    const long offset = start - static_cast<long>(ch.bank) * kBankSize;
    // Only the start of a verse is bound by this limit; the text of the last one may run beyond
    // it.
    if (offset > kMaxBankOffset) {
      *error = Where(options, verses[i], i) + " : " + Cp437ToUtf8(reference_of(i)) +
               " commence à " + Thousands(offset) +
               " octets dans la banque de texte de son chapitre ; le lecteur en " + "admet " +
               Thousands(kMaxBankOffset) + " (le chapitre est trop long)";
      return false;
    }
    verse_words[i] = static_cast<uint16_t>(offset);
    for (size_t k = tok.verse_start[i]; k < tok.verse_start[i + 1]; ++k) {
      int32_t t = tok.tokens[k];
      // Undoes the mapping of WordToken: token -3 is id 2, whose final number is then looked up.
      if (t >= 0)
        cod.push_back(static_cast<char>(t));
      else
        AppendWordCode(&cod, number[static_cast<size_t>(-t - 1)]);
    }
    // Ends each verse and counts in its length, so a verse with no text still takes one byte.
    cod.push_back(13);
    const long length = static_cast<long>(cod.size()) - start;
    if (length > kMaxVerseBytes) {
      *error = Where(options, verses[i], i) + " : " + Cp437ToUtf8(reference_of(i)) +
               " se code en " + Thousands(length) + " octets ; un verset doit faire moins de " +
               Thousands(kMaxVerseBytes + 1);
      return false;
    }
  }
  // Done last, on the whole text. It replaces byte for byte, so the offsets and banks already
  // recorded stay right.
  for (char& c : cod) c = static_cast<char>(ScrambleByte(static_cast<uint8_t>(c)));

  // Verse file.
  std::string ver;
  // Three counts open the file, followed by the book rows, the chapter rows and one offset for
  // each verse. DataSetFixture::Write lays out the same format by hand, so the two must agree.
  AppendLe32(&ver, static_cast<int32_t>(s.books.size()));
  AppendLe32(&ver, static_cast<int32_t>(s.chapters.size()));
  AppendLe32(&ver, static_cast<int32_t>(verses.size()));
  for (const Structure::Book& b : s.books) {
    const std::string& a = abbrs[static_cast<size_t>(b.number) - 1];
    // A book row takes six bytes: the length, three characters padded with zeros, and the number
    // of its first chapter.
    ver.push_back(static_cast<char>(a.size()));
    for (size_t k = 0; k < 3; ++k) ver.push_back(k < a.size() ? a[k] : '\0');
    AppendLe16(&ver, static_cast<uint32_t>(b.first_chapter));
  }
  for (const Structure::Chapter& c : s.chapters) {
    // A chapter row takes three bytes. First verse 32 with a verse zero is stored as 0x8020,
    // followed by the bank.
    AppendLe16(&ver, static_cast<uint32_t>(c.first_verse) | (c.verse_zero ? 0x8000u : 0u));
    ver.push_back(static_cast<char>(c.bank));
  }
  for (uint16_t w : verse_words) AppendLe16(&ver, w);

  // Dictionary, by word number.
  std::string dic;
  // Goes through order, not tok.words, so that line k is word k as the coded text numbers it.
  for (int32_t id : order) {
    const std::string& w = tok.words[static_cast<size_t>(id)];
    dic += w;
    dic += "\r\n";
    // The word is still written whole; this only warns. One byte is one character in cp437, so the
    // size can be given as a number of letters.
    if (w.size() > 21)
      report.warnings.push_back("le mot « " + Cp437ToUtf8(w) + " » a " + std::to_string(w.size()) +
                                " lettres ; le lecteur en montre les 21 premières");
  }

  // Supplied notes.
  std::map<VerseId, size_t> index_of;
  // Notes are keyed by book, chapter and verse, while the files need the place in the text.
  for (size_t i = 0; i < verses.size(); ++i)
    index_of[{verses[i].book, verses[i].chapter, verses[i].verse}] = i;
  std::vector<NoteRecord> notes;
  int hashes = 0;
  for (const auto& [id, text] : options.notes) {
    auto it = index_of.find(id);
    std::string label = "note du livre " + std::to_string(id.book) + " chapitre " +
                        std::to_string(id.chapter) + " verset " + std::to_string(id.verse);
    // A note on a verse that does not exist stops the build rather than being skipped.
    if (it == index_of.end()) {
      *error = label + " : le texte n'a pas ce verset";
      return false;
    }
    if (FindInvalidUtf8(text) != std::string::npos) {
      *error = label + " : des octets qui ne sont pas de l'UTF-8";
      return false;
    }
    std::string ref = reference_of(it->second);
    std::vector<std::string> paragraphs =
        NoteParagraphs(text, "note " + Cp437ToUtf8(ref), &report.replaced, &hashes);
    // Leaves no record, so the verse does not count among the noted ones in the report.
    if (paragraphs.empty()) continue;
    NoteLayout layout = LayOutNote(paragraphs);
    if (layout.cut) ++report.cut_notes;
    // The verse is given by its number over the whole text, from 1, next to its printed reference.
    notes.push_back({static_cast<int>(it->second) + 1, ref, std::move(layout.lines)});
  }
  if (hashes > 0)
    report.warnings.push_back(std::to_string(hashes) +
                              " « # » des notes devenus des blancs (un « # » finit une note)");

  // Interface texts.
  std::vector<CompiledFile> interface_files;
  if (!options.interface_dir.empty()) {
    Progress(options, "compilation des textes de l'interface de " + options.interface_dir);
    if (!CompileInterfaceSources(options.interface_dir, &interface_files, &report.replaced,
                                 &report.warnings, error))
      return false;
  }

  // Everything is ready: write, then move in.
  Staging staging;
  if (!staging.Open(out_dir, error, options.faults)) return false;
  // Holds pointers, not copies: the strings and interface_files must stay alive and unmoved until
  // the write loop is done.
  std::vector<std::pair<std::string, const std::string*>> outputs = {
      {"QUORIN.VER", &ver}, {"QUORIN.DIC", &dic}, {"QUORIN.COD", &cod}};
  std::string not_text, tab;
  std::vector<std::string> stale;
  // The pair goes out together or not at all. With notes_pair_always set it is written even when
  // there are no notes.
  if (!notes.empty() || options.notes_pair_always) {
    WriteNotesPair(notes, static_cast<int>(verses.size()), &not_text, &tab);
    outputs.push_back({"QUORIN.NOT", &not_text});
    outputs.push_back({"QUORIN.TAB", &tab});
  } else {
    // Without notes, the two names are passed to Commit as stale instead of being written.
    stale = {"QUORIN.NOT", "QUORIN.TAB"};
  }
  for (const CompiledFile& f : interface_files) outputs.push_back({f.name, &f.bytes});
  Progress(options, "écriture de " + std::to_string(outputs.size()) + " fichiers");
  for (const auto& [name, bytes] : outputs) {
    // Files are recorded in the report as they are staged, so the list can be filled although the
    // commit later fails.
    if (!staging.Write(name, *bytes, error)) return false;
    report.files.push_back({name, bytes->size()});
  }
  if (!staging.Commit(stale, error)) {
    // Lets the caller tell the user about new files that a failed commit has left.
    report.new_files_left = staging.new_files_left();
    return false;
  }

  report.books = static_cast<int>(s.books.size());
  report.chapters = static_cast<int>(s.chapters.size());
  report.verses = static_cast<int>(verses.size());
  report.words = word_count;
  report.tokens = static_cast<long>(tok.tokens.size());
  // Counts the dictionary's words by code length; how often a word occurs plays no part.
  for (int n = 1; n <= word_count; ++n) {
    int len = EncodedWordLength(static_cast<uint32_t>(n));
    (len == 1   ? report.one_byte_words
     : len == 2 ? report.two_byte_words
                : report.three_byte_words)++;
  }
  // The coded text only grows, so the last chapter has the highest bank; banks count from 0, so
  // bank 2 there means three.
  report.banks = s.chapters.empty() ? 0 : s.chapters.back().bank + 1;
  report.noted_verses = static_cast<int>(notes.size());
  return true;
}

}  // namespace quorin::mk
