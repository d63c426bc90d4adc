// Command mode: --show, --search and --list on the headless platform, through the same
// loaders, reference parser, search engine and verse renderer as the full-screen reader.
#include "core/command_mode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "context/frame.h"
#include "context/reader.h"
#include "core/command_line.h"
#include "lists/list_state.h"
#include "platform/cp437.h"
#include "platform/file_handle.h"
#include "platform/headless_platform.h"
#include "platform/text_file.h"
#include "results/concordance.h"
#include "results/matches.h"
#include "scripture/coded_text.h"
#include "scripture/dictionary.h"
#include "scripture/display.h"
#include "scripture/position.h"
#include "scripture/reference.h"
#include "scripture/reference_parser.h"
#include "scripture/scripture_state.h"
#include "scripture/verse_file.h"
#include "search/engine.h"
#include "search/expression.h"
#include "search/search_state.h"

namespace quorin {
namespace {

// Room for the largest dictionary (22,999 words of 23 characters and their tables), so that
// no word is ever put in QUORIN.TMP: the command writes nothing where it runs.
constexpr size_t kCommandHeapBytes = size_t{1} << 20;
constexpr size_t kMaxListLine = 255;

struct CommandError {
  std::string message;  // UTF-8, without the program's name
};

struct Options {
  std::string mode;  // "--show", "--search" or "--list"
  std::vector<std::string> references;
  std::string expression, from, to, list_file, data_dir;
  char unit = 0;  // 0: the code scan; 'V' (with unit_count) or 'C': the unit scan
  int unit_count = 1;
  bool text = false;
  bool kwic = false;                    // each verse found as a concordance line
  std::string open = "[", close = "]";  // the marks of its matches (cp437)
};

bool IsModeWord(const std::string& a) {
  return a == "--show" || a == "--search" || a == "--list";
}

bool IsDigits(const std::string& a) {
  return !a.empty() && std::all_of(a.begin(), a.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsJoiner(char c) {
  return c == ';' || c == '-' || c == ',' || c == ':';
}

// A reference may come as one argument ("gen 12 7") or as several ("gen 12 7"): a number
// joins the reference before it ("16-18" and "3:16" too), so does a word after a lone
// number ("1 co 13"), and a list or a range goes on after ";" or "-" ("ps 23;" "jn 3 16").
std::vector<std::string> GroupReferences(const std::vector<std::string>& words) {
  std::vector<std::string> refs;
  for (const std::string& w : words) {
    const bool number_like = !w.empty() && std::all_of(w.begin(), w.end(), [](char c) {
      return (c >= '0' && c <= '9') || IsJoiner(c);
    });
    const bool joins = number_like || (!w.empty() && IsJoiner(w[0]));
    if (!refs.empty() &&
        (joins || IsDigits(refs.back()) || (!refs.back().empty() && IsJoiner(refs.back().back()))))
      refs.back() += " " + w;
    else
      refs.push_back(w);
  }
  return refs;
}

// The marks of --marks, split as the results view splits the marks typed there.
void TakeMarks(const std::string& utf8, Options& o) {
  std::string marks;
  char32_t missing = 0;
  const bool control =
      std::any_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<uint8_t>(c) < 32; });
  if (control || !ToTextCp437(utf8, marks, missing) || marks.empty())
    throw CommandError{"--marks attend une ou deux marques, comme [] ou « » : " + utf8};
  SplitMarks(marks, o.open, o.close);
}

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  std::vector<std::string> loose;
  std::optional<std::string> marks;
  auto value = [&](size_t& i) -> const std::string& {
    if (i + 1 >= args.size()) throw CommandError{args[i] + " attend une valeur"};
    return args[++i];
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (IsModeWord(a)) {
      if (!o.mode.empty()) throw CommandError{a + " et " + o.mode + " ne vont pas ensemble"};
      o.mode = a;
      if (a == "--search") o.expression = value(i);
      if (a == "--list") o.list_file = value(i);
    } else if (a == "--from") {
      o.from = value(i);
    } else if (a == "--to") {
      o.to = value(i);
    } else if (a == "--data") {
      o.data_dir = value(i);
    } else if (a == "--text") {
      o.text = true;
    } else if (a == "--kwic") {
      o.kwic = true;
    } else if (a == "--marks") {
      marks = value(i);
    } else if (a == "--unit") {
      const std::string& u = value(i);
      if (u == "C" || u == "c") {
        o.unit = 'C';
      } else if (IsDigits(u) && u.size() == 1 && u[0] >= '1' && u[0] <= '7') {
        o.unit = 'V';
        o.unit_count = u[0] - '0';
      } else {
        throw CommandError{"unité de recherche invalide : " + u + " (un nombre de 1 à 7, ou C)"};
      }
    } else if (a.size() > 1 && a[0] == '-' && !IsDigits(a.substr(1))) {
      throw CommandError{"option inconnue : " + a};
    } else {
      loose.push_back(a);
    }
  }
  if (o.mode == "--show") {
    o.references = GroupReferences(loose);
    if (o.references.empty()) throw CommandError{"--show attend au moins une référence"};
  } else if (!loose.empty()) {
    throw CommandError{"argument inattendu : " + loose.front()};
  }
  if (o.mode != "--search" && (o.unit || !o.from.empty() || !o.to.empty()))
    throw CommandError{"--from, --to et --unit ne servent qu'avec --search"};
  if (o.mode == "--show" && o.text) throw CommandError{"--show écrit toujours le texte"};
  if (o.kwic && o.mode != "--search") throw CommandError{"--kwic ne sert qu'avec --search"};
  if (o.kwic && o.text) throw CommandError{"--kwic et --text ne vont pas ensemble"};
  if (marks && !o.kwic) throw CommandError{"--marks ne sert qu'avec --kwic"};
  if (marks) TakeMarks(*marks, o);
  return o;
}

std::string Utf8(const std::string& cp437) {
  return Cp437ToUtf8(cp437, false);
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return s.substr(b);
}

// The text a fatal message left on the page (the loaders clear it before they write).
std::string PageMessage(TextPage& page) {
  std::string all;
  for (int row = 1; row <= page.Rows(); ++row) {
    const std::string t = Trimmed(page.RowText(row));
    if (t.empty()) continue;
    if (!all.empty()) all += " ";
    all += t;
  }
  return all;
}

// The run: the loaders of the reader's start-up, without its screen, notes or QUORIN.TMP.
class Command {
 public:
  Command(const Options& o, std::FILE* out) : o_(o), out_(out), r_(pf_, kCommandHeapBytes) {}

