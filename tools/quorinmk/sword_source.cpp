// Data builder: verses and footnotes of an installed SWORD module, read through libsword.
#include "tools/quorinmk/sword_source.h"

#include <markupfiltmgr.h>
#include <swlog.h>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/cp437.h"

namespace quorin::mk {
namespace {

std::string CollapseBlanks(const std::string& s) {
  std::string out;
  for (char c : s) {
    bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (blank) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string DecodeEntity(const std::string& name) {
  if (name == "amp") return "&";
  if (name == "lt") return "<";
  if (name == "gt") return ">";
  if (name == "quot") return "\"";
  if (name == "apos") return "'";
  if (name.size() > 1 && name[0] == '#') {
    char32_t cp = 0;
    bool hex = name[1] == 'x' || name[1] == 'X';
    for (size_t i = hex ? 2 : 1; i < name.size(); ++i) {
      char c = name[i];
      int d = c >= '0' && c <= '9'          ? c - '0'
              : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
              : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                            : -1;
      if (d < 0 || cp > 0x10FFFF) return "";
      cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(d);
    }
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return "";
    return EncodeUtf8(cp);
  }
  return "&" + name + ";";
}

// A silenced manager that renders plain text.
std::unique_ptr<sword::SWMgr> OpenManager() {
  sword::SWLog::getSystemLog()->setLogLevel(sword::SWLog::LOG_ERROR);
  auto mgr = std::make_unique<sword::SWMgr>(new sword::MarkupFilterMgr(sword::FMT_PLAIN));
  mgr->setGlobalOption("Footnotes", "Off");  // kept apart, through the entry attributes
  mgr->setGlobalOption("Headings", "On");    // so that canonical titles are collected
  mgr->setGlobalOption("Strong's Numbers", "Off");
  mgr->setGlobalOption("Transliteration", "Off");
  return mgr;
}

sword::SWModule* FindModule(sword::SWMgr& mgr, const std::string& name) {
  sword::SWModule* mod = mgr.getModule(name.c_str());
  if (mod) return mod;
  for (auto& [key, m] : mgr.getModules()) {
    const char* abbr = m->getConfigEntry("Abbreviation");
    if (abbr && name == abbr) return m;
  }
  return nullptr;
}

std::vector<std::string> ModuleNames(sword::SWMgr& mgr) {
  std::vector<std::string> names;
  for (auto& [key, m] : mgr.getModules())
    if (std::string(m->getType()) == sword::SWMgr::MODTYPE_BIBLES) names.push_back(key.c_str());
  return names;
}

std::string Join(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += (out.empty() ? "" : ", ") + s;
  return out.empty() ? "aucun" : out;
}

}  // namespace

std::string PlainFromOsis(const std::string& osis) {
  std::string out;
  size_t i = 0;
  while (i < osis.size()) {
    char c = osis[i];
    if (c == '<') {
      size_t end = osis.find('>', i);
      if (end == std::string::npos) break;
      std::string tag = osis.substr(i, end - i + 1);
      i = end + 1;
      // The annotateRef reference repeats the verse the note belongs to.
      if (tag.rfind("<reference", 0) == 0 && tag.find("annotateRef") != std::string::npos &&
          tag[tag.size() - 2] != '/') {
        size_t close = osis.find("</reference>", i);
        i = close == std::string::npos ? osis.size() : close + 12;
      }
      continue;
    }
    if (c == '&') {
      size_t semi = osis.find(';', i);
      if (semi != std::string::npos && semi - i <= 10) {
        out += DecodeEntity(osis.substr(i + 1, semi - i - 1));
        i = semi + 1;
        continue;
      }
    }
    out += c;
    ++i;
  }
  std::string collapsed = CollapseBlanks(out);
  size_t b = collapsed.find_first_not_of(' ');
  return b == std::string::npos ? "" : collapsed.substr(b);
}

std::vector<std::string> InstalledSwordModules() {
  auto mgr = OpenManager();
  return ModuleNames(*mgr);
}

std::string SwordModuleFingerprint(const std::string& name) {
  namespace fs = std::filesystem;
  auto mgr = OpenManager();
  sword::SWModule* mod = FindModule(*mgr, name);
  if (!mod) return "";
  std::string print = std::string("module ") + mod->getName() + "\n";
  std::vector<std::string> dirs;
  if (const char* data = mod->getConfigEntry("AbsoluteDataPath")) dirs.push_back(data);
  if (mgr->configPath) dirs.push_back(mgr->configPath);
  for (const std::string& dir : dirs) {
    std::error_code ec;
    std::vector<std::string> lines;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
      std::error_code e2;
      if (!e.is_regular_file(e2)) continue;
      auto time = fs::last_write_time(e.path(), e2).time_since_epoch().count();
      lines.push_back(e.path().string() + " " + std::to_string(e.file_size(e2)) + " " +
                      std::to_string(time));
    }
    std::sort(lines.begin(), lines.end());
    for (const std::string& l : lines) print += l + "\n";
  }
  return print;
}

bool ReadSwordModule(const std::string& name, ModuleText* out, std::string* error,
                     const std::function<void(int, int)>& progress) {
  auto mgr = OpenManager();
  sword::SWModule* mod = FindModule(*mgr, name);
  if (!mod) {
    *error = "aucun module SWORD « " + name +
             " » n'est installé (modules bibliques installés : " + Join(ModuleNames(*mgr)) + ")";
    return false;
  }
  if (std::string(mod->getType()) != sword::SWMgr::MODTYPE_BIBLES) {
    *error = "le module SWORD « " + name + " » n'est pas un texte biblique";
    return false;
  }
  out->name = mod->getName();
  out->description = mod->getDescription() ? mod->getDescription() : "";
  mod->setProcessEntryAttributes(true);

  std::unique_ptr<sword::VerseKey> key(static_cast<sword::VerseKey*>(mod->createKey()));
  key->setIntros(false);
  key->setAutoNormalize(true);

  // Count first, for progress.
  int total = 0;
  for ((*key) = sword::TOP; !key->popError(); (*key)++) ++total;

  std::vector<Verse> verses;
  std::vector<bool> book_has_text;
  int last_testament = 0, last_book = 0, book_number = 0, done = 0;
  for ((*key) = sword::TOP; !key->popError(); (*key)++) {
    if (key->getTestament() != last_testament || key->getBook() != last_book) {
      last_testament = key->getTestament();
      last_book = key->getBook();
      ++book_number;
      book_has_text.push_back(false);
    }
    mod->setKey(*key);
    std::string text = CollapseBlanks(mod->stripText());
    // The attributes belong to the render just done; copy what is needed before anything
    // renders again.
    std::vector<std::pair<int, std::string>> notes;
    std::string title;
    sword::AttributeTypeList& attrs = mod->getEntryAttributes();
    auto foot = attrs.find("Footnote");
    if (foot != attrs.end()) {
      for (auto& [id, values] : foot->second) {
        auto type = values.find("type");
        if (type != values.end() && type->second == "crossReference") continue;
        auto body = values.find("body");
        if (body == values.end()) continue;
        notes.emplace_back(std::atoi(id.c_str()), PlainFromOsis(body->second.c_str()));
      }
    }
    auto heading = attrs.find("Heading");
    if (heading != attrs.end()) {
      auto pre = heading->second.find("Preverse");
      if (pre != heading->second.end()) {
        for (auto& [id, osis] : pre->second) {
          auto meta = heading->second.find(id);
          if (meta == heading->second.end()) continue;
          auto canonical = meta->second.find("canonical");
          if (canonical == meta->second.end() || canonical->second != "true") continue;
          std::string t = PlainFromOsis(osis.c_str());
          if (!t.empty()) title += (title.empty() ? "" : " ") + t;
        }
      }
    }
    if (!title.empty()) {
      text = text.empty() ? title : title + " " + text;
      ++out->titles;
    }
    Verse v{book_number, key->getChapter(), key->getVerse(), text, 0};
    if (!text.empty()) book_has_text.back() = true;
    if (!notes.empty()) {
      std::sort(notes.begin(), notes.end());
      std::string joined;
      for (const auto& [id, body] : notes) {
        if (body.empty()) continue;
        joined += (joined.empty() ? "" : "\n") + body;
      }
      if (!joined.empty()) out->notes[{v.book, v.chapter, v.verse}] = joined;
    }
    verses.push_back(std::move(v));
    if (progress && (++done % 1000 == 0 || done == total)) progress(done, total);
  }
  for (Verse& v : verses)
    if (book_has_text[static_cast<size_t>(v.book) - 1]) out->verses.push_back(std::move(v));
  out->empty_books_skipped =
      static_cast<int>(std::count(book_has_text.begin(), book_has_text.end(), false));
  for (auto it = out->notes.begin(); it != out->notes.end();)
    it = book_has_text[static_cast<size_t>(it->first.book) - 1] ? std::next(it)
                                                                : out->notes.erase(it);
  if (out->verses.empty()) {
    *error = "le module SWORD « " + name + " » n'a aucun texte de verset";
    return false;
  }
  return true;
}

}  // namespace quorin::mk
