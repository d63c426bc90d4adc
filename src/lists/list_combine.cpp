// Combining lists: the open list with another list file by the operator words ET (the
// verses in both), OU (in either) and NON (in the open list only), into a list file written
// whole beside its place, which then becomes the open list.
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "context/reader.h"
#include "lists/list_file.h"
#include "lists/list_state.h"
#include "lists/reference_list.h"
#include "platform/host_files.h"
#include "platform/keys.h"
#include "platform/safe_file.h"
#include "platform/text_file.h"
#include "screen/areas.h"
#include "screen/hotkeys.h"
#include "scripture/position.h"
#include "scripture/reference.h"
#include "scripture/reference_parser.h"
#include "scripture/scripture_state.h"

namespace quorin {
namespace {

constexpr size_t kMaxLine = 255;

std::string AbsolutePath(Reader& r, const std::string& name) {
  std::error_code ec;
  const std::filesystem::path abs =
      std::filesystem::absolute(HostPath(name, r.pf.dos_root), ec).lexically_normal();
  return ec ? HostPath(name, r.pf.dos_root) : abs.string();
}

bool SamePath(const std::string& a, const std::string& b) {
  std::error_code ec;
  return a == b || (std::filesystem::equivalent(a, b, ec) && !ec);
}

// The verses the lines name, each read as the list command reads it (a line without a book
// goes on from the line before), sorted and each once. Lines that name no verse are passed.
std::vector<int32_t> VersesOf(Reader& r, const std::vector<std::string>& lines) {
  const ScriptureState& st = r.scripture();
  Position here = st.pos;
  std::vector<int32_t> out;
  for (const std::string& line : lines) {
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    const ParsedReference p = ParseReference(r, line, here);
    if (!p.valid || p.pos.v < 1 || p.pos.v > st.verses.V) continue;
    here = p.pos;
    out.push_back(p.pos.v);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The lines of the list file at path, or why they could not be read: "M13" (no such file)
// or "M13B" (unreadable, or no regular file).
const char* ReadLines(Reader& r, const std::string& path, std::vector<std::string>& lines) {
  TextFileReader in;
  if (!in.Open(path, &r.pf.file_faults))
    return in.open_status() == OpenStatus::kNotFound ? "M13" : "M13B";
  std::string line;
  while (in.ReadLine(line, kMaxLine)) lines.push_back(line);
  return in.Failed() ? "M13B" : nullptr;
}

// The texts of the command, one a line of "M110" (the catalogue has room for no more
// entries): the operator question, the other list's prompt, the result's prompt, and the
// report that the count follows.
struct CombineTexts {
  std::string question, other, result, report;
};

CombineTexts TextsOf(Reader& r) {
  const std::string all = r.Msg("M110");
  std::string* parts[] = {nullptr, nullptr, nullptr, nullptr};
  CombineTexts t;
  parts[0] = &t.question, parts[1] = &t.other, parts[2] = &t.result, parts[3] = &t.report;
  size_t from = 0;
  for (std::string* part : parts) {
    const size_t end = all.find("\r\n", from);
    *part = all.substr(from, end == std::string::npos ? std::string::npos : end - from);
    if (end == std::string::npos) break;
    from = end + 2;
  }
  return t;
}

// The keys that give the operators: the letters of the search's operator words whose
// meanings are ET, OU and NON, so that the words read as they do in an expression.
std::string OperatorKeys(Reader& r) {
  const std::string typed = r.Msg("MEXT"), meant = r.Msg("MEXF");
  std::string keys;
  for (const char k : typed) {
    const uint8_t m = TranslateKey(static_cast<uint8_t>(k), typed, meant);
    if (m == 'E' || m == 'O' || m == 'N') keys += k;
  }
  return keys;
}

// The list file of these verses in the reader's own form (reference texts, CR LF), put in
// place only once complete.
bool WriteVerseList(Reader& r, const std::string& path, const std::vector<int32_t>& verses) {
  ScriptureState& st = r.scripture();
  const Position kept = st.pos;
  const std::string kept_reference = st.current_reference;
  std::string text, reference;
  for (const int32_t v : verses) {
    st.pos.v = v;
    NormalizePosition(r);
    FormatReference(r, reference);
    text += reference;
    text += "\r\n";
  }
  st.pos = kept;
  st.current_reference = kept_reference;
  ReplacementFile out;
  return out.Create(path, &r.pf.file_faults) && out.Write(text) && out.Commit();
}

// ET, OU or NON ('E', 'O', 'N') of two sorted lists of verses.
std::vector<int32_t> CombineVerses(const std::vector<int32_t>& first,
                                   const std::vector<int32_t>& second, char op) {
  std::vector<int32_t> out;
  switch (op) {
    case 'E':
      std::set_intersection(first.begin(), first.end(), second.begin(), second.end(),
                            std::back_inserter(out));
      break;
    case 'O':
      std::set_union(first.begin(), first.end(), second.begin(), second.end(),
                     std::back_inserter(out));
      break;
    default:
      std::set_difference(first.begin(), first.end(), second.begin(), second.end(),
                          std::back_inserter(out));
      break;
  }
  return out;
}

}  // namespace

void CombineLists(Reader& r) {
  if (!r.list().open) ChooseListFile(r);
  if (!r.list().open) {
    r.list().last_io_failed = true;
    CheckListIO(r);
    return;
  }
  const CombineTexts texts = TextsOf(r);
  std::string other;
  if (AskListFileName(r, texts.other, "", other) == kEsc || other.empty()) return;
  std::vector<std::string> first_lines, second_lines;
  if (const char* why = ReadLines(r, AbsolutePath(r, other), second_lines)) {
    ShowStatusTimed(r.scr, r.Msg("M12") + other + r.Msg(why), kNoticeMs, true);
    return;
  }
  const std::string keys = OperatorKeys(r);
  const uint8_t k =
      AskOnStatusLine(r.scr, texts.question, keys + static_cast<char>(kEsc), kAnswerShownMs, true);
  if (k == kEsc) return;
  const char op = static_cast<char>(TranslateKey(k, r.Msg("MEXT"), r.Msg("MEXF")));
  std::string result;
  if (AskListFileName(r, texts.result, "", result) == kEsc || result.empty()) return;

  const std::string result_path = AbsolutePath(r, result);
  if (!ReadListLines(r, first_lines)) {
    CheckListIO(r);
    return;
  }
  const std::vector<int32_t> verses =
      CombineVerses(VersesOf(r, first_lines), VersesOf(r, second_lines), op);

  // The result may take the place of either list; over any other file only when the user
  // says so, and never over the reader's own files.
  ReferenceList& list = r.list();
  const bool over_open = SamePath(result_path, list.path);
  if (over_open) {
    if (!AskYesNo(r.scr, r.Msg("M12") + result + r.Msg("M98"))) return;
    CloseListFile(r);
  } else if (!MayWriteUserFile(r, result, result_path)) {
    return;
  }
  if (!WriteVerseList(r, result_path, verses)) {
    if (over_open) ReopenListForAppend(r);
    ShowStatusTimed(r.scr, r.Msg("M99"), kNoticeMs, true);
    return;
  }
  if (!OpenKeptListFile(r, result, result_path)) {
    r.list().last_io_failed = true;
    CheckListIO(r);
    return;
  }
  WriteBottomField(r.scr, kAddedField, "", kAddedFieldClearWidth);
  if (r.file_choice_changed) r.file_choice_changed(r);
  ShowStatusTimed(r.scr, r.Msg("M12") + result + texts.report + std::to_string(verses.size()),
                  kNoticeMs, false);
}

}  // namespace quorin
