// A source of the lists that reaches into its sibling, the notes commands.
#include "notes/notes_menu.h"
#include "scripture/display.h"