  int Run() {
    Load();
    if (o_.mode == "--show") return Show();
    if (o_.mode == "--search") return Search();
    if (o_.text) LoadWords();
    return List();
  }

  HeadlessPlatform& platform() { return pf_; }
  // What went wrong with some of the references of --show, and the search's end report.
  const std::vector<std::string>& errors() const { return errors_; }
  const std::string& report() const { return report_; }

 private:
  void Load() {
    r_.page().ClrScr();
    r_.scripture().verses = VerseData{};
    ReserveDictionaryTables(r_);
    // The named directory's files, whatever the current directory or PATH hold.
    r_.config = o_.data_dir.empty() ? ReadConfiguration(pf_) : DataDirConfiguration(o_.data_dir);
    if (std::string missing = MissingDataFile(pf_, r_.config, o_.data_dir); !missing.empty())
      throw CommandError{missing};
    LoadMessages(r_);
    LoadVerseFile(r_);
    if (o_.mode == "--show") LoadWords();
    // The code scan passes over the text once; a unit scan or the verses' text reads it
    // a verse at a time, which the image keeps free of system calls.
    r_.scripture().coded.read_once = o_.mode == "--search" && !o_.unit && !o_.text && !o_.kwic;
    OpenCodedText(r_);
    CheckCodedTextSize(r_);
    ResetCodedTextBuffer(r_);
    r_.page().ClrScr();
    if (r_.scripture().verses.V < 1) throw CommandError{"le fichier des versets est vide"};

    ScriptureState& st = r_.scripture();
    Position& pos = st.pos;
    pos = Position{};
    pos.v = st.verses.V;
    pos.c = st.verses.C;
    pos.b = st.verses.B;
    r_.search().end_reference = FormatReference(r_);
    pos.v = pos.c = pos.b = 1;
    r_.search().start_reference = FormatReference(r_);
    st.current_reference = r_.search().start_reference;
    r_.scripture().dictionary.left_in_file = true;
  }

  // The dictionary, for a run that renders verses; one that does not leaves its words in
  // the file and looks its terms up there.
  void LoadWords() {
    LoadDictionary(r_, /*spill=*/false);
    r_.scripture().dictionary.left_in_file = false;
  }

