// Placeholders for the calls whose subsystems are still to land; each one is deleted
// from here in the same change that brings its real definition.
#include "core/reader.h"
#include "lists/reference_list.h"
#include "notes/notes_files.h"
#include "notes/notes_menu.h"
#include "screen/file_selector.h"
#include "screen/folding.h"
#include "screen/help.h"
#include "screen/hotkeys.h"
#include "screen/line_editor.h"
#include "scripture/display.h"
#include "scripture/position.h"
#include "scripture/printing.h"
#include "scripture/reference.h"
#include "scripture/verse_file.h"
#include "search/coded_text.h"
#include "search/dictionary.h"
#include "search/engine.h"
#include "search/expression.h"
#include "search/settings.h"

namespace quorin {

// scripture

// search

// notes

}  // namespace quorin
