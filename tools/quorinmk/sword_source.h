// Data builder: the text of an installed SWORD module, read through libsword, as verses
// and supplied notes for BuildDataSet. The only unit that sees libsword.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/quorinmk/builder.h"

namespace quorin::mk {

struct ModuleText {
  std::string name;  // the module's own name (the one asked for may be its abbreviation)
  std::string description;
  std::vector<Verse> verses;             // book = the book's place in the module's versification
  std::map<VerseId, std::string> notes;  // the module's footnotes, one paragraph each
  int titles = 0;               // canonical titles (the Psalms' superscriptions) put before verse 1
  int empty_books_skipped = 0;  // books of the versification the module has no text for
};

// Reads every verse of the module named name (or whose abbreviation is name): markup
// stripped, blanks collapsed, canonical titles before their verse; footnote bodies
// without their markup and without the verse reference they repeat. progress gets
// (verses read, verses in all) now and then.
bool ReadSwordModule(const std::string& name, ModuleText* out, std::string* error,
                     const std::function<void(int, int)>& progress = {});

// The module's configuration and data files (path, size, time) as one text, for an
// up-to-date test; "" when there is no such module.
std::string SwordModuleFingerprint(const std::string& name);

// Names of the installed Bible text modules.
std::vector<std::string> InstalledSwordModules();

// OSIS markup of a footnote or title made plain: tags dropped (annotateRef references with
// their text), entities decoded, blanks collapsed.
std::string PlainFromOsis(const std::string& osis);

}  // namespace quorin::mk
