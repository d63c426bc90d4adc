// Interface texts: checks the French message catalogue, help text and title screen in
// data/ against what the reader expects of them (codes, key pairs, layouts, widths).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/scramble.h"
#include "screen/catalogue.h"

namespace quorin {
namespace {

const std::string kDegree = "\xF8";  // the slot-1 notes marker, cp437 248
const std::string kCrLf = "\r\n";

// The UTF-8 source lines of a data file, without their line ends.
std::vector<std::string> ReadSourceLines(const std::string& name) {
  std::ifstream in(std::string(QUORIN_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open data/" << name;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A NUL replacement marks every character that code page 437 lacks.
std::string ToCp437(const std::string& utf8) {
  return Utf8ToCp437(utf8, '\0');
}

struct Catalogue {
  std::vector<std::string> source;  // UTF-8 lines as written
  std::vector<std::string> lines;   // the same lines in cp437, as the builder stores them
  std::vector<std::pair<std::string, std::string>> entries;
  std::map<std::string, std::string> texts;  // first entry of each code
};

const Catalogue& Messages() {
  static const Catalogue* cat = [] {
    auto* c = new Catalogue;
    c->source = ReadSourceLines("messages.txt");
    for (const std::string& l : c->source) c->lines.push_back(ToCp437(l));
    c->entries = ParseMessageFile(c->lines);
    for (const auto& [code, text] : c->entries) c->texts.emplace(code, text);
    return c;
  }();
  return *cat;
}

// The text of a code; a missing code fails the calling test.
std::string Msg(const std::string& code) {
  auto it = Messages().texts.find(code);
  EXPECT_NE(it, Messages().texts.end()) << "no entry " << code;
  return it == Messages().texts.end() ? std::string() : it->second;
}

// cp437 text as UTF-8, for failure messages.
std::string Show(const std::string& cp437) {
  return Cp437ToUtf8(cp437, false);
}

char Translate(char key, const std::string& from, const std::string& to) {
  size_t k = from.find(key);
  return k == std::string::npos || k >= to.size() ? key : to[k];
}

std::vector<std::string> SplitRows(const std::string& text) {
  std::vector<std::string> rows;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(kCrLf, start);
    rows.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return rows;
    start = end + 2;
  }
}

// Every code the reader asks the catalogue for, with where its text shows.
struct Required {
  const char* code;
  const char* where;
};
const Required kRequiredCodes[] = {
    {"M1", "menu bar"},
    {"M2", "bottom line with its value fields"},
    {"M5", "printing in progress"},
    {"M6", "printer not ready, first half"},
    {"M7", "printer not ready, second half"},
    {"M8", "reference prompt"},
    {"M9", "invalid reference"},
    {"M9L", "reference whose book word names no book"},
    {"M10", "help window title, before the section's topic"},
    {"M11", "help page-full prompt"},
    {"M12", "before a file name"},
    {"M13", "after a file name that cannot be opened"},
    {"M17", "title screen, before the version"},
    {"M19", "file selector title"},
    {"M19B", "file selector: the parent directory's entry"},
    {"M21", "note window title"},
    {"M22", "before the reference of a shown or edited note"},
    {"M23", "no note for this verse"},
    {"M24", "note editor title"},
    {"M25", "no personal notes file"},
    {"M26", "save the note?"},
    {"M53", "a note save that failed"},
    {"M27", "notes rebuild: source name prompt"},
    {"M28", "reference expansion: file not opened"},
    {"M28B", "notes rebuild: create an empty notes file?"},
    {"M28C", "previous notes file kept, any key"},
    {"M28D", "notes file cannot be created"},
    {"M28E", "yes/no tail of questions"},
    {"M28F", "a name given to the rebuild that is no regular file"},
    {"M29", "note longer than 8 lines"},
    {"M30", "which notes slot to change"},
    {"M30B", "between the two slot markers"},
    {"M31", "notes file name prompt"},
    {"M32", "notes search start question"},
    {"M33", "notes search found nothing"},
    {"M34", "notes search text prompt"},
    {"M35", "which slot to search"},
    {"M36", "searched slot not open"},
    {"M37", "automatic note display question"},
    {"M38", "notes menu title"},
    {"M39", "notes menu commands"},
    {"M40", "notes menu file line"},
    {"M41", "notes menu automatic display label"},
    {"M42", "reference expansion: file prompt"},
    {"M43", "reference expansion: opening delimiter"},
    {"M44", "reference expansion: closing delimiter"},
    {"M45", "quit question"},
    {"M45B", "no memory for the command shell"},
    {"M45C", "shown above the command shell"},
    {"M47", "closing line, before the elapsed time"},
    {"M48", "verse text unreadable, before its name"},
    {"M48B", "verse text unreadable, after its name"},
    {"M49", "loading progress"},
    {"M51", "reference list file error"},
    {"M52", "reference list name prompt"},
    {"M54", "file found (list opened, notes source opened)"},
    {"M54B", "a list name not found: a new list made"},
    {"M55", "list menu title"},
    {"M56", "list menu commands"},
    {"M57", "list with verse text or references only?"},
    {"M58", "list to screen, printer or file?"},
    {"M59", "long listing pause"},
    {"M61", "list to delete prompt"},
    {"M62", "confirm list deletion"},
    {"M63", "word missing from the dictionary"},
    {"M64", "search running"},
    {"M65", "search hit"},
    {"M66", "after the count of COMP"},
    {"M67", "after the count of passages of several verses"},
    {"M67B", "after the places of term 1 a code scan found"},
    {"M67V", "after the count of verses"},
    {"M68", "search ended"},
    {"M68B", "search ended: nothing found"},
    {"M69", "expression editor title"},
    {"M70", "before an accepted expression"},
    {"M71", "invalid expression"},
    {"M71B", "a typed character with no equivalent in the text refused"},
    {"M72", "unit editor title"},
    {"M73", "search menu title"},
    {"M74", "search menu commands"},
    {"M74B", "search menu: start of range"},
    {"M75", "search menu: end of range"},
    {"M76", "search menu: unit"},
    {"M77", "search menu: collect switch"},
    {"M78", "on"},
    {"M79", "off / none / not"},
    {"M80", "between minutes and seconds"},
    {"M81", "which note to show"},
    {"M84", "no memory for the verse table"},
    {"M85", "search progress, before the estimate"},
    {"M86", "search progress unit (seconds)"},
    {"M87", "run-time failure, before its address"},
    {"M88", "press a key"},
    {"M89", "options menu commands"},
    {"M90", "options menu title"},
    {"M91", "disk full while building a notes index"},
    {"M92", "after a notes file that cannot be used"},
    {"M93", "QUORIN.TMP cannot be created in the working directory"},
    {"M13B", "a data file that is there but cannot be read"},
    {"M13C", "a data file damaged or incomplete"},
    {"M95", "notes rebuild stopped by a read or write error"},
    {"M95B", "notes rebuild stopped by a write error"},
    {"M96", "reference expansion stopped by a read or write error"},
    {"M94", "a list name that is there but cannot be appended to"},
    {"M97", "a listing refused over the open list or a file of the reader"},
    {"M98", "confirm replacing an existing output file"},
    {"M99", "output file error, the file unchanged"},
    {"MMPT", "main menu keys"},
    {"MMPF", "main menu letters"},
    {"MMIT", "list menu keys"},
    {"MMIF", "list menu letters"},
    {"MMNT", "notes menu keys"},
    {"MMNF", "notes menu letters"},
    {"MMOT", "options menu keys"},
    {"MMOF", "options menu letters"},
    {"MMRT", "search menu keys"},
    {"MMRF", "search menu letters"},
    {"MNOT", "yes/no keys"},
    {"MNOF", "yes/no letters"},
    {"M45T", "quit answers typed"},
    {"M45F", "quit answers"},
    {"M57T", "listing kind typed"},
    {"M57F", "listing kind"},
    {"M58T", "listing destination typed"},
    {"M58F", "listing destination"},
    {"M32T", "notes search start typed"},
    {"M32F", "notes search start"},
    {"M37T", "automatic display typed"},
    {"M37F", "automatic display"},
    {"MEXT", "expression operators typed"},
    {"MEXF", "expression operators"},
    {"MVCT", "verse and chapter letters typed"},
    {"MVCF", "verse and chapter letters"},
    {"MAIT", "help section letters"},
    {"MDGH", "diagnostic commands, $H"},
    {"MDGP", "stack and free memory, $P: before the stack"},
    {"MDGM", "stack and free memory, $P: before the free memory"},
    {"MAIF", "help context letters"},
    {"M100", "results view header, verses"},
    {"M101", "results view header, occurrences"},
    {"M102", "results view keys"},
    {"M103", "concordance file name"},
    {"M104", "concordance marks"},
    {"M105", "concordance written"},
    {"M106", "results view of an empty list"},
    {"M107", "search menu, results view row"},
    {"M108", "results view, a search within it needs another list"},
    {"MRVT", "results view keys typed"},
    {"MRVF", "results view letters"},
    {"M110", "list combination: operator question, list prompts, report"},
};

TEST(MessageFile, SourceLinesSurviveConversionAndScrambling) {
  const Catalogue& c = Messages();
  ASSERT_FALSE(c.lines.empty());
  for (size_t n = 0; n < c.lines.size(); ++n) {
    SCOPED_TRACE("line " + std::to_string(n + 1) + ": " + c.source[n]);
    const std::string& line = c.lines[n];
    EXPECT_EQ(line.find('\0'), std::string::npos) << "a character code page 437 lacks";
    EXPECT_LE(line.size(), 255u) << "the loader takes 255 characters of a line";
    for (size_t i = 0; i < line.size(); ++i) {
      const uint8_t b = static_cast<uint8_t>(line[i]);
      const uint8_t s = static_cast<uint8_t>(b ^ kTextKey[i % 4]);
      EXPECT_FALSE(s == 10 || s == 13 || s == 26)
          << "column " << i + 1 << " scrambles to a line end or end-of-file mark";
      EXPECT_TRUE(b >= 32 || b == '\t') << "control character at column " << i + 1;
    }
  }
}

TEST(MessageFile, HoldsEveryCodeTheReaderAsksForAndNothingElse) {
  const Catalogue& c = Messages();
  EXPECT_LE(c.entries.size(), static_cast<size_t>(kCatalogueSize));
  std::set<std::string> required;
  for (const Required& r : kRequiredCodes) {
    required.insert(r.code);
    EXPECT_TRUE(c.texts.count(r.code)) << r.code << " (" << r.where << ") is missing";
  }
  std::set<std::string> seen;
  for (const auto& [code, text] : c.entries) {
    EXPECT_TRUE(seen.insert(code).second) << code << " twice: the second is never read";
    EXPECT_TRUE(required.count(code)) << code << " is asked for by no screen (a typo?)";
    EXPECT_FALSE(text.empty()) << code;
    EXPECT_LT(text.size(), 255u) << code << " reaches the 255-character cut";
  }
}

TEST(MessageFile, OnlyMenuTextsBreakLines) {
  const std::set<std::string> multi_line = {"M39", "M56", "M74",  "M75", "M76",
                                            "M77", "M89", "M107", "M110"};
  for (const auto& [code, text] : Messages().entries) {
    SCOPED_TRACE(code);
    for (size_t i = 0; i < text.size(); ++i) {
      const uint8_t b = static_cast<uint8_t>(text[i]);
      if (b >= 32) continue;
      EXPECT_TRUE(multi_line.count(code)) << "control character in a one-line text";
      EXPECT_TRUE(text.compare(i, 2, kCrLf) == 0) << "a control character other than CR LF";
      ++i;
    }
  }
}

// A hot-key pair: the command letters its F text must offer, and whether they are all
// of it (a menu) or only part of it.
struct PairCase {
  const char* t;
  const char* f;
  std::string letters;
  bool exact;
};

TEST(HotKeyPairs, LineUpTypedKeysWithCommandLetters) {
  const PairCase cases[] = {
      {"MMPT", "MMPF", "AVRINOPEQ", false}, {"MMIT", "MMIF", "AOSIEDVC", true},
      {"MMNT", "MMNF", "ELTPCR", true},     {"MMOT", "MMOF", "S", true},
      {"MMRT", "MMRF", "EISPFRALCV", true}, {"MNOT", "MNOF", "O", false},
      {"M45T", "M45F", "M", false},         {"M57T", "M57F", "C", false},
      {"M58T", "M58F", "EIF", true},        {"M32T", "M32F", "DC", true},
      {"M37T", "M37F", "N", false},         {"MEXT", "MEXF", "EOXNMF", false},
      {"MVCT", "MVCF", "VC", true},         {"MAIT", "MAIF", "GIRPNO", true},
      {"MRVT", "MRVF", "LFR", true},
  };
  for (const PairCase& pc : cases) {
    SCOPED_TRACE(std::string(pc.t) + "/" + pc.f);
    const std::string t = Msg(pc.t), f = Msg(pc.f);
    EXPECT_EQ(t.size(), f.size());
    for (char ch : t) EXPECT_TRUE(ch >= 'A' && ch <= 'Z') << "typed keys are upper-cased";
    EXPECT_EQ(std::set<char>(t.begin(), t.end()).size(), t.size()) << "a key listed twice";
    for (char letter : pc.letters)
      EXPECT_NE(f.find(letter), std::string::npos) << "no key gives " << letter;
    if (pc.exact) {
      std::string sorted_f = f, sorted_l = pc.letters;
      std::sort(sorted_f.begin(), sorted_f.end());
      std::sort(sorted_l.begin(), sorted_l.end());
      EXPECT_EQ(sorted_f, sorted_l);
    }
  }
  // Yes/no questions show O/N, and the quit question ends on the letter O as typed.
  EXPECT_EQ(Translate('O', Msg("MNOT"), Msg("MNOF")), 'O');
  EXPECT_NE(Msg("MNOT").find('N'), std::string::npos);
  EXPECT_NE(Msg("M45T").find('O'), std::string::npos);
  EXPECT_NE(Translate('O', Msg("M45T"), Msg("M45F")), 'M');
  // The listing questions need a second answer besides "with text".
  EXPECT_GE(Msg("M57T").size(), 2u);
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST(MenuBar, WordsStandForTheMainCommandLetters) {
  const std::string bar = Msg("M1"), keys = Msg("MMPT"), letters = Msg("MMPF");
  EXPECT_LT(bar.size(), 80u) << "the bar is a one-row window";
  const std::vector<std::string> words = Words(bar);
  EXPECT_LE(words.size(), 16u);
  // One word per command letter, then the Up/Down, -/+ and PgUp/PgDn words.
  ASSERT_EQ(words.size(), letters.size() + 3);
  // A click on the first word is F1, so letter 1 must be the help command.
  EXPECT_EQ(letters[0], 'A');
  EXPECT_NE(letters.find('N'), std::string::npos) << "the notes word is blanked by its letter";
  // The first capital of each command word is the key that gives its letter.
  for (size_t k = 0; k < letters.size(); ++k) {
    const std::string& w = words[k];
    auto capital = std::find_if(w.begin(), w.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    ASSERT_NE(capital, w.end()) << Show(w);
    EXPECT_EQ(Translate(*capital, keys, letters), letters[k]) << "word " << k + 1 << " " << Show(w);
  }
}

// A click on row k of a menu window, or on word k of the bar, gives letter k of the F
// text; the click passes backwards through the main pair and the menu then translates
// forward through its own pair. Both steps together must give letter k back.
TEST(MenuClicks, ReachTheCommandOfTheRowClicked) {
  const std::string main_t = Msg("MMPT"), main_f = Msg("MMPF");
  const std::pair<const char*, const char*> menus[] = {
      {"MMPT", "MMPF"}, {"MMIT", "MMIF"}, {"MMNT", "MMNF"}, {"MMOT", "MMOF"}, {"MMRT", "MMRF"},
  };
  for (const auto& [t_code, f_code] : menus) {
    const std::string t = Msg(t_code), f = Msg(f_code);
    for (size_t k = 0; k < f.size(); ++k) {
      const char typed = Translate(f[k], main_f, main_t);
      EXPECT_EQ(Translate(typed, t, f), f[k]) << f_code << " row " << k + 1;
    }
  }
}

TEST(BottomLine, FieldsHaveRoomAfterTheirColons) {
  const std::string line = Msg("M2");
  EXPECT_LT(line.size(), 80u);
  // Field k starts two columns after the k-th colon.
  std::vector<size_t> starts;
  size_t p = 1;
  const size_t n = line.size();
  do {
    while (p < n && line[p - 1] != ':') ++p;
    p += 2;
    starts.push_back(p);
  } while (p < n);
  ASSERT_GE(starts.size(), 3u);
  // Reference (10 columns), list name (12), last reference added (cleared with 11).
  const size_t widths[] = {10, 12, 11};
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE("field " + std::to_string(k + 1));
    const size_t first = starts[k], last = starts[k] + widths[k] - 1;
    EXPECT_LE(last, 80u);
    for (size_t col = first; col <= last && col <= n; ++col)
      EXPECT_EQ(line[col - 1], ' ') << "the field would overwrite the label at column " << col;
  }
}

// A menu window as its menu writes it: row k of the interior stands for letter k.
struct MenuCase {
  const char* name;
  std::string text;
  size_t height, width;
  const char* keys;
};

TEST(MenuWindows, RowsFitAndStartWithTheirKeys) {
  const std::string ref = "GEN 12:  3";
  const std::string search = Msg("M74") + Msg("M74B") + ref + ", " + Msg("M75") + ref + ", " +
                             Msg("M76") + "7V, " + Msg("M77");
  const MenuCase cases[] = {
      {"notes",
       Msg("M39") + kCrLf + Msg("M40") + kDegree + "=\"QUORIN\", *=\"MESNOTES\", " + Msg("M41") +
           "=N",
       7, 55, "MMNT"},
      {"lists", Msg("M56"), 8, 40, "MMIT"},
      {"options", Msg("M89"), 2, 65, "MMOT"},
      {"search, collect off", search + Msg("M79") + Msg("M107"), 10, 70, "MMRT"},
      {"search, collect on", search + Msg("M78") + Msg("M107"), 10, 70, "MMRT"},
  };
  for (const MenuCase& mc : cases) {
    SCOPED_TRACE(mc.name);
    const std::vector<std::string> rows = SplitRows(mc.text);
    EXPECT_LE(rows.size(), mc.height);
    // A full row would wrap the cursor and push the last rows off the window.
    for (const std::string& row : rows) EXPECT_LT(row.size(), mc.width) << Show(row);
    const std::string keys = Msg(mc.keys);
    ASSERT_LE(keys.size(), rows.size()) << "a command letter without a row";
    for (size_t k = 0; k < keys.size(); ++k)
      EXPECT_EQ(rows[k].substr(0, 1), keys.substr(k, 1))
          << "row " << k + 1 << ": " << Show(rows[k]);
  }
}

struct LineCase {
  const char* what;
  std::string text;
};

// Status-line texts with what follows them on the row (a typed field, an echoed key).
TEST(StatusLine, TextsFitWithWhatFollowsThem) {
  const std::string ref = "GEN 12:  3", list = "LISTE123.IND", notes = "MESNOTES.NOT";
  const std::string key = "O";  // the answer echoed after a question
  auto field = [](size_t width) { return std::string(width, '_'); };
  auto back = [](char letter) {
    return std::string(1, Translate(letter, Msg("M32F"), Msg("M32T")));
  };
  const std::string elapsed = "12" + Msg("M80") + "59" + Msg("M86");
  // What COMP counted, or the places of term 1 of a code scan: the reader drops the places
  // when both would not fit.
  const std::string counts = "12345" + Msg("M66") + "1234" + Msg("M67V");
  const std::string places = "12345" + Msg("M67B") + "1234" + Msg("M67");
  const LineCase cases[] = {
      {"reference prompt", Msg("M8") + field(15)},
      {"list name prompt", Msg("M52") + field(30)},
      {"list delete prompt", Msg("M61") + field(30)},
      {"combination operator", SplitRows(Msg("M110"))[0] + key},
      {"list to combine prompt", SplitRows(Msg("M110"))[1] + field(30)},
      {"combined list prompt", SplitRows(Msg("M110"))[2] + field(30)},
      {"list combined", Msg("M12") + list + SplitRows(Msg("M110"))[3] + "31102"},
      {"notes file prompt", Msg("M31") + field(30)},
      {"rebuild prompt", Msg("M27") + field(30)},
      {"expansion prompt", Msg("M42") + field(30)},
      {"notes search prompt", Msg("M34") + field(50)},
      {"opening delimiter", Msg("M43") + field(3)},
      {"closing delimiter", Msg("M44") + field(3)},
      {"quit question", Msg("M45") + key},
      {"listing kind", Msg("M57") + key},
      {"listing destination", Msg("M58") + key},
      {"listing pause", Msg("M59") + key},
      {"delete list", Msg("M12") + list + Msg("M62") + key},
      {"list opened", Msg("M12") + list + " " + Msg("M54")},
      {"list created", Msg("M12") + list + " " + Msg("M54B")},
      {"new notes file", Msg("M28B") + notes + Msg("M28E") + key},
      {"save note", Msg("M26") + Msg("M28E") + key},
      {"slot to change", Msg("M30") + " (" + kDegree + Msg("M30B") + "*) : " + key},
      {"slot to search", Msg("M35") + " (" + kDegree + Msg("M30B") + "*) : " + key},
      {"note to show", Msg("M81") + " (" + kDegree + "/*) : " + key},
      {"notes search start", Msg("M32") + " (" + back('D') + "/" + back('C') + ") : " + key},
      {"automatic display", Msg("M37") + " (" + Msg("M79") + "/" + kDegree + "/*) : " + key},
      {"previous notes kept", Msg("M28C") + key},
      {"note too long", Msg("M29") + ". " + Msg("M88") + key},
      {"notes file refused", Msg("M12") + notes + Msg("M13") + " " + Msg("M92")},
      {"help file missing", Msg("M12") + "QUORIN.HLP" + Msg("M13")},
      {"data file damaged", Msg("M12") + "QUORIN.VER" + Msg("M13C")},
      {"rebuild of no regular file", notes + Msg("M28F")},
      {"rebuild of an unreadable file", Msg("M12") + notes + Msg("M13B")},
      {"verse text missing", Msg("M48") + " QUORIN.COD " + Msg("M48B") + key},
      {"printer not ready", Msg("M6") + Msg("M7")},
      {"printing", Msg("M5")},
      {"no note", Msg("M23") + ref},
      {"note shown", Msg("M22") + ref},
      {"accepted expression (cut to the row)", Msg("M70") + "/foi/ ET /oeuvres/"},
      {"search hit", Msg("M65") + counts + elapsed},
      {"search end", Msg("M68") + ", " + counts + elapsed},
      {"search hit, places", Msg("M65") + places + elapsed},
      {"search end, places", Msg("M68") + ", " + places + elapsed},
      {"search end, nothing found", Msg("M68") + Msg("M68B") + elapsed},
      {"stack and memory", Msg("MDGP") + "FFFF" + Msg("MDGM") + "FFFFFFFF"},
      {"diagnostic commands", Msg("MDGH")},
      {"fast search progress", "(" + ref + Msg("M85") + "999/9999" + Msg("M86")},
      {"slow search progress", "(" + ref + Msg("M85") + "99/999" + Msg("M80")},
      {"search running", Msg("M64")},
      {"closing line", Msg("M47") + elapsed},
      {"run-time failure", Msg("M87") + "0012ABCD"},
      {"loading", Msg("M49") + std::string(8, '*') + std::string(12, '-')},
      {"unknown book, as long as the prompt takes", Msg("M9L") + std::string(23, 'X')},
  };
  for (const LineCase& lc : cases)
    EXPECT_LE(lc.text.size(), 80u) << lc.what << ": " << Show(lc.text);
  for (const char* code : {"M9", "M25", "M28", "M28D", "M33", "M36", "M53", "M45B", "M45C", "M51",
                           "M63", "M71", "M84", "M88", "M91", "M95", "M95B"})
    EXPECT_LE(Msg(code).size(), 80u) << code;
  // "M17" and the version "2.1 " are written from column 61 of row 4.
  EXPECT_LE((Msg("M17") + "2.1 ").size(), 20u);
  // The help page prompt sits on the last row of a 61-column window.
  EXPECT_LT(Msg("M11").size(), 61u);
}

TEST(WindowTitles, FitOnTheirFrames) {
  struct TitleCase {
    std::string title;
    size_t width;
  };
  const TitleCase cases[] = {
      {Msg("M10") + ToCp437("Écran principal"), 61},
      {Msg("M19"), 65},
      {Msg("M21"), 76},
      {Msg("M24"), 76},
      {Msg("M38"), 55},
      {Msg("M55"), 40},
      {Msg("M69"), 76},
      {Msg("M72"), 12},
      {Msg("M73"), 70},
      {Msg("M90"), 65},
  };
  // The title is written with a space on each side over the top frame line.
  for (const TitleCase& tc : cases) EXPECT_LE(tc.title.size() + 2, tc.width) << Show(tc.title);
}

// The operator words of search expressions: only the first letter is translated, and
// the internal letter then consumes a fixed number of characters.
struct OperatorWord {
  const char* word;
  char letter;
  size_t consumed;
};
const OperatorWord kOperators[] = {
    {"ET", 'E', 2},  {"OU", 'O', 2},  {"XOU", 'X', 3},
    {"NON", 'N', 3}, {"APP", 'M', 3}, {"COMP", 'F', 4},
};

size_t Consumed(char letter) {
  for (const OperatorWord& op : kOperators)
    if (op.letter == letter) return op.consumed;
  return 0;
}

// Whether an internal letter does anything in an expression (operators, terms, groups,
// comments, separators).
bool ActsInExpressions(char letter) {
  return Consumed(letter) > 0 || std::string(" /()[").find(letter) != std::string::npos;
}

// The formula an expression compiles to (one "/" per term), or "invalid".
std::string Formula(const std::string& expression) {
  const std::string from = Msg("MEXT"), to = Msg("MEXF");
  std::string formula;
  size_t p = 0;
  while (p < expression.size()) {
    char c = expression[p];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    c = Translate(c, from, to);
    if (c == ' ') {
      ++p;
    } else if (c == '/') {
      size_t end = expression.find('/', p + 1);
      p = end == std::string::npos ? expression.size() : end + 1;
      formula += '/';
    } else if (c == '(' || c == ')') {
      formula += c;
      ++p;
    } else if (c == '[') {
      while (p + 1 < expression.size() && expression[p] != ']') ++p;
      ++p;
    } else if (c == 'M' || c == 'F') {
      p += Consumed(c);
    } else if (Consumed(c) > 0) {
      formula += c;
      p += Consumed(c);
    } else {
      return "invalid";
    }
  }
  return formula;
}

TEST(SearchOperators, WordsHaveTheLengthsTheirLettersConsume) {
  const std::string from = Msg("MEXT"), to = Msg("MEXF");
  std::set<char> initials;
  for (const OperatorWord& op : kOperators) {
    SCOPED_TRACE(op.word);
    EXPECT_EQ(std::string(op.word).size(), op.consumed);
    EXPECT_EQ(Translate(op.word[0], from, to), op.letter);
    EXPECT_TRUE(initials.insert(op.word[0]).second) << "two words share an initial";
  }
  // Any other letter typed outside a term must make the expression invalid rather than
  // act as an operator.
  for (char c = 'A'; c <= 'Z'; ++c) {
    if (initials.count(c)) continue;
    EXPECT_FALSE(ActsInExpressions(Translate(c, from, to))) << c << " acts in an expression";
  }
}

TEST(SearchOperators, ExamplesOfTheHelpCompile) {
  const struct {
    const char* expression;
    const char* formula;
  } cases[] = {
      {"/Abraham/ ET /Sara/", "/E/"},
      {"/lion/ OU /ours/", "/O/"},
      {"/pain/ XOU /vin/", "/X/"},
      {"/berger/ ET NON /brebis/", "/EN/"},
      {"/gloire/ ET APP/eternel/", "/E/"},
      {"/foi/ ET (/espérance/ OU /charité/)", "/E(/O/)"},
      {"COMP/amour/ [compte chaque amour] ET /Dieu/", "/E/"},
      {"/Égypte/ ET APP(/moise/ OU /aaron/)", "/E(/O/)"},
      {"/a/ et /b/ ou /c/", "/E/O/"},
      {"/a/ MAIS /b/", "invalid"},
      {"/a/ FOIS /b/", "invalid"},
  };
  for (const auto& c : cases) EXPECT_EQ(Formula(ToCp437(c.expression)), c.formula) << c.expression;
}

// The help file split into its sections, by section letter.
std::map<char, std::vector<std::string>> HelpSections(const std::vector<std::string>& lines) {
  std::map<char, std::vector<std::string>> sections;
  std::vector<std::string>* current = nullptr;
  for (const std::string& line : lines) {
    size_t hash = line.find('#');
    if (hash != std::string::npos) {
      current = nullptr;
      if (hash + 1 < line.size() && !sections.count(line[hash + 1]))
        current = &sections[line[hash + 1]];
    } else if (current) {
      current->push_back(line);
    }
  }
  return sections;
}

TEST(HelpFile, HasASectionForEveryContextAndFitsTheWindow) {
  const std::vector<std::string> source = ReadSourceLines("help.txt");
  std::vector<std::string> lines;
  for (size_t n = 0; n < source.size(); ++n) {
    SCOPED_TRACE("help line " + std::to_string(n + 1) + ": " + source[n]);
    lines.push_back(ToCp437(source[n]));
    const std::string& l = lines.back();
    EXPECT_LE(l.size(), 61u) << "wider than the help window";
    EXPECT_EQ(l.find('\0'), std::string::npos) << "a character code page 437 lacks";
    for (char ch : l) EXPECT_GE(static_cast<uint8_t>(ch), 32) << "control character";
    // A "#" ends a section, so it may only stand in a marker line.
    size_t hash = l.find('#');
    if (hash != std::string::npos) {
      EXPECT_EQ(hash, 0u) << "a # inside help text";
      EXPECT_EQ(l.find('#', hash + 1), std::string::npos);
    }
  }
  const auto sections = HelpSections(lines);
  for (char context : std::string("GIRPNO")) {
    const char letter = Translate(context, Msg("MAIF"), Msg("MAIT"));
    SCOPED_TRACE(std::string("context ") + context + ", section " + letter);
    auto it = sections.find(letter);
    ASSERT_NE(it, sections.end()) << "no marker line";
    EXPECT_GE(it->second.size(), 5u) << "section nearly empty";
  }
  // The search help names the operator words the catalogue defines, and its examples.
  auto search = sections.find(Translate('R', Msg("MAIF"), Msg("MAIT")));
  ASSERT_NE(search, sections.end());
  std::string text;
  for (const std::string& l : search->second) text += l + "\n";
  for (const OperatorWord& op : kOperators)
    EXPECT_NE(text.find(std::string("  ") + op.word + " "), std::string::npos) << op.word;
  for (const char* example : {"/berger/ ET NON /brebis/", "/foi/ ET (/espérance/ OU /charité/)",
                              "COMP/amour/ [compte chaque amour] ET /Dieu/"})
    EXPECT_NE(text.find(ToCp437(example)), std::string::npos) << example;
  for (const char* key : {"F5", "F6", "F7", "F8", "F9", "F10"})
    EXPECT_NE(text.find(key), std::string::npos) << key;
}

// The typography a program can check, on every catalogue text and every help line: a space
// before ? : ! ; (not inside a reference such as 1:5), no doubled space inside a sentence, and
// no line of a list (a menu's rows, the help's indented lines) ending on a comma. Columns may align
// with spaces only where a line lays out a table: the menus' key column, the bottom line's
// value fields, and the help's indented lines.
// How a text may use spaces to align: not at all (a sentence), after a menu row's key, or in
// columns throughout (the bottom line's fields, the help's indented tables).
enum class Layout { kSentence, kKeyColumn, kColumns };

std::vector<std::string> TypographyFaults(const std::string& where, const std::string& text,
                                          Layout table_line, bool list_line) {
  std::vector<std::string> faults;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c == '?' || c == '!' || c == ';' || c == ':') && i > 0 && text[i - 1] != ' ') {
      const bool inside_number = c == ':' && i + 1 < text.size() &&
                                 std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
                                 std::isdigit(static_cast<unsigned char>(text[i - 1]));
      const bool wildcard = c == '?' && (text[i - 1] == '*' || text[i - 1] == ' ');
      const bool drive = c == ':' && i + 1 < text.size() && text[i + 1] == '\\';
      if (!inside_number && !wildcard && !drive)
        faults.push_back(where + ": no space before " + std::string(1, c) + " in " + Show(text));
    }
  }
  const size_t first = text.find_first_not_of(' ');
  const size_t last = text.find_last_not_of(' ');
  if (first != std::string::npos) {
    const std::string inner = text.substr(first, last - first + 1);
    const size_t doubled = inner.find("  ");
    // A menu row may align its command after its key ("E  Expression"), and nowhere else.
    const bool key_column =
        table_line == Layout::kKeyColumn && doubled == inner.find(' ') &&
        inner.find("  ", inner.find_first_not_of(' ', doubled)) == std::string::npos;
    if (doubled != std::string::npos && table_line != Layout::kColumns && !key_column)
      faults.push_back(where + ": doubled space inside " + Show(text));
  }
  if (list_line && last != std::string::npos && text[last] == ',')
    faults.push_back(where + ": ends with a comma: " + Show(text));
  return faults;
}

TEST(Typography, CatalogueAndHelpKeepTheRulesOfFrenchText) {
  // Texts that lay out columns: the menus (a key, two spaces, its command) and the bottom line.
  const std::set<std::string> menus = {"M39", "M56", "M74", "M74B", "M75",
                                       "M76", "M77", "M89", "M107", "M110"};
  // Key pairs and letter sets are no sentences.
  auto letters_only = [](const std::string& code) {
    const bool pair_of_a_question = code.size() == 4 &&
                                    std::isdigit(static_cast<unsigned char>(code[2])) &&
                                    (code[3] == 'T' || code[3] == 'F');
    const bool menu_letters = code.size() == 4 &&
                              !std::isdigit(static_cast<unsigned char>(code[1])) &&
                              !code.starts_with("MDG");
    return pair_of_a_question || menu_letters;
  };
  std::vector<std::string> faults;
  for (const auto& [code, text] : Messages().entries) {
    if (letters_only(code)) continue;
    const std::vector<std::string> rows = SplitRows(text);
    for (const std::string& row : rows) {
      for (const std::string& f : TypographyFaults(code, row,
                                                   code == "M2"            ? Layout::kColumns
                                                   : menus.count(code) > 0 ? Layout::kKeyColumn
                                                                           : Layout::kSentence,
                                                   rows.size() > 1))
        faults.push_back(f);
    }
  }
  const std::vector<std::string> help = ReadSourceLines("help.txt");
  for (size_t n = 0; n < help.size(); ++n) {
    const std::string line = ToCp437(help[n]);
    if (line.starts_with("#")) continue;            // a section's marker line
    const bool table_line = line.starts_with(" ");  // an indented table or list
    for (const std::string& f :
         TypographyFaults("help line " + std::to_string(n + 1), line,
                          table_line ? Layout::kColumns : Layout::kSentence, table_line))
      faults.push_back(f);
  }
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

TEST(TitleScreen, FitsTheScreenAndLeavesTheReaderItsCells) {
  const std::vector<std::string> source = ReadSourceLines("title.txt");
  EXPECT_LE(source.size(), 23u) << "row 24 shows the loading progress";
  bool frame = false, blocks = false;
  for (size_t n = 0; n < source.size(); ++n) {
    SCOPED_TRACE("title row " + std::to_string(n + 1));
    const std::string l = ToCp437(source[n]);
    EXPECT_EQ(l.find('\0'), std::string::npos) << "a character code page 437 lacks";
    EXPECT_LT(l.size(), 80u);
    for (char ch : l) EXPECT_GE(static_cast<uint8_t>(ch), 32) << "control character";
    // "M17" and the version go from column 61 of row 4.
    if (n == 3 && l.size() > 60) {
      EXPECT_EQ(l.find_first_not_of(' ', 60), std::string::npos) << "row 4 from column 61";
    }
    frame |= l.find('\xC9') != std::string::npos && l.find('\xBB') != std::string::npos;
    blocks |= l.find('\xDB') != std::string::npos;
  }
  EXPECT_TRUE(frame) << "no framed banner";
  EXPECT_TRUE(blocks) << "no block letters";
}

// The README and the manual page list every book of both tables, by its abbreviation and
// each name read for it, so that a table changed without them shows here.
TEST(BookNames, TheReadmeAndTheManualPageListEveryBook) {
  std::string readme, manual;
  for (const std::string& l : ReadSourceLines("../README.md")) readme += l + "\n";
  for (const std::string& l : ReadSourceLines("../man/quorin.1")) manual += l + "\n";
  for (const char* table : {"book-names-fr.txt", "book-names-en.txt"}) {
    for (const std::string& line : ReadSourceLines(table)) {
      if (line.empty() || line[0] == '#') continue;
      const size_t tab = line.find('\t');
      const std::string abbreviation = line.substr(0, tab);
      const std::string names = line.substr(tab + 1);
      const std::string first_name = names.substr(0, names.find(','));
      EXPECT_NE(readme.find("`" + abbreviation + "` | " + first_name + ","), std::string::npos)
          << table << ": " << abbreviation;
      EXPECT_NE(manual.find(abbreviation), std::string::npos) << table << ": " << abbreviation;
    }
  }
}

}  // namespace
}  // namespace quorin
