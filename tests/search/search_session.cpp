// Search session helpers: the watched platform, the data set and the run.
#include "search/search_session.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/scramble.h"
#include "scripture/word_code.h"
#include "search/expression.h"

namespace quorin::test {

// Builds a private data directory for each scripted search session, drives the reader with typed
// keys, and turns what it leaves behind into values a test can compare. A session needs its data
// and message file, from Build or UseDataSet, before Run. The free functions below compile
// expressions, cut references out of screen rows and rebuild the masked codes that the coded text
// holds.
std::vector<std::pair<std::string, std::string>> SearchMessages() {
  auto m = BasicMessages();
  const std::vector<std::pair<std::string, std::string>> search = {
      {"MEXT", "EOXPMC"},
      {"MEXF", "EOXNMF"},
      {"M63", "Mot absent du dictionnaire"},
      {"M64", "Recherche en cours"},
      {"M65", "Trouvé : "},
      {"M66", " occ., "},
      {"M67", " pass., "},
      {"M67B", " fois, "},
      {"M67V", " vers., "},
      {"M68", "Fin de recherche"},
      {"M68B", " : rien, "},
      {"M69", "Expression"},
      {"M70", "Cherche "},
      {"M71", "Expression invalide"},
      {"M71B", "Caractère refusé"},
      {"M72", "Unité"},
      {"M73", "Recherche"},
      {"M74", "E I S P F, R A L C : "},
      {"M74B", "de "},
      {"M75", "à "},
      {"M76", "unité "},
      {"M77", "liste "},
      {"M78", "oui"},
      {"M79", "non"},
      {"M85", " reste "},
      {"MMRT", "EISPFRALC$"},
      {"MMRF", "EISPFRALC$"},
  };
  m.insert(m.end(), search.begin(), search.end());
  return m;
}

SearchRun::SearchRun(const std::vector<mk::Verse>& verses, std::vector<std::string> books)
    : Session({}, {}) {
  // An empty verse list leaves the directory without data, so a test can call Build later, even
  // several times while it adjusts the text.
  if (!verses.empty()) Build(verses, std::move(books));
}

void SearchRun::Build(const std::vector<mk::Verse>& verses, std::vector<std::string> books) {
  mk::BuildOptions options;
  options.books = std::move(books);
  std::string error;
  // ADD_FAILURE records the error but doesn't return, so the message file is still written.
  if (!mk::BuildDataSet(verses, options, dir.path(), &error))
    ADD_FAILURE() << "building the data set: " << error;
  WriteMessageFile(dir / "QUORIN.MES", SearchMessages());
}

void SearchRun::UseDataSet(const std::string& data_dir) {
  for (const char* name : {"QUORIN.VER", "QUORIN.COD", "QUORIN.DIC"}) {
    std::error_code ec;
    // The link stores data_dir as given; a relative path would be resolved from the session's
    // directory, not the working directory.
    std::filesystem::create_symlink(data_dir + "/" + name, dir / name, ec);
    if (ec) ADD_FAILURE() << "linking " << name << ": " << ec.message();
  }
  WriteMessageFile(dir / "QUORIN.MES", SearchMessages());
}

void SearchRun::Run(const std::string& keys) {
  // After start-up, which reads keys of its own; the script runs dry at the end.
  EXPECT_EQ(Session::Run(keys, 10000), kScriptEnded);
}

std::string SearchRun::BottomReference() {
  // The qualifier is needed because this member hides the free function of the same name.
  return test::BottomReference(pf.Page().RowText(25));
}

std::vector<int> SearchRun::ToneTail(size_t n) const {
  std::vector<int> out;
  // The size test keeps the unsigned subtraction from wrapping: with 5 tones and n = 2 it starts
  // at index 3, with 1 tone at 0.
  for (size_t i = pf.tones.size() > n ? pf.tones.size() - n : 0; i < pf.tones.size(); ++i)
    out.push_back(pf.tones[i].hz);
  return out;
}

long SearchRun::ToneCount(int hz) const {
  return std::count_if(pf.tones.begin(), pf.tones.end(),
                       [hz](const ScriptedPlatform::ToneEvent& t) { return t.hz == hz; });
}

std::vector<std::string> SearchRun::DictionaryWords() const {
  std::string text = ReadFile(dir / "QUORIN.DIC");
  std::vector<std::string> words;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find("\r\n", from);
    // A last word without a line end is kept, while a final line end adds no empty word.
    if (end == std::string::npos) end = text.size();
    words.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return words;
}

std::string Expression(const std::string& e) {
  // R opens the menu and E its expression editor; Enter ends the entry and Esc closes the menu, so
  // the keys that follow reach the reader.
  return "RE" + e + "<Enter><Esc>";
}

bool CompileExpression(Reader& r, const std::string& e) {
  r.search().expression = Utf8ToCp437(e);
  return ParseSearchExpression(r);
}

std::string BottomReference(const std::string& row25) {
  // "GEN  1:  2" fills all ten columns.
  std::string ref = row25.size() > 5 ? row25.substr(5, 10) : "";
  while (!ref.empty() && ref.back() == ' ') ref.pop_back();
  return ref;
}

std::string RowOf(const std::string& screen, int n) {
  std::istringstream in(screen);
  std::string line;
  for (int i = 0; i < n && std::getline(in, line); ++i) {
  }
  return line;
}

std::string MaskedWordCode(uint32_t n) {
  const WordCode code = EncodeWord(n);
  std::string masked;
  for (int i = 0; i < code.length; ++i)
    masked.push_back(static_cast<char>(ScrambleByte(code.bytes[static_cast<size_t>(i)])));
  return masked;
}

uint32_t WordNumber(const std::vector<std::string>& words, const std::string& w) {
  auto it = std::find(words.begin(), words.end(), w);
  // Numbers start at 1, so words[216] is word 217 and 0 is free to mean absent.
  return it == words.end() ? 0 : static_cast<uint32_t>(it - words.begin() + 1);
}

}  // namespace quorin::test