  // The references of a text; a book word that names no book, or a text the parser does
  // not take whole, is an error.
  ParsedReferences References(const std::string& text) {
    ParsedReferences p = ParseReferences(r_, Utf8ToCp437(text));
    if (!p.unknown_book.empty()) throw CommandError{"livre inconnu : " + Utf8(p.unknown_book)};
    if (!p.complete) throw CommandError{"référence invalide : " + text};
    return p;
  }

  // The current verse as the reader writes it to a file, in UTF-8 with LF line ends.
  std::string VerseText() {
    const std::string bytes = VerseFileText(r_);
    std::string lf;
    for (size_t i = 0; i < bytes.size(); ++i)
      if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) lf += bytes[i];
    if (lf.empty() || lf.back() != '\n') lf += '\n';
    return Utf8(lf);
  }

  void WriteVerse() { std::fputs(VerseText().c_str(), out_); }

  // The current verse as the results view's concordance writes it: its matches marked.
  void WriteConcordanceLine() {
    const std::string line =
        ConcordanceUtf8Line(ResultOfVerse(r_, r_.scripture().pos.v), o_.open, o_.close);
    std::fwrite(line.data(), 1, line.size(), out_);
  }

  // A reference on a line of its own; one of ASCII only, as most are, needs no conversion.
  void WriteReference(const std::string& reference) {
    const bool ascii = std::all_of(reference.begin(), reference.end(),
                                   [](char c) { return static_cast<uint8_t>(c) < 128; });
    if (ascii) {
      std::fwrite(reference.data(), 1, reference.size(), out_);
    } else {
      const std::string text = Utf8(reference);
      std::fwrite(text.data(), 1, text.size(), out_);
    }
    std::fputc('\n', out_);
  }

  int Show() {
    bool failed = false;
    for (const std::string& ref : o_.references) {
      ParsedReferences p;
      try {
        p = References(ref);
      } catch (const CommandError& e) {
        errors_.push_back(e.message);
        failed = true;
        continue;
      }
      // Every verse named, a chapter or a book alone whole, in the order written; the
      // next argument reads on from the last reference of this one.
      ScriptureState& st = r_.scripture();
      for (const ReferenceSpan& span : p.spans) {
        st.pos = span.from.pos;
        for (int32_t v = span.from.pos.v; v <= span.last; ++v) {
          st.pos.v = v;
          NormalizePosition(r_);
          WriteVerse();
        }
        st.pos = span.from.pos;
      }
    }
    return failed ? 2 : 0;
  }

  int Search() {
    SearchState& s = r_.search();
    char32_t missing = 0;
    if (!ToTextCp437(o_.expression, s.expression, missing)) {
      const std::string what = missing == 0xFFFD ? "un octet qui n'est pas de l'UTF-8"
                                                 : "« " + EncodeUtf8(missing) + " »";
      throw CommandError{"expression refusée : " + o_.expression + " (" + what +
                         " : caractère absent du texte)"};
    }
    pf_.notices.clear();
    if (!ParseSearchExpression(r_) || s.query.term_count == 0) {
      const std::string why = pf_.notices.empty() ? "" : " (" + Utf8(pf_.notices.back()) + ")";
      throw CommandError{"expression refusée : " + o_.expression + why};
    }
    // The code scan of one word as written settles each verse by the match: nothing is
    // rendered, and the word is looked up in the file.
    const SearchQuery& q = s.query;
    if (o_.text || o_.kwic || o_.unit || q.term_count != 1 || q.formula != "/" || q.term_fold[0] ||
        !TermIsOneWord(q.terms[0]))
      LoadWords();
    // The code scan finds the first term through its dictionary words: one missing is an
    // error, not a search that found nothing.
    if (!o_.unit) {
      const TermCodes term1 = TermCodesOf(r_, s.query.terms[0], s.query.term_fold[0]);
      if (!term1.missing.empty())
        throw CommandError{"mot absent du dictionnaire : " + Utf8(term1.missing) +
                           " (premier terme : l'orthographe exacte du texte, ou --unit 1 "
                           "pour chercher dans le texte des versets)"};
    }
    // The range starts at the first verse --from names and ends at the last verse --to
    // names: "--to nom" takes in the whole of the book.
    if (!o_.from.empty()) {
      r_.scripture().pos = References(o_.from).spans.front().from.pos;
      s.start_reference = FormatReference(r_);
    }
    if (!o_.to.empty()) {
      r_.scripture().pos.v = References(o_.to).spans.back().last;
      NormalizePosition(r_);
      s.end_reference = FormatReference(r_);
    }
    if (o_.unit) {
      s.unit = o_.unit;
      s.unit_count = o_.unit == 'C' ? 1 : o_.unit_count;
    }

    // Each verse the search collects goes out at once instead of into a list file: nothing
    // is held for the end.
    bool found = false;
    ReferenceList& list = r_.list();
    list.open = true;
    list.collect = true;
    list.sink = [this, &found](Reader& r) {
      found = true;
      if (o_.kwic)
        WriteConcordanceLine();
      else if (o_.text)
        WriteVerse();
      else
        WriteReference(r.scripture().current_reference);
    };
    // No one hears or watches a hit here: no beep (and the pause after it), and the status
    // line drawn only as the clock moves, not at every hit.
    r_.scr.sound_enabled = false;
    pf_.notices.clear();
    RunSearch(r_, o_.unit ? 'L' : 'R');
    list.sink = nullptr;
    list.open = false;
    report_ = Trimmed(r_.page().RowText(r_.page().Rows() - 1));
    for (const std::string& n : pf_.notices)
      if (report_.empty()) report_ = n;
    return found ? 0 : 1;
  }

