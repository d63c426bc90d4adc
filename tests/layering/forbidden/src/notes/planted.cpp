// A source of the notes commands that reaches across into the search.
#include "search/engine.h"