  int List() {
    TextFileReader in;
    if (!in.Open(o_.list_file)) {
      const bool exists = in.open_status() != OpenStatus::kNotFound;
      throw CommandError{(exists ? "liste illisible : " : "liste introuvable : ") + o_.list_file};
    }
    int shown = 0;
    std::string line, reference;
    while (in.ReadLine(line, kMaxListLine)) {
      if (!ListLineReference(line, reference)) continue;  // a line that names no verse
      if (o_.text)
        WriteVerse();
      else
        WriteReference(reference);
      ++shown;
    }
    if (in.Failed()) throw CommandError{"erreur de lecture de la liste : " + o_.list_file};
    return shown > 0 ? 0 : 1;
  }

  // Makes the verse a list line names current and gives its reference text; false for a
  // line that names none. A line as the reader writes it ("GEN 50:  1") is read by its
  // layout alone, when the verse it gives is written back the same: the reference parser
  // reads it so too, at many times the cost. Any other form goes through the parser.
  bool ListLineReference(const std::string& line, std::string& reference) {
    Position& pos = r_.scripture().pos;
    if (line.size() >= 8 && line[line.size() - 4] == ':') {
      // The parser may read a line against the position the previous one left.
      const Position before = pos;
      ParseFixedReference(r_, line);
      NormalizePosition(r_);
      FormatReference(r_, reference);
      if (reference == line) return true;
      pos = before;
    }
    const ParsedReference p = ParseReference(r_, line);
    if (!p.valid) return false;
    ParseFixedReference(r_, p.text);
    NormalizePosition(r_);
    if (r_.scripture().current_reference.empty())
      reference = p.text;
    else
      FormatReference(r_, reference);
    return true;
  }

  const Options& o_;
  std::FILE* out_;
  HeadlessPlatform pf_;
  Reader r_;
  std::vector<std::string> errors_;
  std::string report_;
};

}  // namespace

bool IsCommandMode(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), IsModeWord);
}

int RunCommandMode(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  auto fail = [err](const std::string& message) {
    std::fprintf(err, "quorin : %s\n", message.c_str());
    return 2;
  };
  Options o;
  try {
    o = ParseOptions(args);
  } catch (const CommandError& e) {
    return fail(e.message);
  }
  Command command(o, out);
  int status = 2;
  try {
    status = command.Run();
  } catch (const CommandError& e) {
    return fail(e.message);
  } catch (const ProgramExit&) {
    return fail(Utf8(PageMessage(command.platform().Page())));
  } catch (const InputNeeded&) {
    const auto& n = command.platform().notices;
    return fail(n.empty() ? "fichier de données absent" : Utf8(n.back()));
  }
  for (const std::string& e : command.errors()) std::fprintf(err, "quorin : %s\n", e.c_str());
  if (!command.report().empty()) std::fprintf(err, "%s\n", Utf8(command.report()).c_str());
  std::fflush(out);
  if (std::ferror(out)) return fail("erreur d'écriture de la sortie");
  return status;
}

}  // namespace quorin
